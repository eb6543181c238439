// The picture of cubicsplines and calcspline: the knots and the spline, the spline on a fine grid.
#include "plot_draw.h"

namespace tarnex::cli::plot {

void PlotSpline(const PlotTarget& file, const Grid& knots, const Grid& table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title) {
    const std::vector<double> kx = First(knots, knots.rows);
    // The spline at each of ts, in one call; NaN where the knots and the table make none.
    const bool usable = kx.size() >= 2 && table.values.size() >= 4 * (kx.size() - 1);
    auto spline = [&](const std::vector<double>& ts) {
        std::vector<double> ys(ts.size(), std::numeric_limits<double>::quiet_NaN());
        if (usable && tarnex_calcspline_many_array(kx.data(), kx.size(), table.values.data(), ts.data(), ts.size(),
                                                   ys.data()) < 0)
            std::fill(ys.begin(), ys.end(), std::numeric_limits<double>::quiet_NaN());
        return ys;
    };
    const std::vector<double> ky = spline(kx);

    Span inside;
    inside.add(kx);
    Span all = inside;
    all.add(at);
    // Room on both sides for the cubics continued beyond the knots.
    if (inside.lo < inside.hi) {
        const double margin = (inside.hi - inside.lo) * 0.06;
        all.add(inside.lo - margin);
        all.add(inside.hi + margin);
    }
    constexpr int kGrid = 1500;
    auto sample = [&](double lo, double hi, int steps, bool withKnots) {
        std::vector<double> t;
        if (!(lo < hi)) return t;
        for (int i = 0; i <= steps; ++i) t.push_back(lo + (hi - lo) * i / steps);
        if (withKnots) {
            for (double k : kx)
                if (k > lo && k < hi) t.push_back(k);
            std::sort(t.begin(), t.end());
        }
        return t;
    };
    std::vector<double> leftX, midX, rightX, leftY, midY, rightY;
    if (inside.lo <= inside.hi) {
        const double span = all.hi - all.lo;
        // A span past the largest double (knots or abscissas near both ends) has no share: the whole grid.
        auto steps = [&](double lo, double hi) {
            const double share = (hi - lo) / span;
            return std::isfinite(share) ? std::max(2, static_cast<int>(kGrid * std::min(share, 1.0))) : kGrid;
        };
        leftX = sample(all.lo, inside.lo, steps(all.lo, inside.lo), false);
        // The first knot itself belongs to the first cubic.
        if (!leftX.empty()) leftX.pop_back();
        midX = sample(inside.lo, inside.hi, steps(inside.lo, inside.hi), true);
        rightX = sample(inside.hi, all.hi, steps(inside.hi, all.hi), false);
    }
    leftY = spline(leftX);
    midY = spline(midX);
    rightY = spline(rightX);

    BeginPage(file);
    PageTitle(title);
    // Below the first knot the last cubic is continued too, and soon leaves the knots' scale:
    // it is drawn as far as the panel shows it.
    Span ys;
    ys.add(ky);
    ys.add(midY);
    ys.add(rightY);
    ys.add(values);
    const Span yw = ys.padded(0.06);
    const Span xw = all.padded(0.02);
    std::vector<Entry> legend = {{Entry::kGlyph, "knots (" + std::to_string(kx.size()) + ")", kBlack, kSolid, "•"},
                                 {Entry::kLine, "natural cubic spline", kBlue},
                                 {Entry::kLine, "beyond the knots: the last cubic continued", kBlue, kDashed}};
    // The note belongs under the line it explains.
    if (std::any_of(leftY.begin(), leftY.end(), [&yw](double v) { return !(v >= yw.lo && v <= yw.hi); }))
        legend.push_back({Entry::kText, "(below the first knot too, where it leaves the frame)"});
    if (!at.empty())
        legend.push_back({Entry::kGlyph, "values asked for (" + std::to_string(at.size()) + ")", kRed, kSolid, "×"});
    Points covered;
    Avoid(covered, kx, ky, false);
    Avoid(covered, midX, midY, true);
    Avoid(covered, rightX, rightY, true);
    Avoid(covered, at, values, false);
    // The cubic continued to the left is drawn as far as the frame shows it: points outside stay out.
    std::vector<double> shownX, shownY;
    for (std::size_t i = 0; i < leftX.size(); ++i)
        if (leftY[i] >= yw.lo && leftY[i] <= yw.hi) shownX.push_back(leftX[i]), shownY.push_back(leftY[i]);
    Avoid(covered, shownX, shownY, true);
    const LegendPlace place = PlaceLegend(legend, {kPanelLeft, kPanelRight, 0.1, 0.88}, xw, yw, covered);
    Panel(kPanelLeft, kPanelRight, 0.1, 0.88, xw, place.y, file.xName.empty() ? "x" : file.xName,
          file.yName.empty() ? "y" : file.yName);
    Line(midX, midY, kBlue, kSolid, 2.0);
    Line(leftX, leftY, kBlue, kDashed, 2.0);
    Line(rightX, rightY, kBlue, kDashed, 2.0);
    if (!at.empty()) Marks(at, values, kRed, "×");
    Marks(kx, ky, kBlack, "•");
    LegendInside(legend, place.position);
    FinishPage();
}

}  // namespace tarnex::cli::plot
