// tarnex: runs the library's worksheet functions on CSV files.
#include <cstdio>

#include "common.h"

int main(int argc, char** argv) {
    using namespace tarnex::cli;
    CLI::App app("tarnex: the TARNEX worksheet functions on CSV data.\n"
                 "Every argument is a CSV file holding one rectangular range of numbers (a line is a\n"
                 "row; '-' reads standard input). The result array is printed as CSV on standard\n"
                 "output; messages of the library go to standard error as \"TARNEX.DLL: <text>\".\n"
                 "Exit status: 0 with a result, 1 when the function returned none, 2 for bad usage or input.",
                 "tarnex");
    app.require_subcommand(1);
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("tarnex: ") + e.what() + " (see tarnex --help)\n";
    });
    app.footer("Run 'tarnex COMMAND --help' for a command's arguments and an example.");

    CommandList commands;
    AddFrequencyCommand(app, commands);
    AddDiagonalizeCommand(app, commands);
    AddPolyCurveFitCommand(app, commands);
    AddSplineCommands(app, commands);
    AddSmoothCommands(app, commands);

    try {
        RefuseEmptyArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const InputError& e) {
        std::fprintf(stderr, "tarnex: %s\n", e.what());
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? kExitResult : kExitUsage;
    }
    for (const Command& command : commands) {
        if (!command.app->parsed()) continue;
        try {
            return command.run();
        } catch (const InputError& e) {
            std::fprintf(stderr, "tarnex: %s\n", e.what());
            return kExitUsage;
        }
    }
    return kExitUsage;
}
