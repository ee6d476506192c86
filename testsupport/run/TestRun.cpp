// Runs one test command as ctest runs every test: in a home of its own, so that nothing a test
// does reaches the home of whoever runs the tests, and as the reaper of every process the test
// starts, so that none outlives it.
//
//   orv_test_run COMMAND [ARGUMENT...]
//
// HOME is an empty folder made for the run, the XDG folders of the user (configuration, data,
// cache, state) lie below it where the XDG rules put them by default, and XDG_RUNTIME_DIR is a
// folder of its own beside it. When the test has ended, a process it started that is still
// running is named and ended, and anything left in the home is named; either fails the run,
// since a test run outside ctest would have left it on the machine of whoever ran it. A test
// that failed by itself keeps its status (or its signal).

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const self = "orv_test_run";

// How long the processes a test left may take to end by themselves: a program told to end
// just before its test did (a virtual display its script ended, say) is still on its way out.
constexpr auto settleTime = std::chrono::seconds(10);
// How long a process told to end may take before it is killed.
constexpr auto endTime = std::chrono::seconds(3);

volatile sig_atomic_t testProcess = 0;

// ctest ends a test that runs too long, and a user ends a run by Ctrl+C: the test hears it.
void forward(int signal)
{
    if (testProcess > 0)
        ::kill(testProcess, signal);
}

// The processes whose parent is this one: the test, and those it started whose own parent
// ended first (this process is their reaper).
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const pid_t me = ::getpid();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        if (rest >> state >> parent && parent == me)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

void reapEnded()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) { }
}

std::string describe(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string command((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(command.begin(), command.end(), '\0', ' ');
    while (!command.empty() && command.back() == ' ')
        command.pop_back();
    struct stat status;
    std::string owner;
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &status) == 0
        && status.st_uid != ::getuid())
        owner = " (user " + std::to_string(status.st_uid) + ")";
    return "process " + std::to_string(pid) + owner + ": " + (command.empty() ? "?" : command);
}

// Waits for what the test left running to end by itself; names and ends the rest, and then
// what they in turn leave. True when nothing was left.
bool endLeftProcesses()
{
    const auto settled = std::chrono::steady_clock::now() + settleTime;
    for (;;) {
        reapEnded();
        if (children().empty())
            return true;
        if (std::chrono::steady_clock::now() >= settled)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<pid_t> named;
    for (;;) {
        reapEnded();
        const std::vector<pid_t> left = children();
        if (left.empty())
            return false;
        for (pid_t pid : left) {
            if (std::find(named.begin(), named.end(), pid) != named.end())
                continue;
            named.push_back(pid);
            std::fprintf(stderr, "%s: still running after the test ended, now ended: %s\n", self,
                describe(pid).c_str());
            ::kill(pid, SIGTERM);
        }
        const auto deadline = std::chrono::steady_clock::now() + endTime;
        while (std::chrono::steady_clock::now() < deadline) {
            reapEnded();
            bool running = false;
            for (pid_t pid : left)
                running = running || ::kill(pid, 0) == 0;
            if (!running)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (pid_t pid : left)
            ::kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// What the test left in its home, relative to it; a test that wrote a folder it may no longer
// read has it named as it is.
std::vector<std::string> leftIn(const fs::path& home)
{
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator it(home, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kind;
        const bool folder = it->is_directory(kind) && !it->is_symlink(kind);
        // A folder is named by what it holds, unless it holds nothing or cannot be read.
        std::error_code read;
        if (folder && !fs::is_empty(it->path(), read) && !read)
            continue;
        found.push_back(it->path().lexically_relative(home).string() + (folder ? "/" : ""));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Removes the folder whatever the test made of the rights of what it holds.
void removeAll(const fs::path& folder)
{
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_directory(error) && !entry.is_symlink(error))
            removeAll(entry.path());
    fs::remove_all(folder, error);
}

bool makeFolder(const fs::path& path)
{
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    std::fprintf(stderr, "%s: cannot make %s: %s\n", self, path.c_str(), std::strerror(errno));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", self);
        return 2;
    }
    // Every process the test starts stays below this one, also when its own parent ends.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(
            stderr, "%s: cannot reap the test's processes: %s\n", self, std::strerror(errno));
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orv-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "%s: cannot make a folder in %s: %s\n", self,
            tmp && *tmp ? tmp : "/tmp", std::strerror(errno));
        return 2;
    }
    const fs::path base = pattern;
    const fs::path home = base / "home";
    const fs::path runtime = base / "run";
    if (!makeFolder(home) || !makeFolder(runtime)) {
        removeAll(base);
        return 2;
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    struct sigaction action = {};
    action.sa_handler = forward;
    ::sigemptyset(&action.sa_mask);
    for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT })
        ::sigaction(signal, &action, nullptr);

    const pid_t test = ::fork();
    if (test < 0) {
        std::fprintf(stderr, "%s: cannot start %s: %s\n", self, argv[1], std::strerror(errno));
        removeAll(base);
        return 2;
    }
    if (test == 0) {
        for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT })
            ::signal(signal, SIG_DFL);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "%s: cannot start %s: %s\n", self, argv[1], std::strerror(errno));
        ::_exit(127);
    }
    testProcess = test;
    // A process of the test's whose parent ended is collected as soon as it ends, as init
    // would: a test that waits for such a process to be gone must not find it lingering.
    int status = 0;
    for (;;) {
        siginfo_t info = {};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
            continue;
        if (info.si_pid == test || info.si_pid == 0) {
            while (::waitpid(test, &status, 0) < 0 && errno == EINTR) { }
            break;
        }
        ::waitpid(info.si_pid, nullptr, 0);
    }
    testProcess = 0;

    const bool noneLeft = endLeftProcesses();
    const std::vector<std::string> left = leftIn(home);
    if (!left.empty()) {
        std::fprintf(stderr,
            "%s: the test left this in its home (run outside ctest, in the home of whoever "
            "ran it):\n",
            self);
        for (std::size_t i = 0; i < left.size() && i < 20; ++i)
            std::fprintf(stderr, "  ~/%s\n", left[i].c_str());
        if (left.size() > 20)
            std::fprintf(stderr, "  and %zu more\n", left.size() - 20);
    }
    removeAll(base);

    if (WIFSIGNALED(status)) {
        // The test's own end, as ctest reports it: the same signal ends this process.
        std::fflush(stderr);
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0)
        return code;
    return noneLeft && left.empty() ? 0 : 1;
}
