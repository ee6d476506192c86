// Typing as a user feels it, beside a plain editor: 200 characters typed with xdotool at the
// end of a 100,000-line C file, once letters and once lines of ten keys, into the main window as
// start-up builds it (its event filter, its status bar and its command state) and into Geany, both
// on one Xvfb that this program starts. For each, the CPU time its process spent from the first key
// to a second after the last, measured the same way from the kernel's account of the process.
// Beside them, Returns typed in the middle of a 1,000-line and of a 100,000-line file, whose cost
// a Return should not grow with the lines below it.

#include "IdeBench.h"
#include "core/Path.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/shell/VindleWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int keyCount = 200;

// Letters only, or lines: a Return every tenth key, where each new line costs what the
// editor does when the number of lines changes.
std::string typedText(bool lines)
{
    std::string text;
    for (int i = 0; i < keyCount; ++i)
        text += lines && i % 10 == 9 ? '\n' : char('a' + i % 26);
    return text;
}

const char* kindOf(bool lines)
{
    return lines ? "lines" : "letters";
}

// The CPU time, in seconds, that every thread of the process has run so far.
double processCpuSeconds(pid_t pid)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double total = 0;
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns) {
            total += double(ns) / 1e9;
            found = true;
        }
    }
    if (found)
        return total;
    // Without the scheduler's statistics: the clock ticks of /proc/PID/stat.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            user = std::stoull(field);
        if (n == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

struct Child {
    pid_t pid = -1;
    int output = -1;
};

// Starts a program with an argument vector; its standard output goes to a pipe when asked,
// else with its errors to /dev/null.
std::optional<Child> spawn(const std::vector<std::string>& words, bool captureOutput,
    const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = extraEnvironment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnvironment)
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeEnds[2] = { -1, -1 };
    if (captureOutput && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    const int started
        = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput)
        close(pipeEnds[1]);
    if (started != 0) {
        if (captureOutput)
            close(pipeEnds[0]);
        return std::nullopt;
    }
    child.output = captureOutput ? pipeEnds[0] : -1;
    return child;
}

// Runs a program to its end; its standard output, or nothing when it failed.
std::optional<std::string> run(const std::vector<std::string>& words)
{
    const auto child = spawn(words, true);
    if (!child)
        return std::nullopt;
    std::string output;
    char chunk[256];
    for (ssize_t n; (n = read(child->output, chunk, sizeof chunk)) > 0;)
        output.append(chunk, std::size_t(n));
    close(child->output);
    int status = 0;
    waitpid(child->pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

bool isInstalled(const char* program)
{
    for (const char* folder : { "/usr/bin/", "/usr/local/bin/", "/bin/" })
        if (access((std::string(folder) + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The Xvfb this program starts, shared by both editors.
struct Display {
    pid_t pid = -1;
    std::string name;
};
Display display;

bool startDisplay()
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const std::string fd = std::to_string(ends[1]);
    // It ends by itself once its last client has gone: this program's own connections close
    // only as it exits, after main.
    std::vector<std::string> words = { "Xvfb", "-displayfd", fd, "-terminate", "-screen", "0",
        "1280x1024x24", "-nolisten", "tcp" };
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int started
        = posix_spawnp(&display.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (started != 0) {
        close(ends[0]);
        return false;
    }
    std::string number;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ends[0]);
    if (number.empty())
        return false;
    display.name = ":" + number;
    return true;
}

struct Workload {
    QTemporaryDir folder;
    QString path;

    Workload()
    {
        path = folder.path() + QStringLiteral("/big.c");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(hundredThousandLines());
    }
};

Workload& workload()
{
    static Workload instance;
    return instance;
}

// After the last key, each editor's time counts on for this long: what it does once the
// keys stop (Geany's symbol update, the status bar) is part of typing too.
constexpr int settleMilliseconds = 1000;

// Indexed by the kind of text: letters, lines.
double orvaneSeconds[2] = { -1, -1 };
double geanySeconds[2] = { -1, -1 };

// Runs the event loop, without spinning, for the time given.
void idleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The xdotool command that types the text: "type" drops a line feed and takes every word
// after it as text, so a text of lines is typed as keys, each line feed a Return.
std::vector<std::string> typingCommand(const std::string& text)
{
    if (text.find('\n') == std::string::npos)
        return { "xdotool", "type", "--delay", "12", text };
    std::vector<std::string> words { "xdotool", "key", "--delay", "12" };
    for (char c : text)
        words.push_back(c == '\n' ? std::string("Return") : std::string(1, c));
    return words;
}

// Types the text with xdotool into the focused window while the event loop runs; false when
// xdotool failed.
bool typeIntoOurWindow(const std::string& text)
{
    const auto child = spawn(typingCommand(text), false);
    if (!child)
        return false;
    QEventLoop loop;
    QTimer poll;
    int status = 0;
    bool ended = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (waitpid(child->pid, &status, WNOHANG) == child->pid) {
            ended = true;
            loop.quit();
        }
    });
    poll.start(50);
    loop.exec();
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TypingInTheMainWindow(benchmark::State& state)
{
    const bool lines = state.range(0) != 0;
    state.SetLabel(kindOf(lines));
    QTemporaryDir install;
    installUiDefinition(install.path());
    auto* application = static_cast<VindleApplication*>(qApp);
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application);
    if (!window) {
        state.SkipWithError("the main window did not come up");
        return;
    }
    window->show();
    (void)QTest::qWaitForWindowExposed(window);
    const Path file(workload().path);
    window->editFile(file);
    auto* editor = qobject_cast<CodeEdit*>(window->findEditor(file));
    if (!editor) {
        state.SkipWithError("the file did not open");
        return;
    }
    if (!run({ "xdotool", "windowfocus", std::to_string(window->winId()) })) {
        state.SkipWithError("xdotool could not focus the main window");
        return;
    }
    window->activateWindow();
    editor->setFocus();
    idleFor(300);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    idleFor(500);
    const int line = editor->buffer().lineCount() - 1;
    const QString before = editor->buffer().lineText(line);
    for (auto _ : state) {
        const double start = processCpuSeconds(getpid());
        if (!typeIntoOurWindow(typedText(lines))) {
            state.SkipWithError("xdotool could not type");
            return;
        }
        idleFor(settleMilliseconds);
        orvaneSeconds[lines] = processCpuSeconds(getpid()) - start;
        state.SetIterationTime(orvaneSeconds[lines]);
    }
    QStringList typed;
    for (int i = line; i < editor->buffer().lineCount(); ++i)
        typed << editor->buffer().lineText(i);
    if (typed.join('\n') != before + QString::fromStdString(typedText(lines)))
        state.SkipWithError("the keys did not all reach the editor");
    state.counters["cpu_s_per_200_keys"] = orvaneSeconds[lines];
    window->hide();
}
BENCHMARK(TypingInTheMainWindow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Returns typed in the middle of a file of that many lines: the lines below each one move
// down, which should cost what it costs in a short file.
constexpr int middleReturns = 100;

// A C file of that many lines that repeat four lines, so that the lines painted around the
// middle are the same whatever the length.
QByteArray sameLinesOfC(int count)
{
    static const char* const lines[] = { "// a comment\n", "static int value = 0x10;\n",
        "    if (a > 3) return b[a] + \"text\"[1]; // note\n", "}\n" };
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += lines[i % 4];
    return text;
}

// The main window with a file of that many lines open and the caret on its middle line.
struct MiddleOfAFile {
    QTemporaryDir folder;
    QTemporaryDir install;
    std::optional<StartUp> startUp;
    VindleWindow* window = nullptr;
    CodeEdit* editor = nullptr;
    QString error;

    explicit MiddleOfAFile(int count)
    {
        const QString path = folder.path() + QStringLiteral("/middle.c");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sameLinesOfC(count)) < 0) {
            error = QStringLiteral("the file could not be written");
            return;
        }
        file.close();
        installUiDefinition(install.path());
        startUp.emplace(QStringList { QStringLiteral("orvane") }, install.path());
        window = startUp->run(static_cast<VindleApplication*>(qApp));
        if (!window) {
            error = QStringLiteral("the main window did not come up");
            return;
        }
        window->show();
        (void)QTest::qWaitForWindowExposed(window);
        window->editFile(Path(path));
        editor = qobject_cast<CodeEdit*>(window->findEditor(Path(path)));
        if (!editor) {
            error = QStringLiteral("the file did not open");
            return;
        }
        if (!run({ "xdotool", "windowfocus", std::to_string(window->winId()) })) {
            error = QStringLiteral("xdotool could not focus the main window");
            return;
        }
        window->activateWindow();
        editor->setFocus();
        idleFor(300);
        editor->goToPosition(count / 2, 0);
        idleFor(500);
    }
    ~MiddleOfAFile()
    {
        if (window)
            window->hide();
    }
};

// The CPU time, in seconds, that the calling thread has run so far.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Typed by xdotool through the X server, as a user types them; the process's CPU time from
// the first key to a second after the last.
void ReturnsInTheMiddleOfAFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    MiddleOfAFile file(count);
    if (!file.error.isEmpty()) {
        state.SkipWithError(file.error.toStdString().c_str());
        return;
    }
    const int before = file.editor->buffer().lineCount();
    std::vector<std::string> keys { "xdotool", "key", "--delay", "12" };
    for (int i = 0; i < middleReturns; ++i)
        keys.push_back("Return");
    double seconds = -1;
    for (auto _ : state) {
        const double start = processCpuSeconds(getpid());
        const auto child = spawn(keys, false);
        if (!child) {
            state.SkipWithError("xdotool could not type");
            return;
        }
        QEventLoop loop;
        QTimer poll;
        int status = 0;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (waitpid(child->pid, &status, WNOHANG) == child->pid)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
        idleFor(settleMilliseconds);
        seconds = processCpuSeconds(getpid()) - start;
        state.SetIterationTime(seconds);
    }
    if (file.editor->buffer().lineCount() != before + middleReturns)
        state.SkipWithError("the Returns did not all reach the editor");
    state.counters["lines"] = count;
    state.counters["cpu_ms_per_return"] = seconds * 1000 / middleReturns;
}
BENCHMARK(ReturnsInTheMiddleOfAFile)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same Returns as key events sent to the editor, each followed by the painting and the
// rest it causes: only what the program does for a Return, without the X server's noise
// and the idle second, so the cost of the lines below shows.
void ReturnKeysInTheMiddleOfAFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    MiddleOfAFile file(count);
    if (!file.error.isEmpty()) {
        state.SkipWithError(file.error.toStdString().c_str());
        return;
    }
    const int before = file.editor->buffer().lineCount();
    int typed = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        QTest::keyClick(file.editor, Qt::Key_Return);
        QApplication::processEvents();
        state.SetIterationTime(threadCpuSeconds() - start);
        ++typed;
    }
    if (file.editor->buffer().lineCount() != before + typed)
        state.SkipWithError("the Returns did not all reach the editor");
    state.counters["lines"] = count;
}
BENCHMARK(ReturnKeysInTheMiddleOfAFile)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Waits until the process has used less than 3 ms of CPU in each of two quarter seconds in
// a row (a blinking caret costs a little), at most a minute: Geany opening the file.
void waitUntilIdle(pid_t pid)
{
    double last = processCpuSeconds(pid);
    int quiet = 0;
    for (int n = 0; n < 240 && quiet < 2; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const double now = processCpuSeconds(pid);
        quiet = now - last < 0.003 ? quiet + 1 : 0;
        last = now;
    }
}

void TypingInGeany(benchmark::State& state)
{
    const bool lines = state.range(0) != 0;
    state.SetLabel(kindOf(lines));
    if (!isInstalled("geany")) {
        state.SkipWithError("Geany is not installed (apt-get install geany): no peer to compare");
        return;
    }
    QTemporaryDir home;
    const std::string homePath = home.path().toStdString();
    const auto geany
        = spawn({ "geany", "--new-instance", "--no-session", "--no-plugins", "--no-terminal",
                    "--config=" + homePath + "/config", workload().path.toStdString() },
            false, { "HOME=" + homePath, "NO_AT_BRIDGE=1" });
    if (!geany) {
        state.SkipWithError("Geany did not start");
        return;
    }
    std::string window;
    for (int n = 0; n < 120 && window.empty(); ++n) {
        if (const auto found = run({ "xdotool", "search", "--onlyvisible", "--name", "big\\.c" }))
            window = found->substr(0, found->find('\n'));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (window.empty()) {
        kill(geany->pid, SIGKILL);
        waitpid(geany->pid, nullptr, 0);
        state.SkipWithError("Geany's window did not show");
        return;
    }
    (void)run({ "xdotool", "windowfocus", window });
    waitUntilIdle(geany->pid);
    (void)run({ "xdotool", "key", "ctrl+End" });
    waitUntilIdle(geany->pid);
    for (auto _ : state) {
        const double start = processCpuSeconds(geany->pid);
        if (!run(typingCommand(typedText(lines)))) {
            state.SkipWithError("xdotool could not type");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
        geanySeconds[lines] = processCpuSeconds(geany->pid) - start;
        state.SetIterationTime(geanySeconds[lines]);
    }
    // Geany marks a changed document's title with a star.
    const auto title = run({ "xdotool", "getwindowname", window });
    if (!title || title->find('*') == std::string::npos)
        state.SkipWithError("Geany's document did not change");
    state.counters["cpu_s_per_200_keys"] = geanySeconds[lines];
    // Asked to end, Geany would ask whether to save the document.
    kill(geany->pid, SIGKILL);
    waitpid(geany->pid, nullptr, 0);
}
BENCHMARK(TypingInGeany)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!isInstalled("Xvfb") || !isInstalled("xdotool")) {
        std::printf("typing_bench needs Xvfb and xdotool (apt-get install xvfb xdotool)\n");
        return 0;
    }
    if (!startDisplay()) {
        std::printf("typing_bench could not start Xvfb\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(display.name));
    qputenv("QT_QPA_PLATFORM", "xcb");
    IdeBenchEnvironment environment;
    int status = 0;
    {
        VindleApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            for (int lines = 0; lines < 2; ++lines)
                if (orvaneSeconds[lines] >= 0 && geanySeconds[lines] > 0)
                    std::printf("CPU for %d keys of %s: orvane %.3f s, Geany %.3f s, ratio %.2f\n",
                        keyCount, kindOf(lines), orvaneSeconds[lines], geanySeconds[lines],
                        orvaneSeconds[lines] / geanySeconds[lines]);
        }
    }
    return status;
}
