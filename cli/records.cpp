// The records the tool makes and reads; the plotting part uses them too.
#include <cstring>

#include "common.h"

namespace tarnex::cli {

// Space is reserved from the number of values alone, as a single row, so rows times columns must
// equal values.size().
ValueArrayBuffer::ValueArrayBuffer(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
    : bytes_(tarnex_record_size(1, static_cast<std::uint32_t>(values.size()))) {
    tarnex_record_set_shape(bytes_.data(), rows, columns);
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!values.empty()) std::memcpy(bytes_.data() + TARNEX_RECORD_HEADER_BYTES, values.data(), 8 * values.size());
}

ResultView ViewResult(const ValueArray* result) {
    ResultView view;
    view.rows = tarnex_record_rows(result);
    view.columns = tarnex_record_columns(result);
    view.values.reserve(std::size_t{view.rows} * view.columns);
    // Row after row: in a 2 x 3 result, (1, 0) lands at values[3].
    for (std::uint32_t r = 0; r < view.rows; ++r)
        for (std::uint32_t c = 0; c < view.columns; ++c) view.values.push_back(tarnex_record_value(result, r, c));
    return view;
}

}  // namespace tarnex::cli
