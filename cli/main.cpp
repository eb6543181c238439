// tarnex: runs the library's worksheet functions on CSV files.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common.h"

namespace {

// A message of the option parser, which may quote an argument: control bytes
// escaped, and cut to a readable length (one that keeps an argument quoted by QuoteArgument).
std::string Printable(const std::string& text) {
    constexpr std::size_t kLimit = 600;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kLimit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kLimit) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// The command line: the tool's options and its subcommands, registered into commands.
std::unique_ptr<CLI::App> MakeApp(tarnex::cli::CommandList& commands) {
    using namespace tarnex::cli;
    auto app = std::make_unique<CLI::App>(
        "tarnex: the TARNEX worksheet functions on CSV data.\n"
        "Every range argument is a CSV file holding one rectangular range of numbers (a line\n"
        "is a row; '-' reads standard input), or columns picked out of one: FILE:NAME (by the\n"
        "name in its first line), FILE:N (the Nth column, from 1) or FILE:N-M (a run of\n"
        "columns); '-:2' picks from standard input, which can be read only once. An argument\n"
        "that names an existing file is that file, colons and all. A picked column ends at\n"
        "its first blank below its last value. The result array is printed as CSV on\n"
        "standard output, in the input's delimiter and decimal mark; messages of the library\n"
        "go to standard error as \"TARNEX.DLL: <text>\", warnings as \"tarnex: warning: ...\"\n"
        "(--quiet silences them; they never change the exit status).\n"
        "Exit status: 0 with a result, 1 when the function returned none, 2 for bad usage or\n"
        "input, 3 when the output could not be written.",
        "tarnex");
    app->require_subcommand(1);
    app->set_version_flag("--version", std::string("tarnex ") + TARNEX_VERSION);
    app->failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("tarnex: ") + Printable(e.what()) + " (see tarnex --help)\n";
    });
    app->footer("Run 'tarnex COMMAND --help' for a command's arguments and an example.");

    AddCommands(*app, commands);
    return app;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarnex::cli;
    // Memory given back is kept for the next use: fresh pages are most of a short run's cost.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Only the subcommands named on the command line are built in full; when none is, or a
    // word is empty (its message may name an option of any command), all are.
    const std::vector<std::string> given(argv + 1, argv + argc);
    const bool anyEmpty = std::find(given.begin(), given.end(), std::string()) != given.end();
    if (!anyEmpty) BuildOnlyCommandsNamedIn(&given);
    CommandList commands;
    std::unique_ptr<CLI::App> made = MakeApp(commands);
    if (!anyEmpty && commands.empty()) {
        BuildOnlyCommandsNamedIn(nullptr);
        made = MakeApp(commands);
    }
    CLI::App& app = *made;

    // The option parser takes "-:2" for an option: it reaches the reader in another spelling.
    std::vector<std::string> words(argv, argv + argc);
    std::vector<char*> pointers;
    for (std::string& word : words) {
        if (word.rfind("-:", 0) == 0) word = std::string(1, kStandardInputColumns) + word.substr(1);
        pointers.push_back(word.data());
    }
    try {
        RefuseEmptyArguments(app, given);
    } catch (const InputError& e) {
        std::fprintf(stderr, "tarnex: %s\n", e.what());
        return kExitUsage;
    }
    try {
        app.parse(argc, pointers.data());
    } catch (const CLI::ParseError& e) {
        // The help and the version are written as a result is, so that a failing write is said
        // with its own reason (a flushed std::cout leaves only the error flag behind).
        std::ostringstream out;
        const int status = app.exit(e, out, std::cerr);
        WriteOut(out.str());
        return FinishOutput(status == 0 ? kExitResult : kExitUsage);
    }
    for (const Command& command : commands) {
        if (!command.app->parsed()) continue;
        try {
            return FinishOutput(command.run());
        } catch (const InputError& e) {
            std::fprintf(stderr, "tarnex: %s\n", e.what());
            return kExitUsage;
        } catch (const OutputError& e) {
            std::fprintf(stderr, "tarnex: %s\n", e.what());
            return FinishOutput(kExitWriteError);
        } catch (const std::bad_alloc&) {
            // Any number of rows: memory is the bound, said in one line.
            std::fprintf(stderr, "tarnex: %s\n", kOutOfMemory);
            return kExitUsage;
        } catch (const std::length_error&) {
            std::fprintf(stderr, "tarnex: %s\n", kOutOfMemory);
            return kExitUsage;
        }
    }
    return kExitUsage;
}
