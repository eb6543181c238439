# A noisy sine wave of 60 samples (noisy.csv): smoothed over 7 points, its slope per sample
# over 9 points, and the same series under a triangular window 1 2 3 2 1 (weights.csv) divided by 9.
heading "smoothsg: the series smoothed over 7 points"
run smoothsg examples/smooth/noisy.csv --window 2
heading "smoothsg: its slope per sample over 9 points"
run smoothsg examples/smooth/noisy.csv --window 3 --order 1
heading "smoothweights: the series under the weights 1 2 3 2 1, divided by 9"
run smoothweights examples/smooth/noisy.csv examples/smooth/weights.csv --divisor 9
