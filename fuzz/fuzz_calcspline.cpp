// CALCSPLINE and tarnex_calcspline_many on knots, tables and abscissas of any shape
// and content; half the time the table is the one CUBICSPLINES makes of the knots
// and a second array. Each value of tarnex_calcspline_many has CALCSPLINE's bits.
#include <cmath>
#include <cstring>

#include "fuzz_harness.h"

using namespace tarnex::fuzz;

namespace {

// The table CUBICSPLINES gives for (x, y), or y itself when it gives none.
HostRecord SplineTable(HostRecord& x, HostRecord& y) {
    const ValueArray* table = CUBICSPLINES(x.fresh(), y.fresh());
    HostRecord out(y.rows(), y.columns(), y.values());
    if (table != nullptr) {
        const std::uint16_t rows = tarnex_record_rows(table), columns = tarnex_record_columns(table);
        std::vector<double> values(std::size_t{rows} * columns);
        if (!values.empty())
            std::memcpy(values.data(), reinterpret_cast<const unsigned char*>(table) + TARNEX_RECORD_HEADER_BYTES,
                        8 * values.size());
        out = HostRecord(rows, columns, std::move(values));
    }
    EXITTARNEX();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord knots = in.array();
    HostRecord second = in.array();
    const double t = in.value();
    const bool fromSpline = (in.byte() & 1) != 0;
    const int refusal = in.refusal();
    HostRecord table = fromSpline ? SplineTable(knots, second) : HostRecord(second.rows(), second.columns(), second.values());

    const std::uint32_t n = knots.rows();
    const bool wellFormed = n >= 2 && n - 1 <= 32767 && knots.count() >= n && table.count() >= 4 * (n - 1);
    // t on a knot of strictly ascending knots gives that interval's a exactly.
    bool ascending = wellFormed;
    for (std::uint32_t i = 0; ascending && i < n; ++i)
        ascending = !std::isnan(knots.at(i)) && (i == 0 || knots.at(i - 1) < knots.at(i));
    std::int64_t onKnot = -1;
    // An infinite knot makes u = t - x[i] not a number even on the knot.
    for (std::uint32_t i = 0; ascending && std::isfinite(t) && i + 1 < n && onKnot < 0; ++i)
        if (knots.at(i) == t) onKnot = i;
    bool finiteRow = onKnot >= 0;
    for (int j = 0; finiteRow && j < 4; ++j) finiteRow = std::isfinite(table.at(4 * onKnot + j));
    if (!finiteRow) onKnot = -1;

    Target target;
    target.inputs = {&knots, &table};
    target.call = [&t](const std::vector<ValueArray*>& a) {
        const double copy = t;
        return CALCSPLINE(a[0], a[1], &copy);
    };
    target.shape = {1, 1};
    if (wellFormed) target.succeeds = true;
    target.check = [&](const Outcome& out) {
        if (onKnot >= 0) Require(out.value(0) == table.at(4 * onKnot), "t on a knot does not give that interval's a");
    };
    RunTarget(target, refusal);

    // The same spline at a record of abscissas, each value against CALCSPLINE's alone.
    HostRecord ts = in.array();
    std::vector<std::uint64_t> alone;
    if (wellFormed && ts.count() <= TARNEX_MAX_VALUES) {
        for (std::uint32_t i = 0; i < ts.count(); ++i) {
            const double at = ts.at(i);
            const ValueArray* one = CALCSPLINE(knots.fresh(), table.fresh(), &at);
            Require(one != nullptr, "CALCSPLINE refused a well-formed spline");
            double value;
            std::memcpy(&value, reinterpret_cast<const unsigned char*>(one) + TARNEX_RECORD_HEADER_BYTES, 8);
            alone.push_back(BitsOf(value));
        }
        EXITTARNEX();
    }
    Target many;
    many.inputs = {&knots, &table, &ts};
    many.call = [](const std::vector<ValueArray*>& a) { return tarnex_calcspline_many(a[0], a[1], a[2]); };
    many.shape = {ts.rows(), ts.columns()};
    if (wellFormed && ts.count() <= TARNEX_MAX_VALUES) many.succeeds = true;
    many.check = [&](const Outcome& out) {
        for (std::size_t i = 0; i < alone.size(); ++i)
            Require(BitsOf(out.value(i)) == alone[i], "a value differs from CALCSPLINE's at its t");
    };
    RunTarget(many, refusal);
    return 0;
}
