// The picture of polycurvefit: the points, the fitted polynomial, the residuals below.
#include "plot_draw.h"

namespace tarnex::cli::plot {

void PlotPolyCurveFit(const PlotTarget& file, const Grid& x, const Grid& y, const Grid& fit, int degree) {
    const std::size_t n = x.length();
    const std::vector<double> px = First(x, n), py = First(y, n);
    const std::size_t d = static_cast<std::size_t>(degree);
    auto cell = [&fit](std::size_t row, std::size_t column) {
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
    if (xs.lo <= xs.hi) {
        for (int i = 0; i <= kGrid; ++i) {
            const double t = xs.lo + (xs.hi - xs.lo) * i / kGrid;
            double p = coefficients[d];
            for (std::size_t k = d; k-- > 0;) p = p * t + coefficients[k];
            gx.push_back(t);
            gy.push_back(p);
        }
    }

    BeginPage(file);
    PageTitle("polycurvefit: polynomial of degree " + std::to_string(degree) + " fitted to " + std::to_string(n) +
              " points");
    const Span xw = xs.padded(0.03);
    Span ys;
    ys.add(py);
    ys.add(gy);
    const Viewport upper = Panel(kPanelLeft, kPanelRight, 0.4, 0.88, xw, ys.padded(0.08), "", "y");
    Line(gx, gy, kBlue, kSolid, 2.0);
    Marks(px, py, kBlack, "•");
    std::vector<Entry> legend = {{Entry::kGlyph, "points (" + std::to_string(n) + ")", kBlack, kSolid, "•"},
                                 {Entry::kLine, "fitted polynomial", kBlue}};
    constexpr std::size_t kShown = 6;
    for (std::size_t k = 0; k <= std::min(d, kShown - 1); ++k)
        legend.push_back({Entry::kText, "c" + std::to_string(k) + " = " + Number(coefficients[k], file)});
    if (d >= kShown) legend.push_back({Entry::kText, "… (" + std::to_string(d + 1) + " coefficients)"});
    legend.push_back({Entry::kText, "R² = " + Number(rSquared, file)});
    legend.push_back({Entry::kText, singular ? "singular: yes (no fit)" : "singular: no"});
    Legend(legend, upper);

    Span rs;
    rs.add(residuals);
    rs.add(0.0);
    const Viewport lower = Panel(kPanelLeft, kPanelRight, 0.1, 0.32, xw, rs.padded(0.1), "x", "residual");
    HorizontalLine(xw, 0.0, kRaw);
    Marks(px, residuals, kRed, "•");
    Legend({{Entry::kGlyph, "residuals (fitted − observed)", kRed, kSolid, "•"}}, lower);
    FinishPage();
}

}  // namespace tarnex::cli::plot
