// POLYCURVEFIT: not built yet.
#include "frame/frame.h"

extern "C" ValueArray* TARNEX_CALL POLYCURVEFIT(const ValueArray* /*x*/, const ValueArray* /*y*/,
                                                int16_t /*degree*/) {
    return nullptr;
}
