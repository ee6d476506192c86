// A debug start of the example on the simulator: downloaded, verified, started; load
// avoidance; a verify that finds differences; and the inputs of a load file.

#include "TargetTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleLabel.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "testsupport/Oracles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using ProgramLoad = TargetWindowFixture;

// The example stores its sum in this word, and the tests expect 55 there, which is 1 + 2 + ... +
// 10. mspdebugWord spells the same address in its command and its pattern, so all three must
// change together.
constexpr uint32_t totalAddress = 0x200;

// The word mspdebug's simulator leaves at the address after running the example's hex file
// far enough for the sum to be stored; -1 when it cannot be read.
int mspdebugWord(const QString& folder, const QString& executable)
{
    QProcess hex;
    hex.setWorkingDirectory(folder);
    // mspdebug is given a hex file, so the executable is converted first. The output name "sum"
    // yields sum.hex in the working folder, the name the prog command below uses.
    hex.start(QStringLiteral(ORV_BIN_DIR "/hex"), { "-Fhex", "-o", "sum", executable });
    // waitForFinished is also false when the program could not be started, so a missing tool ends
    // here too.
    if (!hex.waitForFinished(30000) || hex.exitCode() != 0)
        return -1;
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start("mspdebug", { "-n", "sim", "prog sum.hex", "reset", "step 40", "md 0x200 2" });
    if (!p.waitForFinished(30000))
        return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Matches the start of the memory dump row for 0x200 and captures its first two bytes.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("00200: ([0-9a-f]{2}) ([0-9a-f]{2})")).match(out);
    if (!m.hasMatch())
        return -1;
    // The low byte comes first in memory: "37 00" gives 0x37 | 0, which is 55. Real words lie
    // between 0 and 65535, so -1 cannot be mistaken for one.
    return m.captured(1).toInt(nullptr, 16) | (m.captured(2).toInt(nullptr, 16) << 8);
}

TEST_F(ProgramLoad, ADebugStartDownloadsVerifiesAndRunsTheExample)
{
    std::string failure;
    // An empty path means the build failed, and failure then carries the text shown by the
    // assertion.
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    ASSERT_FALSE(sim.connectedName().isEmpty());
    EXPECT_EQ(w.targetPane()->text(), " " + sim.connectedName() + " on Sim ");

    // Set up before the click, because the stop has to be waiting when the program begins to run.
    stopWhenRunning(sim, 400);
    w.debugStartActiveClicked();
    EXPECT_EQ(sim.downloads, 1);
    // The program may already have stopped, but the debug session stays open until stopDebugging.
    EXPECT_NE(w.ideState(), VindleWindow::Idle);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_NE(w.programStart(), 0u);
    EXPECT_EQ(w.lastLoaded(), Path(executable));
    // Read from the simulator's own memory, so the value shows that the downloaded program really
    // ran.
    const int ours = sim.dataMemoryInterface()->readUint16(totalAddress);
    EXPECT_EQ(ours, 55);
    // The debugger notices the stop on its next poll and the IDE shows it stopped.
    QElapsedTimer waited;
    waited.start();
    // The poll needs the event loop, so events are processed here until the state changes. The
    // limit of three seconds turns a missed stop into a failed check and not a hang.
    while (w.ideState() != VindleWindow::Stopped && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(w.ideState(), VindleWindow::Stopped);

    ORV_REQUIRE_PROGRAM("mspdebug");
    // The same executable on an independent simulator must leave the same word.
    EXPECT_EQ(ours, mspdebugWord(scratch.path(), executable));
    w.stopDebugging();
    // The simulator is a local object, so the window has to let go of it before the test returns.
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, LoadAvoidanceDownloadsOnlyWhatChanged)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    setSetting("Environment/Build/Build Before Debug", "Yes");
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);

    // One complete debug session. stopWhenRunning is called afresh for each start, and the session
    // is ended so that the next click begins a new one.
    const auto start = [&w, &sim] {
        stopWhenRunning(sim);
        w.debugStartActiveClicked();
        w.stopDebugging();
    };
    // Without the setting every start downloads.
    start();
    start();
    EXPECT_EQ(sim.downloads, 2);

    // The setting is defined with the value "No" before it is set to "Yes".
    defineTargetSetting("Target/Enable Load Avoidance", "No");
    setSetting("Target/Enable Load Avoidance", "Yes");
    // Connecting again clears the remembered load, so the first start below downloads and the
    // second finds nothing new: 2 + 1 = 3.
    w.connectTargetInterface(&sim, true);
    start();
    start();
    EXPECT_EQ(sim.downloads, 3);

    QFile touched(executable);
    // setFileTime works only on an open file, and ReadWrite opens it without truncating it.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    const QDateTime before = QFileInfo(executable).lastModified();
    // Only the modification time moves, by five seconds, and the contents stay as they were. That
    // alone brings one more download; the second start finds the new time already loaded, so the
    // count is 4.
    ASSERT_TRUE(touched.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    start();
    start();
    EXPECT_EQ(sim.downloads, 4);

    // Connecting again forgets the last load.
    w.connectTargetInterface(&sim, true);
    start();
    // The file has not changed since the last start, so the fifth download is due to the
    // reconnection alone.
    EXPECT_EQ(sim.downloads, 5);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, AVerifyThatFindsDifferencesIsReportedAndNotRemembered)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    // Makes the simulator's memory differ from the file after a download, so that the verify has
    // something to find.
    sim.dropByte = true;
    w.connectTargetInterface(&sim, true);

    // Declines the offer to compare the differences after the failed verify.
    answers = { QMessageBox::No };
    stopWhenRunning(sim);
    w.debugStartActiveClicked();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(),
        "Verify Failed: Verifier has found errors.<p>Do you want to compare the differences?");
    // The failed load is not the last load: load avoidance would download it again.
    EXPECT_TRUE(w.lastLoaded().isEmpty());
    w.stopDebugging();

    // The memory still differs; asked to, the verify shows the differences.
    sim.dropByte = false;
    // Switching dropByte off does not repair what was already downloaded. The list of questions
    // accumulates, so it is cleared to count only the next verify's.
    questions.clear();
    w.debugVerifyActiveClicked();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(dialogs, QStringList { "VerifyDiffDialog" });
    stopWhenRunning(sim);
    // A new download with dropByte off writes the whole program, which is why the verify after it
    // finds no errors.
    w.debugStartActiveClicked();
    w.stopDebugging();
    questions.clear();
    w.debugVerifyActiveClicked();
    EXPECT_EQ(questions, QStringList { "Verify Complete: Verifier has found no errors." });
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, ARawBinaryAsksForItsLoadAddressInCNotation)
{
    const QString file = scratchPath("prog.bin");
    QFile bin(file);
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write("\x01\x02\x03\x04", 4);
    bin.close();
    MSP430OrvaneWindow& w = window();
    // Three spellings of one address: 0x1100 is 4352, and the leading zero makes 010400 octal,
    // 4096 + 256 = 4352. Read as decimal, the last would give 10400.
    for (const char* answer : { "0x1100", "4352", "010400" }) {
        textAnswers = { QString::fromLatin1(answer) };
        LoadFileInterface* f = w.loadFileFor(Path(file), "bin", nullptr);
        ASSERT_NE(f, nullptr);
        // front() on an empty list is undefined, so the test stops here if no section was made.
        ASSERT_FALSE(f->sections().list().empty());
        EXPECT_EQ(f->sections().list().front()->address(), 4352u) << answer;
    }
    // One question for each load: an address given earlier is not reused for the same file.
    EXPECT_EQ(textQuestions.size(), 3);
    EXPECT_EQ(textQuestions.first(), "Specify Load Address: Enter program load address:");
}

TEST_F(ProgramLoad, BadLoadInputsGiveTheirMessages)
{
    const QString file = scratchPath("prog.bin");
    QFile bin(file);
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write("\x01\x02", 2);
    bin.close();
    MSP430OrvaneWindow& w = window();
    // Turns the outcome into a string so that each case is one comparison. "(loaded)" stands for a
    // load that raised nothing and matches none of the expected messages.
    const auto message = [&w](const QString& path, const char* type) -> std::string {
        try {
            w.loadFileFor(Path(path), type, nullptr);
        } catch (const HException& e) {
            return e.message;
        }
        return "(loaded)";
    };
    textAnswers = { QString() };
    EXPECT_EQ(message(file, "bin"), "No load address specified");
    // The first refusal leaves nothing behind that would let a second attempt through.
    EXPECT_EQ(message(file, "bin"), "No load address specified");
    // The type is a known one here, so the missing file is what fails.
    EXPECT_EQ(message(scratchPath("missing.hex"), "ihex"),
        (scratchPath("missing.hex") + " does not exist.").toStdString());
    // The file exists, so only the type can be at fault. An empty type and an unknown one give the
    // same message, which names the file and not the type.
    EXPECT_EQ(message(file, ""), ("Cannot load unknown load file type " + file).toStdString());
    EXPECT_EQ(
        message(file, "nonsense"), ("Cannot load unknown load file type " + file).toStdString());
}

TEST_F(ProgramLoad, TheProcessorQuestionNamesBothProcessors)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    ProjectElement* project = ProjectSystem::findProject(theProjectSystem->root(), "Sum");
    ASSERT_NE(project, nullptr);
    // Changed after connecting, so the simulator keeps its earlier device and the two disagree.
    ProjectSystem::setElementProperty(project, "Target", "Common", "MSP430F1611");
    // The simulator took the project's device when it connected; the project now names
    // another.
    ASSERT_FALSE(sim.connectedName().isEmpty());
    // The question is asked only about a mismatch, so this confirms the precondition before the
    // answers are tried.
    ASSERT_FALSE(sim.isCompatibleProcessor("MSP430F1611"));
    answers = { QMessageBox::No };
    // The answer becomes the result: No gives false, and Yes below gives true, with the mismatch
    // unchanged.
    EXPECT_FALSE(w.checkTargetProcessor(project));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(),
        "Orvane: The target processor defined in the project (MSP430F1611) is not the\nsame as "
        "the processor attached to the target interface ("
            + sim.connectedName() + ").\n\nDo you want to continue and download anyway?");
    answers = { QMessageBox::Yes };
    EXPECT_TRUE(w.checkTargetProcessor(project));
    w.connectTargetInterface(nullptr, true);
}

} // namespace

namespace {

// The target window's own download and verify of a chosen file.
TEST_F(ProgramLoad, TheTargetWindowDownloadsAndVerifiesAChosenFile)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    QStringList captions;
    // Replaces the file dialog: records the caption and filter of each request and always picks
    // the built executable.
    setFileChooser([&](const FileChooserRequest& request) {
        captions.append(request.caption + " | " + request.filter);
        return executable;
    });
    // The executables come first among the load-file types.
    stopWhenRunning(sim);
    // Index 0 selects the first load-file type, hzx, as the captions below confirm.
    w.targetWindow()->downloadLoadFile(0);
    EXPECT_EQ(sim.downloads, 1);
    // The memory still holds the file just downloaded, so the verify reports no errors.
    w.targetWindow()->verifyLoadFile(0);
    EXPECT_EQ(captions,
        (QStringList { "Select hzx file to download | hzx (*.hzx)",
            "Select hzx file to verify | hzx (*.hzx)" }));
    EXPECT_EQ(questions, QStringList { "Verify Complete: Verifier has found no errors." });
    // The chooser refers to this test's local variables, so it must be removed before they go out
    // of scope.
    setFileChooser({});
    w.connectTargetInterface(nullptr, true);
}

} // namespace

namespace {

TEST_F(ProgramLoad, RunningWithoutDebuggingDownloadsAndLeavesTheIdeIdle)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    stopWhenRunning(sim);
    w.debugExecuteActiveClicked();
    EXPECT_EQ(sim.downloads, 1);
    // Unlike a debug start, which leaves a session open, this run ends with the IDE idle, so no
    // stopDebugging is needed.
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    // The sum in memory shows that the program ran and was not merely downloaded.
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(totalAddress), 55);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, BuildAndRunBuildsTheActiveProjectThenRunsIt)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    // buildExample has already made the output. Removing it means that the file can exist later
    // only if buildAndRun built it again.
    ASSERT_TRUE(QFile::remove(executable));
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    stopWhenRunning(sim);
    // Builds, downloads and runs in one call, so the stop is set up beforehand, as for a plain
    // run.
    EXPECT_TRUE(w.buildAndRun());
    EXPECT_TRUE(QFileInfo::exists(executable));
    EXPECT_EQ(sim.downloads, 1);
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(totalAddress), 55);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, AnAttachNeitherResetsNorDownloads)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    w.debugAttachActiveClicked();
    EXPECT_EQ(sim.downloads, 0);
    // Nothing was loaded, so there is no last load for load avoidance to compare with.
    EXPECT_TRUE(w.lastLoaded().isEmpty());
    // An attach opens a debug session even without a download, so it has to be stopped before the
    // target is disconnected.
    EXPECT_NE(w.ideState(), VindleWindow::Idle);
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

TEST_F(ProgramLoad, ADebugStartWithoutAnOutputSaysSo)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    try {
        // With no project there is no output to load, so the call must throw. The line after it is
        // reached only if it does not.
        w.loadExecutable(nullptr, true, true);
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "No executable to load");
    }
    // The failure comes before any session begins, so the IDE is still idle and only the target
    // needs disconnecting.
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    w.connectTargetInterface(nullptr, true);
}

} // namespace
