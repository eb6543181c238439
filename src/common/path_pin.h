// A run-time choice between a fast path and its fallback, normally made from
// the sizes. Tests pin it, so that both paths run on every input they have.
#ifndef TARNEX_COMMON_PATH_PIN_H
#define TARNEX_COMMON_PATH_PIN_H

namespace tarnex {

enum class PathPin { kBySize, kFast, kFallback };

}  // namespace tarnex

#endif
