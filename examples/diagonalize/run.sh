# A symmetric 4 x 4: four eigenvectors (the columns of the first four rows) over the eigenvalues.
heading "diagonalize: the eigenvectors (one per column) over the eigenvalues, largest first"
run diagonalize examples/diagonalize/matrix.csv
