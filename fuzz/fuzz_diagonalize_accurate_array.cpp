// The accurate diagonalizer on plain arrays: any matrix up to past the record's order.
#include "fuzz_arrays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    return tarnex::fuzz::FuzzDiagonalizeArray(bytes, size, true);
}
