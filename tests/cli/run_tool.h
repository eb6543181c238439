// Runs the tarnex binary with arguments and optional standard input.
#ifndef TARNEX_TESTS_CLI_RUN_TOOL_H
#define TARNEX_TESTS_CLI_RUN_TOOL_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace tarnex::testing {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// args is appended to the tool's path as shell words; input goes to standard input.
ToolRun RunTool(const std::string& args, const std::string& input = "");

// Runs script with sh, $TARNEX naming the tool; its standard input is empty.
ToolRun RunShell(const std::string& script);

// Writes text into a fresh file under the test's temporary folder and returns its path.
std::string WriteFile(const std::string& name, const std::string& text);

// text with every number in it replaced by the hexadecimal text of the double it reads back to
// (decimal: the numbers' decimal mark): outputs compared as the doubles they give, whatever the
// length of their text.
std::string ReadBack(const std::string& text, char decimal = '.');

// The path of a shipped example file.
std::string Example(const std::string& relative);

// A fresh folder of the test's own (under base), removed with what it holds, write
// permission given back first.
struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        path = base / ("tarnex-test-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// A file's bytes.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tarnex::testing

#endif
