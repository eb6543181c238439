#include "common.h"

namespace tarnex::cli {

// Not built yet.
void AddSplineCommands(CLI::App& /*app*/, CommandList& /*commands*/) {}

}  // namespace tarnex::cli
