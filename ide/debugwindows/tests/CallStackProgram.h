#pragma once

#include "core/Path.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/ZelkSectionDownload.h"
#include "target/simulator/MSP430Monitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <string>

// Assembles and links a fixture of tests/data with has -g and ostrel -g (code at 0xF000,
// .bss at 0x0200, entry main) into dir; the executable's path, or empty with the tools'
// output in failure.
inline QString linkTestProgram(const QString& dir, const char* source, std::string& failure)
{
    const QString bin = QStringLiteral(ORV_BIN_DIR);
    const QString object = dir + QStringLiteral("/program.hzo");
    const QString executable = dir + QStringLiteral("/program.hzx");
    auto run = [&failure](const QString& program, const QStringList& arguments) {
        if (!QFileInfo(program).isExecutable()) {
            failure = program.toStdString() + " is not built";
            return false;
        }
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        failure = program.toStdString() + ": " + process.readAllStandardError().toStdString();
        return false;
    };
    if (!run(bin + QStringLiteral("/has"),
            { QStringLiteral("-g"), QStringLiteral(ORV_TEST_DATA "/") + QString::fromLatin1(source),
                QStringLiteral("-o"), object }))
        return QString();
    if (!run(bin + QStringLiteral("/ostrel"),
            { QStringLiteral("-g"), object, QStringLiteral("-TCODE=f000"),
                QStringLiteral("-TUDATA0=0200"), QStringLiteral("-emain"), QStringLiteral("-o"),
                executable }))
        return QString();
    return executable;
}

// Downloads the program into the simulator, hands it to the debugger and runs it from
// entry until it stops at stopAddress; false when it did not stop there within 5 s.
inline bool runProgramTo(MSP430Monitor& simulator, SymbolicDebuggerInterface& debugger,
    const QString& executable, LoadFileInterface& loadFile, uint32_t entry, uint32_t stopAddress)
{
    if (ZelkModule* module = loadFile.module()) {
        for (auto& [name, section] : module->sections)
            if (section && name && name->str() == "CODE")
                downloadSections(simulator, *section);
    }
    debugger.programLoaded(Path(executable), &loadFile);
    BreakpointDescription atStop;
    atStop.address = stopAddress;
    if (!simulator.addBreakpoint(&atStop))
        return false;
    int stops = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &debugger, &SymbolicDebuggerInterface::onBreakpoint, [&stops] { ++stops; });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&debugger] { debugger.stop(); });
    watchdog.start(5000);
    debugger.start(entry, 0);
    QElapsedTimer clock;
    clock.start();
    while (stops == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    watchdog.stop();
    QObject::disconnect(counting);
    simulator.removeBreakpoint(&atStop);
    return stops == 1 && simulator.registerInterface()->pc() == stopAddress;
}
