// The session file of the open solution, written and read by the real main window.

#include "ShellTestSupport.h"

#include "core/ProjectSystem.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/Edit.h"
#include "ide/services/SessionObject.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/VindleHost.h"
#include "testsupport/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A registered window that keeps one attribute in the session.
struct Participant : SessionObject {
    void saveSession(QDomDocument&, QDomElement& element) override
    {
        element.setAttribute(QStringLiteral("note"), note);
    }
    void loadSession(const QDomDocument&, const QDomElement& element) override
    {
        ++loads;
        restored = element.isNull() ? QStringLiteral("(none)") : element.attribute("note");
    }
    QString note = QStringLiteral("kept");
    QString restored;
    int loads = 0;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CodeEdit* codeEditorOf(VindleWindow& window, const QString& fileName)
{
    for (QWidget* editor : window.collectEditors())
        if (auto* code = qobject_cast<CodeEdit*>(editor))
            if (QFileInfo(code->path().toString()).fileName() == fileName)
                return code;
    return nullptr;
}

} // namespace

TEST(Session, ClosingTheSolutionKeepsItsSessionAndOpeningItRestoresIt)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    Participant participant;
    window->registerSessionObject(QStringLiteral("Notes"), &participant);
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    // No session yet: nobody is asked to restore anything.
    EXPECT_EQ(participant.loads, 0);
    const QString source = QFileInfo(solution).dir().filePath(QStringLiteral("sum.s"));
    window->openTextFile(Path(source), false, Edit::Modifiable);
    CodeEdit* editor = codeEditorOf(*window, QStringLiteral("sum.s"));
    ASSERT_NE(editor, nullptr);
    editor->goToPosition(3, 2);

    ASSERT_TRUE(window->closeSolution());
    const QString sessionFile = QFileInfo(solution).dir().filePath(QStringLiteral("Sum.hzs"));
    const QByteArray text = readFile(sessionFile);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Orvane_for_MSP430_Session_File>")) << text.constData();
    EXPECT_TRUE(text.contains("note=\"kept\"")) << text.constData();
    EXPECT_TRUE(text.contains("sum.s")) << text.constData();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(codeEditorOf(*window, QStringLiteral("sum.s")), nullptr);

    participant.note.clear();
    window->openSolution(solution);
    EXPECT_EQ(participant.loads, 1);
    EXPECT_EQ(participant.restored, QStringLiteral("kept"));
    editor = codeEditorOf(*window, QStringLiteral("sum.s"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->caret().line, 3);
    EXPECT_EQ(editor->caret().column, 2);
    window->unregisterSessionObject(QStringLiteral("Notes"));
    window->closeSolution();
}

TEST(Session, ASessionThatCannotBeWrittenOffersRetryIgnoreAndCancel)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    // A folder where the session file belongs cannot be written over.
    const QString sessionFile = QFileInfo(solution).dir().filePath(QStringLiteral("Sum.hzs"));
    ASSERT_TRUE(QDir().mkpath(sessionFile));
    fixture.questions.clear();
    fixture.answers = { QMessageBox::Retry, QMessageBox::Ignore };
    EXPECT_FALSE(window->saveSession());
    const QString asked = QStringLiteral("Cannot save session file: Cannot open ") + sessionFile
        + QStringLiteral(" for writing");
    EXPECT_EQ(fixture.questions, (QStringList { asked, asked }));

    fixture.answers = { QMessageBox::Cancel };
    EXPECT_THROW(window->saveSession(), VindleCancelException);
    // Cancel in the exit check keeps the solution open.
    fixture.answers = { QMessageBox::Cancel };
    EXPECT_THROW(window->closeSolution(), VindleCancelException);
    EXPECT_TRUE(theProjectSystem->hasSolution());
    QDir(sessionFile).removeRecursively();
    EXPECT_TRUE(window->closeSolution());
}

TEST(Session, RowsNamingAPipeADeviceOrAGoneFileAreSkippedWithALineInTheOutputWindow)
{
    ShellFixture fixture;
    OutputWindow output;
    auto* log = new BuildLog;
    output.addPane(QStringLiteral("&Build Log"), log);
    registerGuiObject(&output, QStringLiteral("OutputWindow"));
    registerGuiObject(log, QStringLiteral("BuildLog"));
    auto window = fixture.makeWindow();
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    const QDir folder = QFileInfo(solution).dir();
    // A pipe kept the IDE at its splash screen for ever; the device filled its memory.
    const QString pipe = folder.filePath(QStringLiteral("pipe.s"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString gone = folder.filePath(QStringLiteral("gone.s"));
    const QString source = folder.filePath(QStringLiteral("sum.s"));
    QByteArray rows;
    for (const QString& path : { pipe, QStringLiteral("/dev/zero"), gone, source })
        rows += "<SessionOpenFile useTextEdit=\"1\" path=\"" + path.toUtf8() + "\"/>";
    QFile session(folder.filePath(QStringLiteral("Sum.hzs")));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.write("<session><Files>" + rows + "</Files></session>");
    session.close();

    window->openSolution(solution);
    QStringList opened;
    for (QWidget* editor : window->collectEditors())
        if (auto* code = qobject_cast<CodeEdit*>(editor))
            opened << code->path().toString();
    EXPECT_EQ(opened, QStringList { source });
    QStringList lines;
    for (BuildLogItem* item : log->items())
        lines << item->messageText();
    EXPECT_EQ(lines,
        (QStringList { pipe + QStringLiteral(" was not reopened: it is not a regular file"),
            QStringLiteral("/dev/zero was not reopened: it is not a regular file"),
            gone + QStringLiteral(" was not reopened: it no longer exists") }));
    window->closeSolution();
}

// A project that brings its session file as a link (to a file of the user's, say), a second
// hard link or a device: closing the solution leaves it and what it names alone, with a
// line in the Output window and no question.
TEST(Session, ASessionFileThatIsALinkOrANodeIsLeftAloneWithALineInTheOutputWindow)
{
    ShellFixture fixture;
    OutputWindow output;
    auto* log = new BuildLog;
    output.addPane(QStringLiteral("&Build Log"), log);
    registerGuiObject(&output, QStringLiteral("OutputWindow"));
    registerGuiObject(log, QStringLiteral("BuildLog"));
    auto window = fixture.makeWindow();
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    const QDir folder = QFileInfo(solution).dir();
    const QString sessionFile = folder.filePath(QStringLiteral("Sum.hzs"));
    const QString victim = folder.filePath(QStringLiteral("bashrc"));
    const QByteArray precious = "export PATH=/usr/bin\n";
    const QString node = folder.filePath(QStringLiteral("null"));
    const bool madeNode
        = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        std::function<bool()> plant;
        const char* cause;
    };
    const std::vector<Case> cases {
        { [&] { return QFile::link(victim, sessionFile); },
            "it is a symbolic link, which is left alone" },
        { [&] {
             return ::link(QFile::encodeName(victim).constData(),
                        QFile::encodeName(sessionFile).constData())
                 == 0;
         },
            "it has another hard link, which is left alone" },
        { [&] {
             return madeNode
                 && ::link(QFile::encodeName(node).constData(),
                        QFile::encodeName(sessionFile).constData())
                 == 0;
         },
            "it is a device, FIFO or socket, not a regular file" },
    };
    for (const Case& c : cases) {
        QFile::remove(sessionFile);
        QFile kept(victim);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(precious);
        kept.close();
        if (!c.plant())
            continue;
        window->openSolution(solution);
        log->clear();
        fixture.questions.clear();
        ASSERT_TRUE(window->closeSolution());
        EXPECT_EQ(readFile(victim), precious) << c.cause;
        EXPECT_EQ(fixture.questions, QStringList()) << c.cause;
        QStringList lines;
        for (BuildLogItem* item : log->items())
            lines << item->messageText();
        EXPECT_EQ(lines,
            QStringList { QStringLiteral("Cannot save session file %1: %2")
                              .arg(sessionFile, QString::fromLatin1(c.cause)) });
    }
    EXPECT_TRUE(!madeNode || QFileInfo(node).exists());
}

TEST(Session, ASessionFileThatIsAPipeOrNestedTooDeeplyRestoresNothingAndReturns)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    Participant participant;
    window->registerSessionObject(QStringLiteral("Notes"), &participant);
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    const QString sessionFile = QFileInfo(solution).dir().filePath(QStringLiteral("Sum.hzs"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(sessionFile).constData(), 0600), 0);
    window->openSolution(solution);
    EXPECT_EQ(participant.loads, 0);
    window->closeSolution();

    QFile::remove(sessionFile);
    QByteArray deep = "<session><Notes note=\"deep\"/>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    QFile file(sessionFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deep);
    file.close();
    // Saving on the way out would replace the file; it is read first.
    window->openSolution(solution);
    EXPECT_EQ(participant.loads, 0);
    window->unregisterSessionObject(QStringLiteral("Notes"));
    window->closeSolution();
}

TEST(Session, ASessionSaveOnAFullDiskNamesTheCauseAndKeepsTheOldFile)
{
    testsupport::SmallDisk disk(96 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    Participant participant;
    participant.note = QString(200 * 1024, u'n');
    window->registerSessionObject(QStringLiteral("Notes"), &participant);
    const QString solution = QString::fromStdString(disk.path()) + QStringLiteral("/Sum.hzp");
    ASSERT_TRUE(QFile::copy(fixture.exampleCopy(QStringLiteral("Sum.hzp")), solution));
    const QString sessionFile = QString::fromStdString(disk.path()) + QStringLiteral("/Sum.hzs");
    QFile old(sessionFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<session/>");
    old.close();
    window->openSolution(solution);
    fixture.questions.clear();
    fixture.answers = { QMessageBox::Ignore };
    EXPECT_FALSE(window->saveSession());
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Cannot save session file: Cannot save ") + sessionFile
            + QStringLiteral(": No space left on device") });
    EXPECT_EQ(readFile(sessionFile), "<session/>");
    window->unregisterSessionObject(QStringLiteral("Notes"));
    participant.note.clear();
    fixture.answers = { QMessageBox::Ignore };
    window->closeSolution();
}

TEST(Session, ASolutionSaveOnAFullDiskIsToldInAMessageBoxNamingTheCause)
{
    testsupport::SmallDisk disk(96 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    const QString solution = QString::fromStdString(disk.path()) + QStringLiteral("/Sum.hzp");
    ASSERT_TRUE(QFile::copy(fixture.exampleCopy(QStringLiteral("Sum.hzp")), solution));
    const QByteArray old = readFile(solution);
    window->openSolution(solution);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    theProjectSystem->root()->setProperty(QStringLiteral("notes"), QString(200 * 1024, u'n'));
    theProjectSystem->root()->setModified(true);
    fixture.questions.clear();
    EXPECT_FALSE(window->saveSolution());
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Save Solution: Can't save ") + solution
            + QStringLiteral(": No space left on device") });
    EXPECT_EQ(readFile(solution), old);
    theProjectSystem->root()->removeProperty(QStringLiteral("notes"));
    theProjectSystem->root()->setModified(false);
    fixture.answers = { QMessageBox::Ignore, QMessageBox::No };
    window->closeSolution();
}
