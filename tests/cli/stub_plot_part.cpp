// A plotting part whose table of pictures has the right version but lacks functions: all of
// them, or (TARNEX_STUB_LACKS_PICTURES) the pictures only.
#include "plot_plugin.h"

namespace {

#ifdef TARNEX_STUB_LACKS_PICTURES
std::string NoDeviceMissing(const tarnex::cli::PlotTarget&) { return ""; }
int NoWriteError() { return 0; }
const tarnex::cli::PlotFunctions kTable = {tarnex::cli::kPlotFunctionsVersion, NoDeviceMissing, NoWriteError, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr};
#else
const tarnex::cli::PlotFunctions kTable = {tarnex::cli::kPlotFunctionsVersion, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr};
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) const tarnex::cli::PlotFunctions* tarnex_plot_functions(void) {
    return &kTable;
}
