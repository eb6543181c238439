# A symmetric 4 x 4: four eigenvectors (the columns of the first four rows) over the eigenvalues.
run diagonalize examples/diagonalize/matrix.csv
