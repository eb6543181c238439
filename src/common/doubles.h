// Access to doubles that may not be 8-byte aligned.
//
// The values of a ValueArray start 4 bytes into its block, so they are never
// aligned when the block is. Every load and store goes through memcpy, which
// the compiler turns into one unaligned move. Numerical routines take these
// views plus counts; they know nothing of where the memory came from.
#ifndef TARNEX_COMMON_DOUBLES_H
#define TARNEX_COMMON_DOUBLES_H

#include <cstddef>
#include <cstring>

namespace tarnex {

class ConstDoubles {
public:
    ConstDoubles() = default;
    explicit ConstDoubles(const void* first) : p_(static_cast<const unsigned char*>(first)) {}

    double get(std::size_t i) const {
        double v;
        std::memcpy(&v, p_ + 8 * i, sizeof v);
        return v;
    }
    ConstDoubles operator+(std::ptrdiff_t n) const { return ConstDoubles(p_ + 8 * n); }
    const unsigned char* bytes() const { return p_; }

private:
    const unsigned char* p_ = nullptr;
};

class Doubles {
public:
    Doubles() = default;
    explicit Doubles(void* first) : p_(static_cast<unsigned char*>(first)) {}

    double get(std::size_t i) const {
        double v;
        std::memcpy(&v, p_ + 8 * i, sizeof v);
        return v;
    }
    void put(std::size_t i, double v) const { std::memcpy(p_ + 8 * i, &v, sizeof v); }
    Doubles operator+(std::ptrdiff_t n) const { return Doubles(p_ + 8 * n); }
    unsigned char* bytes() const { return p_; }
    operator ConstDoubles() const { return ConstDoubles(p_); }

private:
    unsigned char* p_ = nullptr;
};

}  // namespace tarnex

#endif
