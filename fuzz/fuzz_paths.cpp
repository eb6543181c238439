// Every path of every function with one on the same input: FREQUENCY,
// DIAGONALIZE, tarnex_calcspline_many, SMOOTHSG and SMOOTHWEIGHTS called with
// each method and each kernel width pinned in turn (natively where the
// processor has the width, and in the portable form everywhere) must give
// what the defined algorithm's path gives: the same null or the same record,
// every value to the bit (a NaN only as a NaN: a vector may take its payload
// from the other operand), and the same matrix left behind.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/dispatch.h"
#include "fuzz_harness.h"

using namespace tarnex;
using namespace tarnex::fuzz;

namespace {

struct Run {
    bool null = true;
    std::uint16_t rows = 0, columns = 0;
    std::vector<double> values, after;  // the result's values; the first input's, as the call left them
};

std::vector<double> ValuesOf(const unsigned char* record) {
    const std::uint32_t count = std::uint32_t{tarnex_record_rows(record)} * tarnex_record_columns(record);
    std::vector<double> out(count);
    if (count > 0) std::memcpy(out.data(), record + 4, 8 * count);
    return out;
}

Run Call(const std::function<ValueArray*(const std::vector<ValueArray*>&)>& call, std::vector<HostRecord*>& inputs) {
    std::vector<ValueArray*> copies;
    for (HostRecord* input : inputs) copies.push_back(input->fresh());
    const ValueArray* result = call(copies);
    Run run;
    run.null = result == nullptr;
    if (result != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(result);
        run.rows = tarnex_record_rows(bytes);
        run.columns = tarnex_record_columns(bytes);
        run.values = ValuesOf(bytes);
    }
    if (!inputs.empty()) {
        const std::vector<unsigned char> after = inputs[0]->lastCopy();
        run.after = ValuesOf(after.data());
    }
    return run;
}

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (BitsOf(a[i]) != BitsOf(b[i]) && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
    return true;
}

struct Path {
    std::string name;
    std::function<void()> pin;
};

// Every width of a family, natively where it runs and portably; route puts the call on the family's path.
void AddWidths(std::vector<Path>& paths, KernelFamily family, const std::function<void()>& route) {
    for (Width width : {Width::kOne, Width::k16Bytes, Width::k32Bytes, Width::k64Bytes})
        for (Form form : {Form::kNative, Form::kPortable}) {
            if (form == Form::kNative && !HaveNativeWidth(family, width)) continue;
            paths.push_back({std::string(NameOf(width)) + (form == Form::kPortable ? ", portable" : ""),
                             [=] {
                                 route();
                                 PinWidth(family, width, form);
                             }});
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    const int function = in.byte() % 5;
    HostRecord first = in.array(), second = in.array();
    const std::uint16_t window = in.selector(7), order = in.selector(4);
    const double divisor = in.value();

    HostRecord table;
    std::vector<HostRecord*> inputs;
    std::function<ValueArray*(const std::vector<ValueArray*>&)> call;
    Path reference;
    std::vector<Path> paths;
    const auto none = [] {};
    switch (function) {
        case 0:
            inputs = {&first, &second};
            call = [](const std::vector<ValueArray*>& a) { return FREQUENCY(a[0], a[1]); };
            reference = {"the passes", [] { PinCountMethod(CountMethod::kPasses); }};
            paths.push_back({"chosen by size", none});
            paths.push_back({"the bound table", [] { PinCountMethod(CountMethod::kBoundTable); }});
            paths.push_back({"the sorted copy", [] { PinCountMethod(CountMethod::kSortedCopy); }});
            AddWidths(paths, KernelFamily::kCounts, [] { PinCountMethod(CountMethod::kLanes); });
            break;
        case 1:
            inputs = {&first};
            call = [](const std::vector<ValueArray*>& a) { return DIAGONALIZE(a[0]); };
            reference = {"the rotations in place", [] { PinPath(FastPath::kMirroredSolve, PathPin::kFallback); }};
            paths.push_back({"chosen by size", none});
            AddWidths(paths, KernelFamily::kRotations, [] { PinPath(FastPath::kMirroredSolve, PathPin::kFast); });
            break;
        case 2: {
            // The knots' column and a table of as many rows, its values from the second record.
            const std::uint16_t rows = first.rows() > 0 ? static_cast<std::uint16_t>(first.rows() - 1) : 0;
            std::vector<double> cells(4u * rows);
            for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = second.count() > 0 ? second.at(i % second.count()) : 0.0;
            table = HostRecord(rows, 4, cells);
            inputs = {&first, &table, &second};
            call = [](const std::vector<ValueArray*>& a) { return tarnex_calcspline_many(a[0], a[1], a[2]); };
            reference = {"scanned one at a time", [] {
                             PinPath(FastPath::kSplineBisection, PathPin::kFallback);
                             PinWidth(KernelFamily::kScan, Width::kOne);
                         }};
            paths.push_back({"chosen by the knots", none});
            AddWidths(paths, KernelFamily::kScan, [] { PinPath(FastPath::kSplineBisection, PathPin::kFallback); });
            break;
        }
        case 3:
            inputs = {&first};
            call = [window, order](const std::vector<ValueArray*>& a) { return SMOOTHSG(a[0], window, order); };
            reference = {"one window at a time", [] { PinWidth(KernelFamily::kWindows, Width::kOne); }};
            AddWidths(paths, KernelFamily::kWindows, none);
            break;
        default:
            inputs = {&first, &second};
            call = [divisor](const std::vector<ValueArray*>& a) { return SMOOTHWEIGHTS(a[0], a[1], &divisor); };
            reference = {"one window at a time", [] { PinWidth(KernelFamily::kWindows, Width::kOne); }};
            AddWidths(paths, KernelFamily::kWindows, none);
            break;
    }

    INITTARNEX();
    reference.pin();
    const Run expected = Call(call, inputs);
    UnpinAll();
    for (const Path& path : paths) {
        path.pin();
        const Run got = Call(call, inputs);
        UnpinAll();
        const std::string where = "function " + std::to_string(function) + ", " + path.name + " against " + reference.name;
        Require(got.null == expected.null, where + ": one gave null, the other a result");
        Require(got.rows == expected.rows && got.columns == expected.columns, where + ": the shapes differ");
        Require(SameValues(got.values, expected.values), where + ": the values differ");
        Require(SameValues(got.after, expected.after), where + ": the input left behind differs");
    }
    EXITTARNEX();
    return 0;
}
