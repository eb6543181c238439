#include "common.h"

namespace tarnex::cli {

// Not built yet.
void AddDiagonalizeCommand(CLI::App& /*app*/, CommandList& /*commands*/) {}

}  // namespace tarnex::cli
