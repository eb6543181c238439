// Work memory the tests own for a fit or a solve, of the sizes the routines ask for.
#ifndef TARNEX_TESTS_FIT_FIT_WORK_H
#define TARNEX_TESTS_FIT_FIT_WORK_H

#include <cstdint>
#include <vector>

#include "fit/gauss_jordan.h"
#include "fit/least_squares.h"

namespace tarnex::testing {

// Turns the sizes reported by GaussJordanWorkSize and FitWorkSize into owned vectors and lends
// them out through work() as views, so the buffers must outlive the call that uses them.
struct SolveBuffers {
    explicit SolveBuffers(std::int16_t n)
        : log(GaussJordanWorkSize(n).log / sizeof(PivotEntry)), used(GaussJordanWorkSize(n).used) {}
    std::vector<PivotEntry> log;
    std::vector<std::uint8_t> used;
    GaussJordanWork work() { return {log, used}; }
};

struct FitBuffers {
    explicit FitBuffers(FitSize size)
        : need(FitWorkSize(size)),
          powers(need.powers),
          design(need.design),
          inverse(need.inverse),
          normal(need.normal),
          rhs(need.rhs),
          solve(need.fits ? static_cast<std::int16_t>(size.degree + 1) : std::int16_t{0}) {}
    // Must stay ahead of the vectors: members are initialised in declaration order, and the
    // vectors below take their lengths from it.
    FitWorkCounts need;
    std::vector<double> powers, design, inverse, normal, rhs;
    SolveBuffers solve;
    FitWork work() { return {powers, design, inverse, normal, rhs, solve.work()}; }
};

}  // namespace tarnex::testing

#endif
