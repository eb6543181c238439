// The picture of polycurvefit: the points, the fitted polynomial, the residuals below.
#include "plot_draw.h"

namespace tarnex::cli::plot {

// Reads coefficients, residuals and statistics out of the fit's single table, then draws two
// panels over the same x window, so that each residual stands below its point. The number of
// subtitle lines decides how high the upper panel may reach, so the text is built before the
// panels. degree must not be negative, since it is cast to an unsigned size.
void PlotPolyCurveFit(const PlotTarget& file, const Grid& x, const Grid& y, const Grid& fit, int degree) {
    const std::size_t n = x.length();
    const std::vector<double> px = First(x, n), py = First(y, n);
    const std::size_t d = static_cast<std::size_t>(degree);
    auto cell = [&fit](std::size_t row, std::size_t column) {
        // The table is stored row after row; a cell beyond its end reads as 0.
        const std::size_t at = row * TARNEX_FIT_COLUMNS + column;
        return at < fit.values.size() ? fit.values[at] : 0.0;
    };
    std::vector<double> coefficients(d + 1), residuals(n);
    const auto D = static_cast<std::uint32_t>(d);
    for (std::size_t k = 0; k <= d; ++k)
        coefficients[k] = cell(tarnex_fit_coefficient_row(D, static_cast<std::uint32_t>(k)), TARNEX_FIT_STATISTICS_COLUMN);
    for (std::size_t i = 0; i < n; ++i) residuals[i] = cell(i, TARNEX_FIT_RESIDUAL_COLUMN);
    const double rSquared = cell(tarnex_fit_r_squared_row(D), TARNEX_FIT_STATISTICS_COLUMN);
    const bool singular = cell(tarnex_fit_singular_row(D), TARNEX_FIT_STATISTICS_COLUMN) != 0.0;

    // The polynomial on a fine grid over the points' x range.
    Span xs;
    xs.add(px);
    constexpr int kGrid = 600;
    std::vector<double> gx, gy;
    // Without a finite x the span stays inverted and the curve stays empty; padded still gives the
    // panels a window of 0 to 1.
    if (xs.lo <= xs.hi) {
        for (int i = 0; i <= kGrid; ++i) {
            const double t = xs.lo + (xs.hi - xs.lo) * i / kGrid;
            double p = coefficients[d];
            // Horner's scheme from the highest coefficient down: for 1 + 2t + 3t² at t = 2, p goes
            // 3, 8, 17. Testing k before the decrement ends the unsigned loop after k = 0, and
            // degree 0 skips it, leaving the constant.
            for (std::size_t k = d; k-- > 0;) p = p * t + coefficients[k];
            gx.push_back(t);
            gy.push_back(p);
        }
    }

    BeginPage(file);
    PageTitle("polycurvefit: polynomial of degree " + std::to_string(degree) + " fitted to " + std::to_string(n) +
              " points");
    // The fit's numbers under the title, three to a line, as the printed output writes them.
    std::vector<std::string> said;
    constexpr std::size_t kShown = 6;
    for (std::size_t k = 0; k <= std::min(d, kShown - 1); ++k)
        said.push_back("c" + std::to_string(k) + " = " + Number(coefficients[k], file));
    // Degree 7 shows c0 to c5 and then "… (8 coefficients)", which caps the list at nine entries.
    if (d >= kShown) said.push_back("… (" + std::to_string(d + 1) + " coefficients)");
    said.push_back("R² = " + Number(rSquared, file));
    said.push_back(singular ? "singular: yes (no fit)" : "singular: no");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < said.size(); i += 3) {
        std::string line;
        for (std::size_t j = i; j < std::min(i + 3, said.size()); ++j) line += (j == i ? "" : "     ") + said[j];
        lines.push_back(line);
    }
    SubTitle(lines);
    // Each subtitle line takes 0.04 of the page. Nine entries make three lines and a top of 0.76,
    // still well above the panel's foot at 0.4.
    const double top = 0.88 - 0.04 * static_cast<double>(lines.size());
    const Span xw = xs.padded(0.03);
    Span ys;
    ys.add(py);
    // The curve counts as well as the points, because between them it can swing beyond their y
    // range.
    ys.add(gy);
    const std::vector<Entry> legend = {{Entry::kGlyph, "points (" + std::to_string(n) + ")", kBlack, kSolid, "•"},
                                       {Entry::kLine, "fitted polynomial", kBlue}};
    Points covered;
    Avoid(covered, px, py, false);
    Avoid(covered, gx, gy, true);
    const LegendPlace place = PlaceLegend(legend, {kPanelLeft, kPanelRight, 0.4, top}, xw, ys.padded(0.08), covered);
    Panel(kPanelLeft, kPanelRight, 0.4, top, xw, place.y, "", file.yName.empty() ? "y" : file.yName);
    Line(gx, gy, kBlue, kSolid, 2.0);
    Marks(px, py, kBlack, "•");
    LegendInside(legend, place.position);

    Span rs;
    rs.add(residuals);
    // Keeps the zero line in view when the residuals all have one sign: 2 to 5 becomes 0 to 5,
    // then -0.5 to 5.5 with padding.
    rs.add(0.0);
    const std::vector<Entry> lowerLegend = {{Entry::kGlyph, "residuals (fitted − observed)", kRed, kSolid, "•"}};
    Points marks;
    Avoid(marks, px, residuals, false);
    // The zero line spans the whole panel, so the legend has to avoid it as well as the marks.
    Avoid(marks, {xw.lo, xw.hi}, {0.0, 0.0}, true);
    const LegendPlace lower = PlaceLegend(lowerLegend, {kPanelLeft, kPanelRight, 0.1, 0.32}, xw, rs.padded(0.1), marks);
    Panel(kPanelLeft, kPanelRight, 0.1, 0.32, xw, lower.y, file.xName.empty() ? "x" : file.xName, "residual");
    HorizontalLine(xw, 0.0, kRaw);
    Marks(px, residuals, kRed, "•");
    LegendInside(lowerLegend, lower.position);
    FinishPage();
}

}  // namespace tarnex::cli::plot
