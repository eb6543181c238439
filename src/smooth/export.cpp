// SMOOTHSG and SMOOTHWEIGHTS: not built yet.
#include "frame/frame.h"

extern "C" ValueArray* TARNEX_CALL SMOOTHSG(const ValueArray* /*data*/, uint16_t /*window*/, uint16_t /*order*/) {
    return nullptr;
}

extern "C" ValueArray* TARNEX_CALL SMOOTHWEIGHTS(const ValueArray* /*data*/, const ValueArray* /*weights*/,
                                                 const double* /*divisor*/) {
    return nullptr;
}
