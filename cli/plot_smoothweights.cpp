// The picture of smoothweights: the raw series and its weighted smoothing.
#include "plot_draw.h"

namespace tarnex::cli::plot {

void PlotSmoothWeights(const PlotTarget& file, const ValueArray* data, const ValueArray* result, double divisor) {
    const ResultView input = ViewResult(data);
    const std::size_t n = SeriesLength(input);
    SmoothingPage(file, "smoothweights: weighted smoothing of " + std::to_string(n) + " values, divisor " +
                            Number(divisor),
                  First(input, n), First(ViewResult(result), n), "smoothed with the weights", {}, "");
}

}  // namespace tarnex::cli::plot
