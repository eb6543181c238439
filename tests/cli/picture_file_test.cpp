// The file a --plot picture goes to: whole under its name or not there, with one line and a
// non-zero status when it can't be written (full disk, file-size limit, failing standard
// output, a file `>` would refuse, a broken plotting part), nothing left when a signal ends
// the run, and nothing taken from the current directory.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "run_tool.h"

extern char** environ;

namespace tarnex::testing {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A fresh folder for one test, under base (the temporary folder by default), removed with
// everything in it.

// A picture of some size: 55 kB as SVG, 40 kB as PNG.
std::string FrequencyArgs() {
    return "frequency " + Quoted(Example("frequency/data.csv")) + " " + Quoted(Example("frequency/bins.csv"));
}

bool WholeSvg(const std::string& text) {
    return text.rfind("<?xml", 0) == 0 && text.size() > 7 && text.compare(text.size() - 7, 7, "</svg>\n") == 0;
}

// What the tool prints without a picture: the results beside a failed picture are the same.
std::string PlainOutput() { return RunTool(FrequencyArgs()).out; }

TEST(PictureFile, AFullDiskOrAFileSizeLimitIsOneLineAndNoPicture) {
    const std::string expected = PlainOutput();
    ASSERT_NE(expected, "");
    Folder folder;
    // A tmpfs of 16 kB, when this process may mount one.
    const std::string small = folder / "small";
    fs::create_directory(small);
    const bool mounted = RunShell("mount -t tmpfs -o size=16k tmpfs " + Quoted(small) + " 2>/dev/null").status == 0;
    if (!mounted) std::printf("skipped: the full tmpfs (this process may not mount one); ulimit -f still runs\n");
    struct Case {
        const char* label;
        std::string folder;
        std::string shell;  // before the tool, in the same shell
        const char* why;
    } cases[] = {
        {"a full tmpfs", small, "", "No space left on device"},
        {"ulimit -f", folder / "limited", "ulimit -f 16;", "File too large"},
        {"ulimit -f, SIGXFSZ ignored", folder / "limited", "ulimit -f 16; trap '' XFSZ;", "File too large"},
    };
    fs::create_directory(folder / "limited");
    for (const Case& c : cases) {
        if (c.folder == small && !mounted) continue;
        for (const char* name : {"f.svg", "f.png"}) {
            const std::string picture = c.folder + "/" + name;
            const ToolRun run = RunShell(std::string("(") + c.shell + " \"$TARNEX\" " + FrequencyArgs() + " --plot " +
                                         Quoted(picture) + ")");
            EXPECT_EQ(run.status, 3) << c.label << " " << name << ": " << run.err;
            EXPECT_EQ(run.out, expected) << c.label << " " << name;
            EXPECT_EQ(run.err, "tarnex: --plot " + picture + ": can't be written (" + c.why + ")\n")
                << c.label << " " << name;
            EXPECT_TRUE(fs::is_empty(c.folder)) << c.label << " " << name << ": neither picture nor temporary file";
        }
    }
    if (mounted) RunShell("umount " + Quoted(small));
}

TEST(PictureFile, AFailingStandardOutputStopsThePicture) {
    Folder folder;
    for (const char* name : {"f.svg", "f.png"}) {
        const ToolRun run = RunShell("\"$TARNEX\" " + FrequencyArgs() + " --plot " + Quoted(folder / name) + " >/dev/full");
        EXPECT_EQ(run.status, 3) << name;
        EXPECT_EQ(run.err, "tarnex: write error on standard output: No space left on device\n") << name;
        EXPECT_TRUE(folder.names().empty()) << name;
    }
}

// A run that takes some time to draw: the longest series as SVG.
struct SlowPicture {
    std::string data;
    SlowPicture() {
        std::string series;
        for (int i = 0; i < 8191; ++i) series += std::to_string((i * 7919) % 1000) + "\n";
        data = WriteFile("slow-series.csv", series);
    }
};

// Starts the tool with args, its standard streams on /dev/null; SIGINT and SIGTERM as this
// process has them (not ignored, as a shell's background job would have them).
pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string tool = TARNEX_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

TEST(PictureFile, ASignalAtAnyMomentLeavesNoTemporaryFile) {
    Folder folder;
    const SlowPicture slow;
    const std::string picture = folder / "sig.svg";
    const std::vector<std::string> args = {"smoothsg", slow.data, "--window", "5", "--plot", picture};
    // How long a whole run takes here (the sanitizer build is slower), the quickest of three so
    // that one run slowed by a loaded machine does not push the signals past the end: they fall
    // anywhere from the start to a little past it.
    double seconds = 0;
    pid_t pid = 0;
    int status = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pid = Start(args);
        ASSERT_GT(pid, 0);
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds = run == 0 ? took : std::min(seconds, took);
        fs::remove(picture);
    }

    std::mt19937 random(20240229);
    std::uniform_real_distribution<double> moment(0.0, seconds * 1.2);
    constexpr int kTries = 200;
    int ended = 0, left = 0, broken = 0;
    for (int i = 0; i < kTries; ++i) {
        const int signal = i % 4 == 3 ? SIGTERM : SIGINT;
        pid = Start(args);
        ASSERT_GT(pid, 0);
        const double wait = moment(random);
        timespec pause{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, signal);
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) {
            ++ended;
            EXPECT_EQ(WTERMSIG(status), signal) << "the run ends by the signal it was sent";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        for (const std::string& name : folder.names()) {
            if (name == "sig.svg") {
                if (!WholeSvg(Slurp(picture))) ++broken;
            } else {
                ++left;
                fs::remove(folder.path / name);
            }
        }
        fs::remove(picture);
    }
    std::printf("%d of %d runs ended by the signal (a run takes %.3f s here)\n", ended, kTries, seconds);
    EXPECT_EQ(left, 0) << "temporary files left";
    EXPECT_EQ(broken, 0) << "partial pictures under the final name";
    EXPECT_GT(ended, kTries / 4) << "the signals came too late to test anything";
}

// As root, the runs that must meet the permissions of another user run as nobody.
std::string AsAnotherUser() {
    if (::geteuid() != 0) return "";
    return std::string("'") + TARNEX_SETPRIV + "' --reuid=65534 --regid=65534 --clear-groups ";
}

TEST(PictureFile, AFileThatCouldNotBeWrittenIsNotReplaced) {
    if (::geteuid() == 0 && std::string(TARNEX_SETPRIV).empty()) GTEST_SKIP() << "as root, without setpriv to drop root";
    // In the build tree: the test's own temporary folder may be closed to another user.
    Folder folder(TARNEX_TEST_BUILD_DIR);
    fs::permissions(folder.path, fs::perms::all);  // world-writable, no sticky bit
    const std::string as = AsAnotherUser();
    if (RunShell(as + "test -w " + Quoted(folder.path.string()) + " -a -r " + Quoted(Example("frequency/data.csv")))
            .status != 0)
        GTEST_SKIP() << "the other user can't reach " << folder.path;
    struct Case {
        const char* label;
        fs::perms mode;
        bool replaced;  // what `>` would do
    } cases[] = {
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
        {"writable by all", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
         true},
    };
    for (const Case& c : cases) {
        const std::string picture = folder / "ro.svg";
        std::ofstream(picture) << "keep\n";
        fs::permissions(picture, c.mode);
        const std::string redirect = RunShell(as + "sh -c 'echo x > \"$1\"' sh " + Quoted(picture) + " 2>/dev/null").status == 0
                                         ? "written"
                                         : "refused";
        EXPECT_EQ(redirect, c.replaced ? "written" : "refused") << c.label << ": the shell's own answer";
        std::ofstream(picture) << "keep\n";
        const ToolRun run = RunShell(as + "\"$TARNEX\" " + FrequencyArgs() + " --plot " + Quoted(picture));
        if (c.replaced) {
            EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
            EXPECT_TRUE(WholeSvg(Slurp(picture))) << c.label;
        } else {
            EXPECT_EQ(run.status, 2) << c.label;
            EXPECT_EQ(run.out, "") << c.label << ": refused before any computation";
            EXPECT_EQ(run.err, "tarnex: --plot " + picture + ": can't be written (Permission denied)\n") << c.label;
            EXPECT_TRUE(Slurp(picture) == "keep\n") << c.label << ": the file is as it was";
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"ro.svg"}) << c.label;
        fs::remove(picture);
    }
}

TEST(PictureFile, NamesUpToTheSystemsLimitWork) {
    Folder folder;
    const long limit = ::pathconf(folder.path.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    for (long length : {limit - 1, limit, limit + 1}) {
        for (const char* extension : {".svg", ".png"}) {
            const std::string name = std::string(static_cast<std::size_t>(length) - 4, 'p') + extension;
            const ToolRun run = RunTool(FrequencyArgs() + " --plot " + Quoted(folder / name));
            if (length <= limit) {
                EXPECT_EQ(run.status, 0) << length << extension << ": " << run.err;
                EXPECT_EQ(folder.names(), std::vector<std::string>{name}) << length << extension;
                fs::remove(folder.path / name);
            } else {
                EXPECT_EQ(run.status, 2) << length << extension;
                EXPECT_EQ(run.err, "tarnex: --plot " + (folder / name) + ": can't be written (File name too long)\n");
                EXPECT_TRUE(folder.names().empty()) << length << extension;
            }
        }
    }
}

// A copy of the tool with the plotting part of plotPart where it looks for it.
void LayOutTool(const fs::path& root, const std::string& plotPart) {
    fs::create_directories(root / "bin");
    fs::copy_file(TARNEX_TOOL, root / "bin/tarnex");
    const fs::path part = (root / "bin" / TARNEX_PLOT_FROM_BIN).lexically_normal();
    fs::create_directories(part.parent_path());
    fs::copy_file(plotPart, part);
}

TEST(PictureFile, APlottingPartWithAnIncompleteTableIsRefused) {
    Folder folder;
    struct Case {
        const char* label;
        const char* part;
    } cases[] = {{"no function", TARNEX_STUB_PLOT_LACKS_ALL}, {"no pictures", TARNEX_STUB_PLOT_LACKS_PICTURES}};
    for (const Case& c : cases) {
        const fs::path root = folder.path / (c.part == cases[0].part ? "all" : "pictures");
        LayOutTool(root, c.part);
        fs::create_directory(root / "pictures");
        const std::string picture = (root / "pictures/out.svg").string();
        const ToolRun run = RunShell(Quoted((root / "bin/tarnex").string()) + " " + FrequencyArgs() + " --plot " +
                                     Quoted(picture));
        EXPECT_EQ(run.status, 2) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(Lines(run.err), 1u) << c.label << ": " << run.err;
        EXPECT_NE(run.err.find("is a broken plotting part (its table of pictures is incomplete)"), std::string::npos)
            << c.label << ": " << run.err;
        EXPECT_TRUE(fs::is_empty(root / "pictures")) << c.label;
    }
}

TEST(PictureFile, NothingIsTakenFromTheCurrentDirectory) {
    Folder folder;
    // A stub PLplot, and palettes and a font PLplot would read and complain about.
    fs::copy_file(TARNEX_STUB_LIBRARY, folder.path / TARNEX_PLPLOT_SONAME);
    for (const char* name : {"cmap0_default.pal", "cmap1_default.pal", "plxtnd5.fnt"})
        std::ofstream(folder / name) << "not PLplot's\n";
    const std::vector<std::string> before = folder.names();
    const bool traced = !std::string(TARNEX_STRACE).empty() &&
                        RunShell(Quoted(TARNEX_STRACE) + " -o /dev/null true 2>/dev/null").status == 0;
    if (!traced) std::printf("skipped: the trace of the files opened (no usable strace); the marks still count\n");
    for (const char* picture : {"out.svg", "out.png"}) {
        const std::string trace = folder / "trace";
        // LeakSanitizer can't run under ptrace: the sanitizer build's run is traced without it.
        const std::string run_under = traced ? "ASAN_OPTIONS=detect_leaks=0 " + Quoted(TARNEX_STRACE) +
                                                   " -f -qq -e trace=open,openat -o " + Quoted(trace) + " "
                                             : "";
        const ToolRun run = RunShell("cd " + Quoted(folder.path.string()) + " && " + run_under + "\"$TARNEX\" " +
                                     FrequencyArgs() + " --plot " + picture);
        EXPECT_EQ(run.status, 0) << picture << ": " << run.err;
        EXPECT_EQ(run.err, "") << picture << ": PLplot read no stub file";
        EXPECT_FALSE(fs::exists(folder.path / "stub-library-was-loaded")) << picture;
        if (traced) {
            std::istringstream lines(Slurp(trace));
            std::string line;
            int relative = 0;
            for (; std::getline(lines, line);) {
                // openat(AT_FDCWD, "name", ...) with a name not starting at /: the current directory.
                const std::size_t quote = line.find('"');
                if (quote == std::string::npos || line.compare(quote + 1, 1, "/") == 0) continue;
                std::string opened = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
                if (opened.rfind("./", 0) == 0) opened.erase(0, 2);
                if (opened == picture) continue;  // the picture itself, named so on the command line
                if (opened.rfind("." + std::string(picture) + ".", 0) == 0) continue;  // and its temporary file
                ADD_FAILURE() << picture << ": opened from the current directory: " << line;
                ++relative;
            }
            EXPECT_EQ(relative, 0) << picture;
            fs::remove(trace);
        }
        EXPECT_TRUE(fs::exists(folder.path / picture)) << picture;
        fs::remove(folder.path / picture);
        EXPECT_EQ(folder.names(), before) << picture;
    }
}

}  // namespace
}  // namespace tarnex::testing
