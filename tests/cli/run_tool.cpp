/*
 * Runs the tool through the shell and hands back its exit status with everything it wrote. Input,
 * output and error text pass through files with fixed names in one folder per process, so runs
 * within a process must follow one another, and a result is read into strings before the next run
 * overwrites it. Paths are put between single quotes in the command, so they must not contain one.
 */
#include "run_tool.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace tarnex::testing {

std::string ReadBack(const std::string& text, char decimal) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // A minus or decimal mark starts a number only when a digit follows; otherwise it is
        // copied as text.
        const bool starts = (c >= '0' && c <= '9') || ((c == '-' || c == decimal) && i + 1 < text.size() &&
                                                       text[i + 1] >= '0' && text[i + 1] <= '9');
        // A digit right after a letter or '^' belongs to a name or a power, as in x^2, and is kept
        // as it stands.
        const bool inWord = i > 0 && (std::isalpha(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '^');
        if (!starts || inWord) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // A sign continues the number only right after 'e', so 1e-3 is one number while 1-3 gives
        // 1 and then -3.
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == decimal ||
                                     ((text[end] == 'e') && end + 1 < text.size()) ||
                                     ((text[end] == '-' || text[end] == '+') && text[end - 1] == 'e')))
            ++end;
        std::string number = text.substr(i, end - i);
        // strtod expects a point in the C locale, whatever mark the text used.
        for (char& d : number)
            if (d == decimal) d = '.';
        char hex[64];
        // %a writes the double exactly, so neighbouring doubles stay distinct, and so do 0 and -0.
        std::snprintf(hex, sizeof hex, "<%a>", std::strtod(number.c_str(), nullptr));
        out += hex;
        i = end;
    }
    return out;
}

namespace {

// The test process's own folder under $TMPDIR (or /tmp), made on first use and
// removed with everything in it when the process ends, whether its tests passed or not.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X's in place, so name holds the real path only after the call.
        std::string name = (std::filesystem::temp_directory_path() / "tarnex-cli-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", name, {});
        path_ = name;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& folder() {
    // Within this unnamed namespace, Folder means the class above and not the header's struct of
    // that name.
    static const Folder dir;
    return dir.path();
}

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string WriteFile(const std::string& name, const std::string& text) {
    auto path = folder() / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string Example(const std::string& relative) { return std::string(TARNEX_EXAMPLES) + "/" + relative; }

ToolRun RunTool(const std::string& args, const std::string& input) {
    auto in = folder() / "stdin", out = folder() / "stdout", err = folder() / "stderr";
    // Written even when input is empty, so a tool that reads standard input meets its end instead
    // of waiting.
    std::ofstream(in, std::ios::binary) << input;
    // args stays unquoted because the shell has to split it into words; callers quote their own
    // paths.
    std::string command = std::string("'") + TARNEX_TOOL + "' " + args + " <'" + in.string() + "' >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    // -1 is outside the range of exit statuses and marks a shell that did not exit normally.
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, slurp(out), slurp(err)};
}

ToolRun RunShell(const std::string& script) {
    auto file = folder() / "script.sh", out = folder() / "stdout", err = folder() / "stderr";
    // Going through a file spares the script's own quotes from being escaped inside the command.
    std::ofstream(file, std::ios::binary) << script;
    std::string command = std::string("TARNEX='") + TARNEX_TOOL + "' sh '" + file.string() + "' </dev/null >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, slurp(out), slurp(err)};
}

}  // namespace tarnex::testing
