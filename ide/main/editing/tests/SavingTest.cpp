// Saving as a user does it: File > Save by its key in each kind of editor, Save All from
// its menu entry, the tab's menu.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace {

using Saving = EditingJourney;

TEST_F(Saving, CtrlSSavesTheActiveDocumentOfEachKindAndClearsItsMark)
{
    // The extra files are put in the work folder before the program starts, and each is then
    // opened in the editor for its kind.
    QFile bytes(work.filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write(QByteArray("\x01\x02\x03\x04", 4));
    bytes.close();
    QFile::copy(QStringLiteral(ORV_BUILD_DIR "/targets/MSP430F449.xml"),
        work.filePath(QStringLiteral("board.xml")));
    // QFile::copy() carries the permissions of the source over. The copy is made writable here so
    // that a read-only source does not turn the later Ctrl+S into a question.
    QFile::setPermissions(work.filePath(QStringLiteral("board.xml")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));

    // The code editor: typed text reaches the file, the title loses its mark.
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->goToPosition(0, 0);
    typeText(QStringLiteral("; typed"));
    press(Qt::Key_Return);
    ASSERT_TRUE(code->isModified());
    // The title is brought up to date by hand here and again after the save, so the check does not
    // depend on when the window would do it by itself.
    window->updateGUI(window);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("sum.s *")))
        << window->windowTitle().toStdString();
    ASSERT_TRUE(enabled("FileSave"));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(code->isModified());
    EXPECT_TRUE(readFile(source).startsWith("; typed\n")) << readFile(source).left(40).data();
    window->updateGUI(window);
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("*")))
        << window->windowTitle().toStdString();

    // The binary editor: a typed byte.
    window->editFile(Path(work.filePath(QStringLiteral("data.bin"))));
    auto* binary = qobject_cast<BinaryEdit*>(
        window->findEditor(Path(work.filePath(QStringLiteral("data.bin")))));
    ASSERT_NE(binary, nullptr);
    binary->setFocus();
    // Two hex digits make one byte: the file's first byte goes from 01 to ff.
    typeText(QStringLiteral("ff"));
    ASSERT_TRUE(binary->isModified());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(binary->isModified());
    EXPECT_EQ(readFile(work.filePath(QStringLiteral("data.bin"))).left(1), QByteArray("\xff", 1));

    // The memory-map editor: a deleted segment.
    const QString map = work.filePath(QStringLiteral("board.xml"));
    window->editFile(Path(map));
    auto* memory = qobject_cast<MemoryMapEdit*>(window->findEditor(Path(map)));
    ASSERT_NE(memory, nullptr);
    const QByteArray before = readFile(map);
    // The segment must be in the file to begin with, or its absence after the save would prove
    // nothing.
    ASSERT_TRUE(before.contains("name=\"INFO\"")) << before.left(400).data();
    QTreeWidgetItem* info = nullptr;
    // The iterator visits items at every depth of the tree, so the segment is found wherever it is
    // nested.
    for (QTreeWidgetItemIterator it(memory); *it; ++it)
        if ((*it)->text(0) == QLatin1String("INFO"))
            info = *it;
    ASSERT_NE(info, nullptr);
    memory->setFocus();
    memory->setCurrentItem(info);
    ASSERT_TRUE(fire("EditDelete"));
    ASSERT_TRUE(memory->isModified());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(memory->isModified());
    EXPECT_FALSE(readFile(map).contains("name=\"INFO\""));
    // None of the three saves may have asked the user anything.
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// A document whose write permissions were taken away meanwhile asks the read-only question
// on Ctrl+S for every user, the superuser too, and is not written when it is declined.
TEST_F(Saving, CtrlSOnADocumentWithoutWritePermissionAsksTheReadOnlyQuestion)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    const QByteArray before = readFile(source);
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->goToPosition(0, 0);
    typeText(QStringLiteral("; typed"));
    ASSERT_TRUE(code->isModified());
    // The permission is taken away only after the document was opened and changed, so the editor
    // meets the read-only file for the first time when it saves.
    ASSERT_TRUE(QFile::setPermissions(
        source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QStringList asked;
    CodeEditPromptHandlers handlers;
    // Records the caption and answers with the message's own escape button, which stands for the
    // user declining.
    handlers.message = [&asked](const CodeEditMessage& message) {
        asked << message.caption;
        return message.escapeButton;
    };
    setCodeEditPromptHandlers(handlers);
    ASSERT_TRUE(enabled("FileSave"));
    press(Qt::Key_S, Qt::ControlModifier);
    // The handler holds a reference to the local list asked, so it is taken out as soon as the key
    // press is done and before any assertion can leave the test.
    setCodeEditPromptHandlers({});
    EXPECT_EQ(asked, QStringList { QStringLiteral("Save of Read-Only File") });
    EXPECT_EQ(readFile(source), before);
    // Declining loses nothing: the file is as it was, and the typed text is still in the editor as
    // an unsaved change.
    EXPECT_TRUE(code->isModified());
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// One key press has to cover three things that are changed separately below: the solution through
// a project property, the document through typing, and the session by removing its file.
TEST_F(Saving, SaveAllWritesTheSolutionThenTheDocumentsThenTheSession)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    const QString session = work.filePath(QStringLiteral("Sum.hzs"));
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->goToPosition(0, 0);
    typeText(QStringLiteral("; more"));
    ProjectElement* project
        = ProjectSystem::findProject(theProjectSystem->root(), QStringLiteral("Sum"));
    ASSERT_NE(project, nullptr);
    project->setProperty(QStringLiteral("c_preprocessor_definitions"), QStringLiteral("SAVED"));
    ASSERT_TRUE(theProjectSystem->isSolutionModified());
    // With the old file gone, a session file found after the key press can only have been written
    // since.
    QFile::remove(session);

    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(readFile(solution()).contains("SAVED")) << readFile(solution()).data();
    EXPECT_FALSE(theProjectSystem->isSolutionModified());
    EXPECT_FALSE(code->isModified());
    EXPECT_TRUE(readFile(source).startsWith("; more"));
    EXPECT_TRUE(QFileInfo::exists(session));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(Saving, EverySaveKeepsTheBackupsTheSettingAsksFor)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    EnvironmentPropertyValue* depth = EnvironmentSettings::current()->editorBackupFileDepth;
    // Each case sets a depth, saves a number of times and lists the backups left. With depth 3 and
    // five saves, three files remain: the first is plain .bak, and the numbers start at 2. Depth 0
    // leaves none.
    const struct {
        int depth;
        int saves;
        QStringList kept;
    } cases[] = {
        { 0, 2, {} },
        { 3, 5, { "sum.s.bak", "sum.s.bak.2", "sum.s.bak.3" } },
        { 9, 10,
            { "sum.s.bak", "sum.s.bak.2", "sum.s.bak.3", "sum.s.bak.4", "sum.s.bak.5",
                "sum.s.bak.6", "sum.s.bak.7", "sum.s.bak.8", "sum.s.bak.9" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // Backups left by the case before would be counted in this one: the three files of depth 3
        // must not help to make up the nine of depth 9.
        for (const QString& old : QDir(work.path()).entryList({ QStringLiteral("sum.s.bak*") }))
            QFile::remove(work.filePath(old));
        depth->setValue(QString::number(c.depth));
        for (int i = 0; i < c.saves; ++i) {
            // Every save needs a fresh change, so that there is something to write and the check
            // of isModified() below means something.
            typeText(QStringLiteral("x"));
            press(Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(code->isModified());
        }
        QStringList kept = QDir(work.path()).entryList({ QStringLiteral("sum.s.bak*") });
        // Shorter names come first and names of equal length go by text, so sum.s.bak stands
        // before sum.s.bak.2, and a number with two digits would come after .9 and not after .1.
        std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        EXPECT_EQ(kept, c.kept);
    }
    // The setting belongs to the current environment settings and not to this test, so the last
    // case's depth of 9 must not stay in it.
    depth->setValue(QStringLiteral("1"));
    depth->remove();
}

TEST_F(Saving, AnInstallationDeviceFileOpensReadOnlyAndSavesOnlyAsACopy)
{
    ASSERT_NE(start(), nullptr);
    const QString installed = install.filePath(QStringLiteral("targets/MSP430F449.xml"));
    const QByteArray before = readFile(installed);
    ASSERT_FALSE(before.isEmpty());
    window->editFile(Path(installed));
    auto* memory = qobject_cast<MemoryMapEdit*>(window->findEditor(Path(installed)));
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(memory->isReadOnly());
    memory->setFocus();
    memory->setCurrentItem(memory->topLevelItem(0));
    // The command's result is left unchecked on purpose: whether it is refused or runs without
    // effect, what counts is that the document stays unmodified.
    fire("EditDelete");
    EXPECT_FALSE(memory->isModified());

    // Save As writes the copy where the user says; the installation's file stays as it was.
    const QString copy = work.filePath(QStringLiteral("MyBoard.xml"));
    CodeEditPromptHandlers handlers;
    // Stands in for the file dialog and names the copy as the place to save. It refers to the
    // local copy, so it is removed again before the test ends.
    handlers.saveFileName = [&](const CodeEditFileQuestion&) { return copy; };
    setCodeEditPromptHandlers(handlers);
    // A plain Save comes first, with the handler already in place: whatever it does for a
    // read-only document, the installed file must keep its bytes.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readFile(installed), before);
    ASSERT_TRUE(fire("FileSaveAs"));
    setCodeEditPromptHandlers({});
    EXPECT_EQ(readFile(installed), before);
    EXPECT_TRUE(readFile(copy).contains("MSP430F449"));
    // After Save As the editor stands for the copy: its path has changed, and it can be edited
    // although it was opened read-only.
    EXPECT_EQ(memory->path(), Path(copy));
    EXPECT_FALSE(memory->isReadOnly());
}

} // namespace

// Typing into the code editor turns Undo on by the time the event loop has turned once,
// with nothing calling for the command state but the editor's own reports.
TEST_F(Saving, TypingTurnsUndoOnOnceTheEventLoopTurns)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // Lets the events from opening the file run out first, so that Undo is seen off in a settled
    // state and its change below comes from the typing.
    QCoreApplication::processEvents();
    // The action's own state is read, as a menu or tool bar would show it, without asking the
    // window to work it out again.
    auto* undo = window->findChild<QAction*>(QStringLiteral("EditUndo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    QTest::keyClicks(code, QStringLiteral("; typed"));
    // A single pass of the event loop has to be enough. No updateGUI() is called here, unlike in
    // the Ctrl+S test, so the title and Undo must follow from what the editor reports.
    QCoreApplication::processEvents();
    EXPECT_TRUE(code->isModified());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("sum.s *")))
        << window->windowTitle().toStdString();
}
