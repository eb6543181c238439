#include "run_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace tarnex::testing {
namespace {

std::filesystem::path folder() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("tarnex-cli-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Kept apart from dir, which is destroyed before the exit handlers run.
        static const std::string* made = new std::string(d.string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*made, ec);
        });
        return d;
    }();
    return dir;
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string WriteFile(const std::string& name, const std::string& text) {
    auto path = folder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string Example(const std::string& relative) { return std::string(TARNEX_EXAMPLES) + "/" + relative; }

ToolRun RunTool(const std::string& args, const std::string& input) {
    auto in = folder() / "stdin", out = folder() / "stdout", err = folder() / "stderr";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = std::string("'") + TARNEX_TOOL + "' " + args + " <'" + in.string() + "' >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, slurp(out), slurp(err)};
}

ToolRun RunShell(const std::string& script) {
    auto file = folder() / "script.sh", out = folder() / "stdout", err = folder() / "stderr";
    std::ofstream(file, std::ios::binary) << script;
    std::string command = std::string("TARNEX='") + TARNEX_TOOL + "' sh '" + file.string() + "' </dev/null >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, slurp(out), slurp(err)};
}

}  // namespace tarnex::testing
