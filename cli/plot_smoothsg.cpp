// The picture of smoothsg: the raw series and its Savitzky-Golay smoothing, or its derivative
// below the smoothing of the same window.
#include "plot_draw.h"

namespace tarnex::cli::plot {
namespace {

int WindowPoints(int window) { return static_cast<int>(tarnex_smoothsg_points(static_cast<std::uint16_t>(window))); }

}  // namespace

void PlotSmoothSg(const PlotTarget& file, const Grid& data, const Grid& result, int window, int order) {
    const std::size_t n = SeriesLength(data);
    const std::vector<double> raw = First(data, n);
    const std::vector<double> filtered = First(result, n);
    const std::string points = std::to_string(WindowPoints(window)) + "-point";
    const std::string title = "smoothsg: " + points + " Savitzky-Golay " +
                              (order == 0 ? "smoothing" : order == 1 ? "first derivative" : "second derivative") +
                              " of " + std::to_string(n) + " values";
    if (order == 0) {
        SmoothingPage(file, title, raw, filtered, "smoothed, " + points + " window", {}, "");
        return;
    }
    // The smoothing of the same window shows what the derivative is the slope or curvature of.
    std::vector<double> smooth(n);
    if (tarnex_smoothsg_array(raw.data(), n, window, 0, smooth.data()) < 0) smooth.clear();
    SmoothingPage(file, title, raw, smooth, "smoothed, " + points + " window", filtered,
                  order == 1 ? "first derivative (per step)" : "second derivative (per step²)");
}

}  // namespace tarnex::cli::plot
