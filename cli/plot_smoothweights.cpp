// The picture of smoothweights: the raw series and its weighted smoothing.
#include "plot_draw.h"

namespace tarnex::cli::plot {

void PlotSmoothWeights(const PlotTarget& file, const Grid& data, const Grid& result, double divisor) {
    const std::size_t n = SeriesLength(data);
    SmoothingPage(file, "smoothweights: weighted smoothing of " + std::to_string(n) + " values, divisor " +
                            Number(divisor, file),
                  First(data, n), First(result, n), "smoothed with the weights", {}, "");
}

}  // namespace tarnex::cli::plot
