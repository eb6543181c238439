// The picture of diagonalize: the eigenvalues in order and the eigenvectors as a heat map.
#include <cstdio>

#include "plot_draw.h"

namespace tarnex::cli::plot {

// The most cells the heat map draws along a side.
constexpr std::size_t kMostCells = 128;

// Expects the eigenvectors row by row in the first n * n values of r and the eigenvalues in the n
// after them, so r must hold n * (n + 1) values. The scree panel on the left goes through the
// shared Panel, Line and Marks helpers; the heat map on the right sets its own viewport and window
// with direct PLplot calls. BeginPage has to come before any drawing, and FinishPage closes the
// file whose errors WriteError reports.
void PlotDiagonalize(const PlotTarget& file, const Grid& r) {
    const std::size_t n = r.columns;
    std::vector<double> index(n), eigenvalues(n);
    for (std::size_t k = 0; k < n; ++k) {
        index[k] = static_cast<double>(k + 1);
        // With n = 3 the eigenvalues are values[9] to values[11], the row below the 3 x 3
        // eigenvectors.
        eigenvalues[k] = r.values[n * n + k];
    }

    BeginPage(file);
    PageTitle("diagonalize: eigenvalues and eigenvectors of a " + std::to_string(n) + " x " + std::to_string(n) +
              " matrix");
    Span xs;
    xs.add(0.5);
    xs.add(static_cast<double>(n) + 0.5);
    Span ys;
    ys.add(eigenvalues);
    // Keeps the zero line drawn below inside the window even when the eigenvalues all have one
    // sign.
    ys.add(0.0);
    Panel(0.1, 0.46, 0.12, 0.86, xs, ys.padded(0.08), "eigenvalue number, largest first", "eigenvalue");
    HorizontalLine(xs, 0.0, kRaw);
    Line(index, eigenvalues, kBlue, kSolid, 2.0);
    Marks(index, eigenvalues, kBlue, "•");
    LegendInside({{Entry::kGlyph, "eigenvalues (scree)", kBlue, kSolid, "•"}}, PL_POSITION_TOP | PL_POSITION_RIGHT);

    // Component i of eigenvector k at column k, row i, row 1 at the top.
    double extent = 0.0;
    for (std::size_t i = 0; i < n * n; ++i)
        if (std::isfinite(r.values[i])) extent = std::max(extent, std::abs(r.values[i]));
    // All components zero or not finite: avoids 0 / 0 in the colour formula and an empty colour
    // bar range.
    if (extent == 0.0) extent = 1.0;
    auto cell = [&r, n](std::size_t row, std::size_t column) {
        const double v = r.values[row * n + column];
        return std::isfinite(v) ? v : 0.0;
    };
    const double top = static_cast<double>(n) + 0.5;
    plvpor(0.57, 0.87, 0.12, 0.86);
    // The y limits are swapped, so y grows downwards and row 1 lands at the top.
    plwind(0.5, top, top, 0.5);
    const PLFLT stops[3] = {0.0, 0.5, 1.0}, red[3] = {0.13, 1.0, 0.75}, green[3] = {0.4, 1.0, 0.12},
                blue[3] = {0.72, 1.0, 0.12};
    plscmap1l(1, 3, stops, red, green, blue, nullptr);
    // Past kMostCells a side a cell stands for a block of components, coloured by the one of
    // largest magnitude: a vector's peaks stay in sight, and the file stays a size a viewer opens.
    const std::size_t block = (n + kMostCells - 1) / kMostCells;
    // For n = 300 block is 3, giving 100 cells a side; for n = 129 it is 2, and the 65th cell
    // covers the one component left.
    for (std::size_t k0 = 0; k0 < n; k0 += block)
        for (std::size_t i0 = 0; i0 < n; i0 += block) {
            const std::size_t k1 = std::min(n, k0 + block), i1 = std::min(n, i0 + block);
            double v = 0.0;
            for (std::size_t k = k0; k < k1; ++k)
                for (std::size_t i = i0; i < i1; ++i)
                    if (std::abs(cell(i, k)) > std::abs(v)) v = cell(i, k);
            const double x0 = static_cast<double>(k0) + 0.5, x1 = static_cast<double>(k1) + 0.5;
            const double y0 = static_cast<double>(i0) + 0.5, y1 = static_cast<double>(i1) + 0.5;
            const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
            // Maps -extent to 0, zero to 0.5 (white) and extent to 1: with extent 0.8, a v of -0.4
            // gives 0.25.
            plcol1(0.5 + 0.5 * v / extent);
            plfill(4, cx, cy);
        }
    // The frame comes after the cells, whose fills would otherwise cover it.
    plcol0(kBlack);
    plbox("bcnst", n > 12 ? 0.0 : 1.0, 0, "bcnstv", n > 12 ? 0.0 : 1.0, 0);
    plmtex("b", 2.8, 0.5, 0.5, "eigenvector (column)");
    plmtex("l", 3.5, 0.5, 0.5, "component (row)");
    plmtex("t", 1.8, 0.5, 0.5, "eigenvectors, one per column");
    if (block > 1) {
        const std::string side = std::to_string(block);
        plmtex("b", 4.4, 0.5, 0.5, ("a cell: the largest of " + side + " x " + side).c_str());
    }
    if (n <= 10) {
        plschr(0.0, 0.75);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t i = 0; i < n; ++i) {
                char text[16];
                std::snprintf(text, sizeof text, "%.2f", cell(i, k));
                for (char* c = text; *c != '\0'; ++c)
                    if (*c == '.') *c = file.decimal;
                plptex(static_cast<double>(k + 1), static_cast<double>(i + 1) + 0.08, 1.0, 0.0, 0.5, text);
            }
        plschr(0.0, 0.95);
    }
    // The bar runs from -extent to extent, the same range the cells' colours are scaled to; the
    // two must change together.
    const PLINT labelOptions[1] = {PL_COLORBAR_LABEL_BOTTOM};
    const char* labels[1] = {"value"};
    const char* axisOptions[1] = {"bcvtm"};
    const PLFLT ticks[1] = {0.0};
    const PLINT subTicks[1] = {0};
    const PLINT valueCounts[1] = {2};
    const PLFLT range[2] = {-extent, extent};
    const PLFLT* rangeRows[1] = {range};
    PLFLT width = 0, height = 0;
    plcolorbar(&width, &height, PL_COLORBAR_GRADIENT, PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.04, 0.9,
               kWhite, kBlack, kSolid, 0.0, 0.0, 0, 0.0, 1, labelOptions, labels, 1, axisOptions, ticks, subTicks,
               valueCounts, rangeRows);
    FinishPage();
}

}  // namespace tarnex::cli::plot
