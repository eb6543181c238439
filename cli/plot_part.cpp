// The plotting part's one export: its table of pictures.
#include "plot_draw.h"
#include "plot_plugin.h"

namespace tarnex::cli {
namespace {

const PlotFunctions kFunctions = {kPlotFunctionsVersion, plot::MissingDevice,     plot::WriteError,
                                  plot::PlotSmoothSg,    plot::PlotSmoothWeights, plot::PlotPolyCurveFit,
                                  plot::PlotSpline,      plot::PlotFrequency,     plot::PlotDiagonalize};

}  // namespace
}  // namespace tarnex::cli

extern "C" __attribute__((visibility("default"))) const tarnex::cli::PlotFunctions* tarnex_plot_functions(void) {
    return &tarnex::cli::kFunctions;
}
