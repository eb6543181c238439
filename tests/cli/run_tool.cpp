/*
 * Runs a command through the shell with its standard streams redirected to files, then reads those
 * files back, so a test gets the exit status and both outputs separately. Inputs, scripts and
 * captured output share one folder per process, made by the first call that needs it. Each run
 * overwrites the stream files of the one before, so runs in one process must not overlap; the
 * returned strings are copies and stay valid.
 */
#include "run_tool.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace tarnex::testing {
namespace {

// The test process's own folder under $TMPDIR (or /tmp), made on first use and
// removed with everything in it when the process ends, whether its tests passed or not.
class Folder {
public:
    Folder() {
        std::string name = (std::filesystem::temp_directory_path() / "tarnex-cli-test-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so name is the folder's path
        // only after this call.
        if (::mkdtemp(name.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", name, {});
        path_ = name;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& folder() {
    static const Folder dir;
    return dir.path();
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
    // The unnamed stream closes at the end of the statement, so the text is written before any
    // command reads it.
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
    // -1 means the shell did not exit normally; real exit statuses are 0 to 255.
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, slurp(out), slurp(err)};
}

}  // namespace tarnex::testing
