#include "common.h"

namespace tarnex::cli {

// Not built yet.
void AddPolyCurveFitCommand(CLI::App& /*app*/, CommandList& /*commands*/) {}

}  // namespace tarnex::cli
