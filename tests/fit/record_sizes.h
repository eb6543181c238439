// Watching which work blocks a routine asks for, and in which order.
#ifndef TARNEX_TESTS_FIT_RECORD_SIZES_H
#define TARNEX_TESTS_FIT_RECORD_SIZES_H

#include <cstdint>
#include <vector>

#include "support/test_host.h"

namespace tarnex::testing {

// From now on appends the size of every allocation to sizes, refusing none.
// sizes must outlive the recording (end it with host.allowAll()).
inline void RecordSizes(TestHost& host, std::vector<std::uint16_t>& sizes) {
    host.refuseWhere([&sizes](int, std::uint16_t size, int) {
        sizes.push_back(size);
        return false;
    });
}

}  // namespace tarnex::testing

#endif
