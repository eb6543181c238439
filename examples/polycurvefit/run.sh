# The height (m) of a ball thrown upwards, read every quarter second: a parabola
# (degree 2) through eight readings gives 10 rows of fitted values, residuals,
# coefficients, their errors and the fit statistics.
heading "polycurvefit: the fit, labelled (--summary)"
run polycurvefit --summary --header examples/polycurvefit/time.csv examples/polycurvefit/height.csv --degree 2
heading "polycurvefit: the table itself (fitted values, residuals, then the coefficients and statistics down column 3)"
run polycurvefit --header examples/polycurvefit/time.csv examples/polycurvefit/height.csv --degree 2
