# Twenty measurements counted against the bounds 2.5, 5, 7.5 and 10.
heading "frequency: the counts up to 2.5, up to 5, 7.5, 10, and above 10"
run frequency examples/frequency/data.csv examples/frequency/bins.csv
