// Runs the tarnex binary with arguments and optional standard input.
#ifndef TARNEX_TESTS_CLI_RUN_TOOL_H
#define TARNEX_TESTS_CLI_RUN_TOOL_H

#include <string>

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

}  // namespace tarnex::testing

#endif
