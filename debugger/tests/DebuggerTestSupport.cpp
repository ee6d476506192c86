/*
 * Gives the debugger tests surroundings that need neither hardware nor a display: one Qt
 * application, a simulated processor that acts on a few special words, a main window that records
 * requests, and fixture programs built with the assembler and linker. A test fills the monitor's
 * memory, starts it, and follows the run through hooks and counters while the event loop gets
 * regular turns. Built executables are cached for the whole process, and a linked module can be
 * wrapped as a load file.
 */
#include "DebuggerTestSupport.h"

#include "objfmt/ZelkObject.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>

// A GUI application, so that the tests that draw file-type pixmaps can run in the same
// process after the ones that run an event loop.
QCoreApplication& testApplication()
{
    // Qt goes on referring to argc and argv for as long as the application lives, so they must be
    // static rather than locals.
    static int argc = 1;
    static char name[] = "debugger_tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* application = []() -> QCoreApplication* {
        if (QCoreApplication::instance())
            return nullptr;
        // The platform plugin is chosen when the application is constructed, so the variable has
        // to be set first. A choice already in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return application ? *application : *QCoreApplication::instance();
}

// ---- TestMonitor

TestMonitor::TestMonitor()
    : SimulatedHMonitor(nullptr, "Test Monitor", false)
{
}

// The hook runs before the base class starts the run, so it can still change memory or registers
// for it.
void TestMonitor::go()
{
    ++runs;
    if (onGo)
        onGo();
    SimulatedHMonitor::go();
}

void TestMonitor::serviceInterrupts()
{
    // True at counts 63, 127 and so on. The hook comes before processEvents, so events it posts
    // can be handled in the same pass.
    if (executed % 64 == 63) {
        if (onYield)
            onYield();
        QCoreApplication::processEvents();
    }
}

void TestMonitor::executeInstruction()
{
    ++executed;
    const uint32_t pc = registers.pc();
    const uint16_t word = memory.readUint16(pc);
    switch (word) {
    case 0x3FFF:
        stop();
        return;
    // The program counter moves past the word while the datum keeps its address: at 0xF000 the
    // datum is 0xF000 and the counter becomes 0xF002.
    case 0x0001:
        builtinPending = true;
        builtinDatum = pc;
        registers.setPC(pc + 2);
        stop();
        return;
    case 0x0002:
        memory.writeUint16(controlWord, memory.readUint16(pc + 2));
        registers.setPC(pc + 4);
        stop();
        return;
    // Nothing stops here, so a loop closed by this word runs until something else stops the
    // monitor.
    case 0x0003:
        registers.setPC(loopStart);
        return;
    default:
        registers.setPC(pc + 2);
    }
}

// Reports a fault once: the flag is cleared by the call that sees it, and further calls return
// null until another 0x0001 runs. The datum pointer may be null.
const char* TestMonitor::hitBuiltinBreakpointName(uint32_t* datum)
{
    if (!builtinPending)
        return nullptr;
    builtinPending = false;
    if (datum)
        *datum = builtinDatum;
    return "Test fault";
}

// ---- TestMainWindow

TestMainWindow::TestMainWindow(TargetInterface* target)
    : connected(target)
{
    DebuggerMainWindow::setInstance(this);
}

TestMainWindow::~TestMainWindow()
{
    // A window that has registered itself in the meantime stays registered.
    if (DebuggerMainWindow::instance() == this)
        DebuggerMainWindow::setInstance(nullptr);
}

void TestMainWindow::serviceTargetIO(
    TargetMemoryInterface*, TargetMemoryInterface*, int code, uint32_t)
{
    requests.push_back(code);
}

// ---- TestDebugger

int TestDebugger::pollTimerInterval() const
{
    return pollTimer->isActive() ? pollTimer->interval() : -1;
}

// ---- Tools

std::string buildExecutable(const QString& dir, const char* sourceName, std::string& failure,
    const QStringList& assemblerOptions, const QStringList& linkerPlaces)
{
    const QString bin = QStringLiteral(ORV_BIN_DIR);
    const QString has = bin + QStringLiteral("/has");
    const QString ostrel = bin + QStringLiteral("/ostrel");
    if (!QFileInfo(has).isExecutable() || !QFileInfo(ostrel).isExecutable()) {
        failure = "has or ostrel not built";
        return std::string();
    }
    const QString source = QStringLiteral(ORV_TEST_DATA "/") + QString::fromLatin1(sourceName);
    const QString object = dir + QStringLiteral("/program.hzo");
    const QString executable = dir + QStringLiteral("/program.hzx");
    auto run = [&failure](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        // A successful run leaves failure as it was, so callers must judge by the returned path
        // and not by this text.
        failure = (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).toStdString()
            + ": " + process.readAllStandardError().toStdString();
        return false;
    };
    if (!run(has,
            QStringList { QStringLiteral("-g") } + assemblerOptions
                + QStringList { source, QStringLiteral("-o"), object }))
        return std::string();
    // Given places replace both defaults, so a caller that moves one section has to name the other
    // too if it wants it placed.
    const QStringList places = linkerPlaces.isEmpty()
        ? QStringList { QStringLiteral("-TCODE=f000"), QStringLiteral("-TUDATA0=0200") }
        : linkerPlaces;
    if (!run(ostrel,
            QStringList { QStringLiteral("-g"), object } + places
                + QStringList { QStringLiteral("-emain"), QStringLiteral("-o"), executable }))
        return std::string();
    return executable.toStdString();
}

std::string linkedFixture(const char* sourceName, const char* copyName, std::string& failure,
    const QStringList& assemblerOptions, const QStringList& linkerPlaces)
{
    struct Built {
        std::unique_ptr<QTemporaryDir> dir;
        std::string path;
        std::string failure;
    };
    static std::map<std::string, Built> built;
    // The options are not part of the key: a second call with the same two names gets the first
    // build, whatever options it passes.
    Built& entry = built[std::string(sourceName) + "/" + copyName];
    // The directory doubles as the mark that a build was tried, so a failed one is not repeated
    // and its message is returned each time. Each entry needs its own directory because the output
    // file names are fixed.
    if (!entry.dir) {
        entry.dir = std::make_unique<QTemporaryDir>();
        entry.path = buildExecutable(
            entry.dir->path(), sourceName, entry.failure, assemblerOptions, linkerPlaces);
    }
    failure = entry.failure;
    return entry.path;
}

// ---- LinkedModuleLoadFile

bool LinkedModuleLoadFile::readSections()
{
    if (!withCode)
        return true;
    for (auto& [name, section] : zelkModule->sections) {
        if (!section || !name || name->str() != "CODE")
            continue;
        section->computeExtent();
        // The bytes live in a member because the section below is handed a pointer to them.
        code.resize(section->size());
        section->fillImage(code.data());
        sectionLists.addSection(std::make_unique<StandardLoadFileSection>(
            "CODE", uint32_t(section->lowestAddress), uint32_t(code.size()), code.data()));
    }
    return true;
}
