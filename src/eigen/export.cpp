// DIAGONALIZE: not built yet.
#include "frame/frame.h"

extern "C" ValueArray* TARNEX_CALL DIAGONALIZE(ValueArray* /*matrix*/) { return nullptr; }
