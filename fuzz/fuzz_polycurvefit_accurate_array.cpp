// tarnex_polycurvefit_accurate on plain arrays: series past the record's, any
// degree, any outputs left out; the record's cells where it takes the input.
#define TARNEX_FUZZ_ACCURATE
#include "fuzz_polycurvefit_array.cpp"
