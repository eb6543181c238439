// The records the tool makes and reads, for the calls that still trade in them.
#include <cstring>

#include "common.h"

namespace tarnex::cli {

// Rows and columns are bounded one by one as well as by their product, since both are cut to 16
// bits below: 65537 rows would otherwise be stored as 1.
ValueArrayBuffer::ValueArrayBuffer(const Grid& grid, const std::string& name) {
    if (grid.values.size() > TARNEX_MAX_VALUES || grid.rows > UINT16_MAX || grid.columns > UINT16_MAX)
        throw InputError(name + ": " + std::to_string(grid.rows) + " x " + std::to_string(grid.columns) + " = " +
                         std::to_string(grid.values.size()) + " values, more than the " +
                         std::to_string(TARNEX_MAX_VALUES) + " this call takes");
    // The buffer is sized for the count alone, as one row, and must exist before the real shape is
    // written into its header.
    bytes_.resize(tarnex_record_size(1, static_cast<std::uint32_t>(grid.values.size())));
    tarnex_record_set_shape(bytes_.data(), static_cast<std::uint16_t>(grid.rows), static_cast<std::uint16_t>(grid.columns));
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!grid.values.empty())
        std::memcpy(bytes_.data() + TARNEX_RECORD_HEADER_BYTES, grid.values.data(), 8 * grid.values.size());
}

Grid ViewResult(const ValueArray* result) {
    Grid view;
    view.rows = tarnex_record_rows(result);
    view.columns = tarnex_record_columns(result);
    view.values.reserve(view.rows * view.columns);
    // Row by row, so value (r, c) lands at index r * columns + c.
    for (std::uint32_t r = 0; r < view.rows; ++r)
        for (std::uint32_t c = 0; c < view.columns; ++c) view.values.push_back(tarnex_record_value(result, r, c));
    return view;
}

}  // namespace tarnex::cli
