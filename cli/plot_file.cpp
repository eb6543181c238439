// The --plot option, the file a picture is written to, and the plotting part that draws it.
#include <dlfcn.h>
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
#include "plot_plugin.h"

namespace tarnex::cli {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The plotting part's file: where the installation puts it relative to the tool's own
// file (the build tree keeps the same layout), or its installed place when the tool
// can't tell where it is. Never the current directory or a path from the environment.
std::string PlottingPartPath() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return TARNEX_PLOT_INSTALLED;
    return (std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path() /
            TARNEX_PLOT_FROM_BIN)
        .lexically_normal()
        .string();
}

// Loads the plotting part once; throws InputError naming it when it can't be used.
const PlotFunctions& Plotting(const std::string& picture) {
    static const PlotFunctions* functions = nullptr;
    if (functions != nullptr) return *functions;
#ifdef TARNEX_WITHOUT_PLOT
    throw InputError("--plot " + picture + ": pictures are not available, this tool was built without PLplot");
#endif
    const std::string part = PlottingPartPath();
    void* handle = ::dlopen(part.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw InputError("--plot " + picture + ": pictures are not available, the plotting part can't be loaded (" +
                         (why != nullptr ? std::string(why) : part) + ")");
    }
    using Entry = const PlotFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, TARNEX_PLOT_FUNCTIONS_SYMBOL));
    const PlotFunctions* found = entry != nullptr ? entry() : nullptr;
    if (found == nullptr || found->version != kPlotFunctionsVersion)
        throw InputError("--plot " + picture + ": pictures are not available: " + part +
                         " is not this tool's plotting part");
    functions = found;
    return *functions;
}

PlotTarget TargetOf(const PlotFile& file) {
    return PlotTarget{file.temporary(), file.path(), file.isPng(), file.decimal, file.xName, file.yName};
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
                return "the picture's name must end in .svg or .png, not " + QuoteArgument(text);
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
    // Before the temporary file: a tool without its plotting part, or PLplot without the
    // device, leaves nothing behind.
    const std::string missing = Plotting(path_).missingDevice(PlotTarget{"", path_, isPng(), decimal, xName, yName});
    if (!missing.empty()) throw InputError(missing);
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

void PlotSmoothSg(PlotFile& file, const Grid& data, const Grid& result, int window, int order) {
    Plotting(file.path()).smoothSg(TargetOf(file), data, result, window, order);
    file.commit();
}

void PlotSmoothWeights(PlotFile& file, const Grid& data, const Grid& result, double divisor) {
    Plotting(file.path()).smoothWeights(TargetOf(file), data, result, divisor);
    file.commit();
}

void PlotPolyCurveFit(PlotFile& file, const Grid& x, const Grid& y, const Grid& result, int degree) {
    Plotting(file.path()).polyCurveFit(TargetOf(file), x, y, result, degree);
    file.commit();
}

void PlotSpline(PlotFile& file, const Grid& knots, const Grid& table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title) {
    Plotting(file.path()).spline(TargetOf(file), knots, table, at, values, title);
    file.commit();
}

void PlotFrequency(PlotFile& file, const Grid& data, const Grid& bins, const Grid& result) {
    Plotting(file.path()).frequency(TargetOf(file), data, bins, result);
    file.commit();
}

void PlotDiagonalize(PlotFile& file, const Grid& result) {
    Plotting(file.path()).diagonalize(TargetOf(file), result);
    file.commit();
}

}  // namespace tarnex::cli
