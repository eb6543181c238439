// tarnex_polycurvefit_accurate on x, y and degrees of any shape, content and
// size: POLYCURVEFIT's limits and layout, through POLYCURVEFIT's target.
#define TARNEX_FUZZ_FIT tarnex_polycurvefit_accurate
#include "fuzz_polycurvefit.cpp"
