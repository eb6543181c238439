# A natural cubic spline through twelve unevenly spaced points (x.csv, y.csv); table.csv is the
# coefficient table cubicsplines prints for them. The spline is then drawn on a grid of step 0.25
# and evaluated at two single points, one of them beyond the last knot (the last cubic continued).
heading "cubicsplines: a, b, c, d of each interval"
run cubicsplines examples/spline/x.csv examples/spline/y.csv
heading "calcspline: the spline on a grid of step 0.25"
run calcspline examples/spline/x.csv examples/spline/table.csv --at-file examples/spline/grid.csv
heading "calcspline: at 4.25 and at 16, beyond the last knot"
run calcspline examples/spline/x.csv examples/spline/table.csv --at 4.25 --at 16
