// The --plot option and the file a picture is written to.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

void AddPlotOption(CLI::App& command, std::string& path, const std::string& shows) {
    command
        .add_option("--plot", path,
                    "Also draw the result into FILE (.svg or .png): " + shows +
                        ". Written only when the command has a result")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                const std::string extension = LowerExtension(text);
                if (extension == ".svg" || extension == ".png") return "";
                return "the picture's name must end in .svg or .png, not '" + text + "'";
            },
            "", "picture"));
}

PlotFile::PlotFile(const std::string& path) : path_(path) {
    if (path_.empty()) return;
    namespace fs = std::filesystem;
    const fs::path target(path_);
    std::error_code error;
    if (fs::is_directory(target, error))
        throw InputError("--plot " + path_ + ": is a folder, not a file");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Beside the target, so that the final rename stays on one file system.
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw InputError("--plot " + path_ + ": can't be written (" + std::strerror(errno) + ")");
    // mkstemp makes the file private; a picture gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temporary_ = name;
}

PlotFile::~PlotFile() {
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool PlotFile::isPng() const { return LowerExtension(path_) == ".png"; }

void PlotFile::commit() {
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary_.c_str());
        temporary_.clear();
        throw InputError("--plot " + path_ + ": can't be written (" + std::strerror(error) + ")");
    }
    temporary_.clear();
}

}  // namespace tarnex::cli
