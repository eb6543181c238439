// The picture of frequency: a bar per count over its interval.
#include "plot_draw.h"

namespace tarnex::cli::plot {

// Turns k bounds and up to k + 1 counts into adjoining bars, the first and last of them
// open-ended. The order matters: bar edges and the y window are settled first, PlaceLegend may
// then widen that window, and Panel must be given the widened one before any bar, number or legend
// is drawn in its coordinates. Without bounds it returns before BeginPage, so WriteError yields
// ENODATA and the tool discards the temporary file.
void PlotFrequency(const PlotTarget& file, const Grid& data, const Grid& bins, const Grid& result) {
    const std::vector<double> bounds = First(bins, bins.rows);
    const std::vector<double> counts = First(result, bounds.size() + 1);
    const std::size_t k = bounds.size();
    if (k == 0) return;  // FREQUENCY gives no result without a bound
    const std::size_t n = std::min(data.rows, data.values.size());

    // On a value axis when the bounds increase; otherwise one unit per interval.
    bool ascending = true;
    // The negated comparison also rejects equal bounds, so 10, 10, 20 gets unit intervals rather
    // than a bar of no width.
    for (std::size_t i = 0; i < k; ++i)
        if (!std::isfinite(bounds[i]) || (i > 0 && !(bounds[i] > bounds[i - 1]))) ascending = false;
    // The open-ended bars are as wide as the mean interval, when that is a finite width.
    auto openWidth = [k](const std::vector<double>& e) {
        // Bounds 10, 20, 40 give (40 - 10) / 2 = 15, so the outer bars span -5 to 10 and 40 to 55.
        // A single bound has no interval to average: 8 gives a width of 4, and 0 gives the minimum
        // of 1.
        return k >= 2 ? (e[k - 1] - e[0]) / static_cast<double>(k - 1) : std::max(1.0, std::abs(e[0]) * 0.5);
    };
    std::vector<double> edges(bounds);
    double open = ascending ? openWidth(edges) : 0.0;
    // Finite bounds can still overflow once the open width is added, and then they take the unit
    // layout too. With k = 3 its bars run from -1 to 0, 0 to 1, 1 to 2 and 2 to 3.
    if (!ascending || !std::isfinite(edges[0] - open) || !std::isfinite(edges[k - 1] + open)) {
        ascending = false;
        for (std::size_t i = 0; i < k; ++i) edges[i] = static_cast<double>(i);
        open = 1.0;
    }
    std::vector<double> lefts(k + 1), rights(k + 1);
    lefts[0] = edges[0] - open;
    rights[0] = edges[0];
    for (std::size_t i = 1; i < k; ++i) {
        lefts[i] = edges[i - 1];
        rights[i] = edges[i];
    }
    lefts[k] = edges[k - 1];
    rights[k] = edges[k - 1] + open;

    BeginPage(file);
    PageTitle("frequency: " + std::to_string(n) + " values counted against " + std::to_string(k) +
              (k == 1 ? " bound" : " bounds"));
    Span xs;
    xs.add(lefts[0]);
    xs.add(rights[k]);
    Span ys;
    ys.add(0.0);
    ys.add(counts);
    Span yw = ys;
    // The maximum with 1 keeps a window of some height when every count is zero; a highest count
    // of 20 gives a top of 23.
    yw.hi = std::max(1.0, ys.hi) * 1.15;
    yw.lo = 0.0;
    const std::string xLabel = ascending ? "value (a bar: bound < value ≤ next bound)"
                                         : "the bounds (they do not increase: one unit per interval)";
    const Span xw = xs.padded(0.02);
    const std::vector<Entry> legend = {{Entry::kBox, "counts", kPale},
                                       {Entry::kBox, "open-ended", kPaleGrey, kSolid, "", 3}};
    // The bars with the numbers over them, and their feet: the legend stands above them.
    Points covered;
    for (std::size_t i = 0; i <= k; ++i) {
        const double c = i < counts.size() && std::isfinite(counts[i]) ? counts[i] : 0.0;
        // The raised line reserves room above the bar for its count at 0.035 of the window and for
        // the outer bars' bound labels at 0.085.
        Avoid(covered, {lefts[i], rights[i]}, {c + yw.hi * 0.12, c + yw.hi * 0.12}, true);
        Avoid(covered, {lefts[i], rights[i]}, {0.0, 0.0}, true);
    }
    const LegendPlace place = PlaceLegend(legend, {kPanelLeft, kPanelRight, 0.1, 0.88}, xw, yw, covered, true);
    // The text offsets below are fractions of yw.hi, so they must use the widened window to keep
    // their distance on the page.
    yw = place.y;
    Panel(kPanelLeft, kPanelRight, 0.1, 0.88, xw, yw, file.xName.empty() ? xLabel : file.xName, "count", ascending);
    for (std::size_t i = 0; i <= k; ++i) {
        const double c = i < counts.size() && std::isfinite(counts[i]) ? counts[i] : 0.0;
        const double bx[5] = {lefts[i], rights[i], rights[i], lefts[i], lefts[i]};
        const double by[5] = {0.0, 0.0, c, c, 0.0};
        const bool openEnded = i == 0 || i == k;
        plcol0(openEnded ? kPaleGrey : kPale);
        plpsty(0);
        // The fill takes the four corners; the fifth point repeats the first so that plline can
        // close an inner bar's outline.
        plfill(4, bx, by);
        if (openEnded) {
            // Hatched, and without the side that has no bound.
            plcol0(kRaw);
            plpsty(3);
            plfill(4, bx, by);
            plpsty(0);
            // The points run from the open side along the top, down the bounded side and back
            // along the foot, so the first three draw the top and the bounded side, and sx[3] is
            // the open side, dashed below.
            const double sx[4] = {i == 0 ? lefts[i] : rights[i], i == 0 ? rights[i] : lefts[i],
                                  i == 0 ? rights[i] : lefts[i], i == 0 ? lefts[i] : rights[i]};
            const double sy[4] = {c, c, 0.0, 0.0};
            plcol0(kBlack);
            plline(3, sx, sy);
            pllsty(kDashed);
            const double ex[2] = {sx[3], sx[3]}, ey[2] = {0.0, c};
            plline(2, ex, ey);
            pllsty(kSolid);
        } else {
            plcol0(kBlue);
            plline(5, bx, by);
        }
        if (k <= 40) {
            plcol0(kBlack);
            const double mid = 0.5 * (lefts[i] + rights[i]);
            plptex(mid, c + yw.hi * 0.035, 1.0, 0.0, 0.5, Number(c, file).c_str());
        }
    }
    if (!ascending || k <= 40) {
        // The bounds under the edges they stand for, on a value axis only when it does not say them.
        if (!ascending) {
            // plmtex wants a fraction of the panel's width, not a world coordinate, hence the
            // conversion through xw.
            plcol0(kBlack);
            for (std::size_t i = 0; i < k; ++i)
                plmtex("b", 1.3, (edges[i] - xw.lo) / (xw.hi - xw.lo), 0.5, Number(bounds[i], file).c_str());
        }
        plcol0(kBlack);
        const double first = counts.empty() ? 0.0 : counts[0], last = counts.size() > k ? counts[k] : 0.0;
        plptex(0.5 * (lefts[0] + rights[0]), first + yw.hi * 0.085, 1.0, 0.0, 0.5,
               ("≤ " + Number(bounds[0], file)).c_str());
        plptex(0.5 * (lefts[k] + rights[k]), last + yw.hi * 0.085, 1.0, 0.0, 0.5,
               ("> " + Number(bounds[k - 1], file)).c_str());
    }
    LegendInside(legend, place.position);
    FinishPage();
}

}  // namespace tarnex::cli::plot
