// Two doubles side by side, for computing independent results at once.
//
// Each lane does exactly the operations the scalar code does, in the same order,
// and -ffp-contract=off keeps a product and a sum apart, so a lane's bits are
// the scalar bits. Only independent results may share a vector: never the terms
// of one sum. Loads and stores go through memcpy, so any address will do (the
// values of a ValueArray are never 8-aligned, let alone 16).
#ifndef TARNEX_COMMON_LANES_H
#define TARNEX_COMMON_LANES_H

#include <cstring>

namespace tarnex {

typedef double Lanes __attribute__((vector_size(16)));
constexpr int kLanes = 2;

inline Lanes LoadLanes(const void* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreLanes(void* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
inline Lanes BroadcastLanes(double x) { return Lanes{x, x}; }

}  // namespace tarnex

#endif
