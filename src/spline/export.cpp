// CUBICSPLINES and CALCSPLINE: not built yet.
#include "frame/frame.h"

extern "C" ValueArray* TARNEX_CALL CUBICSPLINES(const ValueArray* /*x*/, const ValueArray* /*y*/) {
    return nullptr;
}

extern "C" ValueArray* TARNEX_CALL CALCSPLINE(const ValueArray* /*knots*/, const ValueArray* /*coefficients*/,
                                              const double* /*t*/) {
    return nullptr;
}
