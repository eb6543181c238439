// The --plot option, the file a picture is written to, and the plotting part that draws it.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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

// The temporary picture, for the signal handlers: a run ended by a signal leaves nothing
// either. Written only while the signals are held, so a handler sees it whole.
char g_temporary[PATH_MAX];

// The signals that end a run and leave it time to tidy up.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemoveTemporaryAndEnd(int signal) {
    if (g_temporary[0] != '\0') ::unlink(g_temporary);
    // SA_RESETHAND has put back the default action: once this returns, the signal raised
    // again ends the run as it would have without the picture.
    ::raise(signal);
}

// The ending signals held for the life of the object.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : kEndingSignals) sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Once a picture has a temporary file: the ending signals remove it (those the tool was
// started with ignored stay ignored), and a write past the file-size limit fails as a write
// (EFBIG, said in one line) instead of ending the run with SIGXFSZ.
void HandleSignalsForPictures() {
    static bool done = false;
    if (done) return;
    done = true;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kEndingSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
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
    const bool whole = found->missingDevice != nullptr && found->writeError != nullptr && found->smoothSg != nullptr &&
                       found->smoothWeights != nullptr && found->polyCurveFit != nullptr &&
                       found->spline != nullptr && found->frequency != nullptr && found->diagonalize != nullptr;
    if (!whole)
        throw InputError("--plot " + picture + ": pictures are not available: " + part +
                         " is a broken plotting part (its table of pictures is incomplete)");
    functions = found;
    return *functions;
}

PlotTarget TargetOf(const PlotFile& file) {
    return PlotTarget{file.temporary(), file.path(), file.isPng(), file.decimal, file.xName, file.yName};
}

std::string CantBeWritten(const std::string& path, int error) {
    return "--plot " + path + ": can't be written (" + std::strerror(error) + ")";
}

// Draws file's picture with draw and moves it into place when it was written whole. When
// standard output has already failed, the results are not all there: no picture either.
template <typename Draw>
void DrawAndCommit(PlotFile& file, Draw draw) {
    if (!FlushOutput()) {
        file.discard();
        return;
    }
    const PlotFunctions& functions = Plotting(file.path());
    draw(functions, TargetOf(file));
    if (const int error = functions.writeError()) {
        file.discard();
        throw OutputError(CantBeWritten(file.path(), error));
    }
    file.commit();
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
    // What `>` would refuse: a file there that this user may not write, a name too long.
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throw InputError(CantBeWritten(path_, errno));
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    std::string name = target.filename().string();
    if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax))
        throw InputError(CantBeWritten(path_, ENAMETOOLONG));
    // Before the temporary file: a tool without its plotting part, or PLplot without the
    // device, leaves nothing behind.
    const std::string missing = Plotting(path_).missingDevice(PlotTarget{"", path_, isPng(), decimal, xName, yName});
    if (!missing.empty()) throw InputError(missing);
    // Beside the target, so that the final rename stays on one file system; "." and ".XXXXXX"
    // around the name, cut so that a name the folder takes has a temporary name it takes.
    const std::size_t room = nameMax > 8 ? static_cast<std::size_t>(nameMax) - 8 : name.size();
    if (name.size() > room) name.resize(room);
    std::string temporary = (folder / ("." + name + ".XXXXXX")).string();
    if (temporary.size() >= sizeof g_temporary) throw InputError(CantBeWritten(path_, ENAMETOOLONG));
    HandleSignalsForPictures();
    {
        const SignalsHeld held;
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) throw InputError(CantBeWritten(path_, errno));
        std::memcpy(g_temporary, temporary.c_str(), temporary.size() + 1);
        // mkstemp makes the file private; a picture gets the permissions of any new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        temporary_ = temporary;
    }
}

PlotFile::~PlotFile() { discard(); }

bool PlotFile::isPng() const { return LowerExtension(path_) == ".png"; }

void PlotFile::discard() {
    if (temporary_.empty()) return;
    const SignalsHeld held;
    std::remove(temporary_.c_str());
    temporary_.clear();
    g_temporary[0] = '\0';
}

void PlotFile::commit() {
    int error = 0;
    {
        const SignalsHeld held;
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
            error = errno;
            std::remove(temporary_.c_str());
        }
        temporary_.clear();
        g_temporary[0] = '\0';
    }
    if (error != 0) throw OutputError(CantBeWritten(path_, error));
}

void PlotSmoothSg(PlotFile& file, const Grid& data, const Grid& result, int window, int order) {
    DrawAndCommit(file, [&](const PlotFunctions& f, const PlotTarget& t) { f.smoothSg(t, data, result, window, order); });
}

void PlotSmoothWeights(PlotFile& file, const Grid& data, const Grid& result, double divisor) {
    DrawAndCommit(file, [&](const PlotFunctions& f, const PlotTarget& t) { f.smoothWeights(t, data, result, divisor); });
}

void PlotPolyCurveFit(PlotFile& file, const Grid& x, const Grid& y, const Grid& result, int degree) {
    DrawAndCommit(file, [&](const PlotFunctions& f, const PlotTarget& t) { f.polyCurveFit(t, x, y, result, degree); });
}

void PlotSpline(PlotFile& file, const Grid& knots, const Grid& table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title) {
    DrawAndCommit(file,
                  [&](const PlotFunctions& f, const PlotTarget& t) { f.spline(t, knots, table, at, values, title); });
}

void PlotFrequency(PlotFile& file, const Grid& data, const Grid& bins, const Grid& result) {
    DrawAndCommit(file, [&](const PlotFunctions& f, const PlotTarget& t) { f.frequency(t, data, bins, result); });
}

void PlotDiagonalize(PlotFile& file, const Grid& result) {
    DrawAndCommit(file, [&](const PlotFunctions& f, const PlotTarget& t) { f.diagonalize(t, result); });
}

}  // namespace tarnex::cli
