#include "common.h"

namespace tarnex::cli {

// Not built yet.
void AddSmoothCommands(CLI::App& /*app*/, CommandList& /*commands*/) {}

}  // namespace tarnex::cli
