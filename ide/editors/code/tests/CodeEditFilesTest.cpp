/*
 * Runs load, save, close and the save question on real files in a temporary folder, and compares
 * the bytes on disk with an external program instead of reading them back through the editor. The
 * fixture installs prompt handlers that take replies from lists a test fills beforehand, and that
 * log each question for the test to compare afterwards. Questions of the core library pass through
 * a separate handler, answered by a fixed yes or no. These handlers and the backup depth are
 * shared by the process, so the fixture puts them back after each test.
 */
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/DocumentFile.h"

#include "core/FileUtils.h"
#include "testsupport/Oracles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString dataFile(const char* name)
{
    // The macro must be a string literal, because it is joined to the slash at compile time.
    return QStringLiteral(ORV_TEST_DATA "/") + name;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // An ASSERT in a helper returns from the helper alone, so the calling test goes on after a
    // failure. The file is closed when the function ends.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool sameFiles(const QString& a, const QString& b)
{
    // cmp returns 0 just for equal contents; a missing file gives another code, so a true result
    // also proves that both files exist.
    return QProcess::execute(QStringLiteral("cmp"), { QStringLiteral("-s"), a, b }) == 0;
}

QStringList linesOf(const CodeEdit& editor)
{
    QStringList lines;
    for (int n = 0; n < editor.buffer().lineCount(); ++n)
        lines << editor.buffer().lineText(n);
    return lines;
}

// Qt Test types only ASCII; this is a key that types the euro sign.
void typeEuro(QWidget* widget)
{
    // The text argument carries the character. The events go straight to the widget, so it needs
    // no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, 0x20AC, Qt::NoModifier, QStringLiteral("\u20ac"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0x20AC, Qt::NoModifier, QStringLiteral("\u20ac"));
    QApplication::sendEvent(widget, &release);
}

// The core's overwrite question, answered Yes or No.
QTx::MessageBoxAnswer agree(const QTx::MessageBoxRequest&)
{
    return QTx::MessageBoxAnswer::Yes;
}

QTx::MessageBoxAnswer refuse(const QTx::MessageBoxRequest&)
{
    return QTx::MessageBoxAnswer::No;
}

// Answers the editor's questions from a script and notes each one.
class CodeEditFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ORV_REQUIRE_PROGRAM("cmp");
        CodeEditPromptHandlers handlers;
        handlers.message = [this](const CodeEditMessage& message) {
            // Caption and text are logged as one string, so a single comparison covers both.
            asked << message.caption + QLatin1Char('|') + message.text;
            buttons << message.buttons;
            // Replies are used from the front, one for each question. When the list is empty the
            // question's default button is returned.
            return answers.isEmpty() ? message.defaultButton : answers.takeFirst();
        };
        handlers.saveFileName = [this](const CodeEditFileQuestion& question) {
            fileQuestions << question.start;
            // An empty name stands for a cancelled file dialog, so a test that sets no name tests
            // cancelling.
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        };
        setCodeEditPromptHandlers(handlers);
        QTx::setMessageBoxHandler(agree);
        // Tests change the depth freely; TearDown sets this value again.
        savedDepth = backupDepth();
    }
    void TearDown() override
    {
        // The handlers hold a pointer to this fixture and must be gone before it is destroyed.
        setCodeEditPromptHandlers({});
        QTx::setMessageBoxHandler(nullptr);
        setBackupDepth(savedDepth);
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    QString copyOf(const char* fixture)
    {
        const QString path = at(QString::fromLatin1(fixture));
        // QFile::copy does not overwrite, and tests copy the same fixture repeatedly to start from
        // its original contents.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(dataFile(fixture), path));
        // The copy takes over the fixture's permissions, which may not allow writing.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QString expected(const QByteArray& bytes)
    {
        // The counter gives each expected file its own name, so several can exist within one test.
        const QString path = at(QStringLiteral("expected-%1").arg(++expectedCount));
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    QStringList asked;
    // One list of button labels for each question, in step with asked.
    QList<QStringList> buttons;
    // Button indexes for the coming questions, first one first.
    QList<int> answers;
    QStringList fileQuestions;
    QStringList fileAnswers;
    int savedDepth = 1;
    int expectedCount = 0;
};

} // namespace

TEST_F(CodeEditFiles, LoadTakesEveryLineEnd)
{
    CodeEdit editor;
    // Locked beforehand, so that the Modifiable state checked below must come from the load.
    editor.setModState(Edit::Locked, true);
    QSignalSpy finished(&editor, &CodeEdit::finished);
    ASSERT_TRUE(editor.load(Path(copyOf("mixed-ends.txt"))));
    EXPECT_EQ(linesOf(editor), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(editor.savedLineCount(), 3);
    // This is the size on disk with the original line ends. After the save below the text takes
    // five bytes: three letters and two line feeds, with none at the end.
    EXPECT_EQ(editor.savedFileSize(), 6);
    EXPECT_EQ(editor.modState(), Edit::Modifiable);
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(editor.hasFile());
    EXPECT_TRUE(editor.lastModified.isValid());
    EXPECT_GE(finished.size(), 1);
    EXPECT_TRUE(asked.isEmpty());

    // Saved unchanged, the line ends become line feeds.
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(sameFiles(at(QStringLiteral("mixed-ends.txt")), expected("a\nb\nc")));
}

TEST_F(CodeEditFiles, AnUnreadableFileKeepsThePreviousText)
{
    CodeEdit editor;
    editor.setLines({ "before" });
    QSignalSpy messages(&editor, &CodeEdit::message);
    const QString missing = at(QStringLiteral("missing.c"));
    // Two ways to fail: a name that does not exist, and a folder, which exists but can't be read
    // as a file.
    for (const QString& path : { missing, dir.path() }) {
        asked.clear();
        EXPECT_FALSE(editor.load(Path(path)));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], QStringLiteral("Warning|Can't open %1 for reading").arg(path));
        EXPECT_EQ(
            messages.last()[0].toString(), QStringLiteral("Can't open %1 for reading").arg(path));
        // The failed load has neither cleared the old text nor adopted the path.
        EXPECT_EQ(linesOf(editor), QStringList { "before" });
        EXPECT_FALSE(editor.hasFile());
    }
}

TEST_F(CodeEditFiles, FixturesSaveUnchangedAndLatinOneRefusesTheEuro)
{
    // One backup is kept, so each save must leave the previous bytes under backup number 1.
    setBackupDepth(1);
    for (const char* fixture : { "latin1.c", "utf8.c" }) {
        CodeEdit editor;
        const QString path = copyOf(fixture);
        ASSERT_TRUE(editor.load(Path(path)));
        ASSERT_TRUE(editor.save()) << fixture;
        // Loading and saving must bring back the same bytes in both encodings, so the editor has
        // to remember which one the file came in.
        EXPECT_TRUE(sameFiles(path, dataFile(fixture))) << fixture;
        EXPECT_TRUE(sameFiles(backupName(1, path), dataFile(fixture))) << fixture;
        EXPECT_EQ(editor.savedFileSize(), QFileInfo(path).size());
    }

    CodeEdit latin;
    const QString path = copyOf("latin1.c");
    ASSERT_TRUE(latin.load(Path(path)));
    latin.setCaretPosition({ 3, 0 });
    latin.show();
    // Latin-1 has no euro sign, so the text can't be written in the file's encoding. The save has
    // to refuse before it touches the file and leave the document modified.
    typeEuro(&latin);
    ASSERT_TRUE(latin.isModified());
    asked.clear();
    EXPECT_FALSE(latin.save());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Warning|")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("line 4"))) << asked[0].toStdString();
    EXPECT_TRUE(latin.isModified());
    EXPECT_TRUE(sameFiles(path, dataFile("latin1.c")));

    // Typed into the UTF-8 file, the same character is saved.
    CodeEdit utf;
    const QString utfPath = copyOf("utf8.c");
    ASSERT_TRUE(utf.load(Path(utfPath)));
    utf.show();
    typeEuro(&utf);
    ASSERT_TRUE(utf.save());
    QFile saved(utfPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The three bytes are the euro sign in UTF-8. It was typed at the start of the text, in front
    // of the comment that opens the file.
    EXPECT_TRUE(saved.readAll().startsWith("\xe2\x82\xac/*"));
}

TEST_F(CodeEditFiles, AFailedSaveLosesNothing)
{
    setBackupDepth(2);
    const QString main = at(QStringLiteral("main.c"));
    writeFile(main, "int x;\n");
    // Both backup slots are filled with distinct contents, so any shift shows which file moved
    // where.
    writeFile(backupName(1, main), "b1");
    writeFile(backupName(2, main), "b2");
    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(main)));
    editor.insertText({ 0, 0 }, QStringLiteral("// "), true);

    // Something put a folder where the file was.
    ASSERT_TRUE(QFile::rename(main, at(QStringLiteral("moved.c"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("main.c")));
    // The folder is not empty, so its removal or replacement by the save would show up as a lost
    // file.
    writeFile(main + QStringLiteral("/inside"), "kept");
    QSignalSpy saved(&editor, &CodeEdit::saved);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(asked, QStringList { QStringLiteral("Warning|Can't open %1 for writing").arg(main) });
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(QFileInfo(main).isDir());
    EXPECT_TRUE(sameFiles(main + QStringLiteral("/inside"), expected("kept")));
    // Backups must not rotate for a save that fails: both keep their contents and no third one
    // appears.
    EXPECT_TRUE(sameFiles(backupName(1, main), expected("b1")));
    EXPECT_TRUE(sameFiles(backupName(2, main), expected("b2")));
    EXPECT_FALSE(QFileInfo::exists(backupName(3, main)));

    // With the folder gone again the same document saves, and the backups move on.
    QDir(main).removeRecursively();
    ASSERT_TRUE(QFile::rename(at(QStringLiteral("moved.c")), main));
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    // Now the rotation happens once: the file that was on disk becomes backup 1, the old backup 1
    // becomes backup 2, and "b2" drops out at depth 2.
    EXPECT_TRUE(sameFiles(main, expected("// int x;\n")));
    EXPECT_TRUE(sameFiles(backupName(1, main), expected("int x;\n")));
    EXPECT_TRUE(sameFiles(backupName(2, main), expected("b1")));
}

TEST_F(CodeEditFiles, ModifiedFollowsLoadTypeUndoSaveRedo)
{
    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(copyOf("utf8.c"))));
    editor.show();
    EXPECT_FALSE(editor.isModified());
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_FALSE(editor.isModified());
    // The "x" is undone at this point, so the saved state is the one before it, and the redo below
    // moves away from it.
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    editor.redo();
    EXPECT_TRUE(editor.isModified());

    // Typing after a save is a step of its own: undoing it gives back the saved text.
    ASSERT_TRUE(editor.save());
    QTest::keyClicks(&editor, QStringLiteral("y"));
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_FALSE(editor.isModified());

    // Once the saved state is undone and a new edit drops it, nothing brings it back.
    editor.undo();
    // This undo takes back the "x", which the last save had written, so the document now lies
    // before its saved state.
    EXPECT_TRUE(editor.isModified());
    // A new edit discards the steps that could be redone, and the saved state was among them.
    QTest::keyClicks(&editor, QStringLiteral("z"));
    EXPECT_TRUE(editor.isModified());
    // Also when a new step takes the memory of the dropped one, as it often does.
    for (int n = 0; n < 4; ++n) {
        editor.insertText({ 0, 0 }, QStringLiteral("w"), true);
        EXPECT_TRUE(editor.isModified()) << n;
    }
    // Going back to the loaded text is no return to the saved one: the file on disk contains the
    // "x".
    editor.undoAll();
    EXPECT_TRUE(editor.isModified());
}

TEST_F(CodeEditFiles, SaveAsAsksForANameAndAdoptsIt)
{
    CodeEdit editor;
    editor.setLines({ "untitled" });
    editor.insertText({ 0, 0 }, QStringLiteral("an "), true);

    // Cancelled: nothing written, still modified.
    EXPECT_FALSE(editor.save());
    // An untitled document offers no starting name.
    EXPECT_EQ(fileQuestions, QStringList { QString() });
    EXPECT_TRUE(editor.isModified());

    const QString target = at(QStringLiteral("named.c"));
    fileAnswers << target;
    QSignalSpy renamed(&editor, &CodeEdit::renamed);
    QSignalSpy saved(&editor, &CodeEdit::saved);
    // With no file to write to, save asks for a name, writes there and adopts it. Both signals
    // must come exactly once.
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(editor.path().toString(), target);
    EXPECT_TRUE(editor.hasFile());
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(sameFiles(target, expected("an untitled")));

    // Saving in place asks nothing; saveAs starts at the file.
    asked.clear();
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(asked.isEmpty());
    // A save in place must not report a rename, so the count stays at one.
    EXPECT_EQ(renamed.size(), 1);
    fileAnswers << QString();
    EXPECT_FALSE(editor.saveAs());
    EXPECT_EQ(fileQuestions.last(), target);

    // Under another name an existing file is replaced only when the user agrees.
    const QString existing = at(QStringLiteral("existing.c"));
    writeFile(existing, "keep");
    QTx::setMessageBoxHandler(refuse);
    // Refusing must leave both the other file and the document's own path as they were.
    EXPECT_FALSE(editor.saveTo(Path(existing)));
    EXPECT_TRUE(sameFiles(existing, expected("keep")));
    EXPECT_EQ(editor.path().toString(), target);
    QTx::setMessageBoxHandler(agree);
    EXPECT_TRUE(editor.saveTo(Path(existing)));
    EXPECT_TRUE(sameFiles(existing, expected("an untitled")));
    EXPECT_EQ(editor.path().toString(), existing);
    EXPECT_EQ(renamed.size(), 2);
}

TEST_F(CodeEditFiles, AWidgetCloseAsksAboutUnsavedChangesOnce)
{
    // A tab group's close button closes its page as a plain widget; the edits must not be lost
    // without the question, and close(bool) must not ask twice.
    struct Case {
        bool throughEdit;
        int button;
        bool closed;
    };
    // Button 2 cancels and keeps the window open, button 1 closes without saving. Both are tried
    // through each of the two ways to close.
    const Case cases[]
        = { { false, 2, false }, { false, 1, true }, { true, 2, false }, { true, 1, true } };
    for (const Case& c : cases) {
        const QString path = copyOf("utf8.c");
        CodeEdit editor;
        ASSERT_TRUE(editor.load(Path(path)));
        editor.show();
        editor.insertText({ 0, 0 }, QStringLiteral("x"), true);
        asked.clear();
        answers = { c.button };
        // CodeEdit's own close hides the one of QWidget, so the base version has to be named to
        // take the route of a plain widget close.
        const bool closed = c.throughEdit ? editor.close(false) : editor.QWidget::close();
        EXPECT_EQ(closed, c.closed) << c.throughEdit << c.button;
        EXPECT_EQ(editor.isVisible(), !c.closed) << c.throughEdit << c.button;
        EXPECT_EQ(asked.size(), 1) << c.throughEdit << c.button;
        // Holds for all four cases, since neither button saves.
        EXPECT_TRUE(editor.isModified());
    }
}

TEST_F(CodeEditFiles, QuerySaveAnswers)
{
    struct Case {
        int button;
        int answer;
        bool savedAfter;
    };
    // Saving gives 1, discarding 0 and cancelling -1, so a caller can tell "go on without saving"
    // from "stop".
    const Case cases[] = { { 0, 1, true }, { 1, 0, false }, { 2, -1, false } };
    for (const Case& c : cases) {
        const QString path = copyOf("utf8.c");
        CodeEdit editor;
        ASSERT_TRUE(editor.load(Path(path)));
        asked.clear();
        // An unmodified document returns 1 without a question, the same result as after a
        // successful save.
        EXPECT_EQ(editor.querySave(), 1);
        EXPECT_TRUE(asked.isEmpty());
        editor.insertText({ 0, 0 }, QStringLiteral("x"), true);
        answers = { c.button };
        buttons.clear();
        EXPECT_EQ(editor.querySave(), c.answer) << c.button;
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(
            asked[0], QStringLiteral("Save|Do you want to save the changes made to %1?").arg(path));
        EXPECT_EQ(buttons[0].size(), 3);
        EXPECT_EQ(!editor.isModified(), c.savedAfter) << c.button;
    }
}

TEST_F(CodeEditFiles, CloseStaysWhenTheQuestionIsCancelled)
{
    // Allocated on the heap because a successful close(true) deletes the editor; the QPointer
    // becomes null when that happens.
    auto* editor = new CodeEdit;
    QPointer<CodeEdit> alive(editor);
    editor->setLines({ "x" });
    editor->insertText({ 0, 0 }, QStringLiteral("y"), true);
    editor->show();
    answers = { 2 };
    EXPECT_FALSE(editor->close(true));
    EXPECT_TRUE(editor->isVisible());
    answers = { 1 };
    EXPECT_TRUE(editor->close(true));
    // The deletion is posted, not done inside close. No event loop runs in the test, so the
    // pending delete events have to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(CodeEditFiles, SaveAndCloseDeletesTheEditorOnlyAfterASave)
{
    auto* editor = new CodeEdit;
    QPointer<CodeEdit> alive(editor);
    editor->setLines({ "x" });
    // No file name is scripted, so the name question counts as cancelled and the save fails.
    EXPECT_FALSE(editor->saveAndClose());
    // Sent after the failure too, so that a deletion wrongly posted would take effect and be
    // noticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An ASSERT, because the lines below use the editor again.
    ASSERT_FALSE(alive.isNull());
    fileAnswers << at(QStringLiteral("closed.c"));
    EXPECT_TRUE(editor->saveAndClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// A file the real user may not write: as root every file is writable, so the real user
// becomes nobody for the test while the effective user stays root.
class RealUserNobody {
public:
    RealUserNobody()
    {
        // Sets the real user and keeps the effective one. A permission check made with access()
        // goes by the real user, so the file can look protected while the process keeps its
        // rights.
        if (::getuid() == 0)
            active_ = ::setreuid(65534, 0) == 0;
    }
    ~RealUserNobody()
    {
        // Changed back only if the switch succeeded; the effective user is still root, which is
        // what permits it.
        if (active_)
            ::setreuid(0, 0);
    }
    // A copy would restore the user a second time, and possibly too early.
    RealUserNobody(const RealUserNobody&) = delete;
    RealUserNobody& operator=(const RealUserNobody&) = delete;

private:
    bool active_ = false;
};

TEST_F(CodeEditFiles, WriteProtectedFilePrompts)
{
    // A temporary folder is normally open to its owner alone; the other users need to read and
    // enter it here.
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
    const QString path = at(QStringLiteral("protected.c"));
    writeFile(path, "old");
    const QString other = at(QStringLiteral("other.c"));
    // Read permission for everyone and write permission for no one.
    const auto protect = [&] { QFile::setPermissions(path, QFile::Permissions(0x4444)); };
    RealUserNobody nobody;
    protect();
    // If the user switch did not happen, root can still write the file, and the questions tested
    // here would not come up.
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "no user to whom the file is write-protected";

    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(path)));
    EXPECT_EQ(editor.modState(), Edit::ReadOnly);
    // The load has set the document read-only. Lifting that in the editor allows an edit while the
    // file on disk stays protected.
    editor.setModState(Edit::Modifiable, true);
    editor.insertText({ 0, 0 }, QStringLiteral("new "), true);

    // Cancel.
    answers = { 2 };
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
        QStringLiteral("Save of Read-Only File|The file ") + path
            + QStringLiteral(" cannot be saved because it is write-protected.\n\nYou can either "
                             "save the file in a different location, or you can attempt to "
                             "remove the write-protection and overwrite the file in its "
                             "current location"));
    EXPECT_EQ(buttons[0],
        (QStringList {
            QStringLiteral("Save &As"), QStringLiteral("&Overwrite"), QStringLiteral("&Cancel") }));
    EXPECT_TRUE(sameFiles(path, expected("old")));

    // Save As onto the protected file itself is refused with its own question; then
    // another name.
    asked.clear();
    // The first 0 chooses Save As and the second dismisses the notice about the read-only target.
    // The file answers follow the same path: the protected file is turned down, then the other
    // name is accepted.
    answers = { 0, 0 };
    fileAnswers << path << other;
    EXPECT_TRUE(editor.save());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1],
        QStringLiteral("protected.c read-only|") + path
            + QStringLiteral("\n\nThis file exists and is read-only. Please use a different "
                             "filename.\n"));
    EXPECT_EQ(editor.path().toString(), other);
    EXPECT_TRUE(sameFiles(other, expected("new old")));
    // Saving elsewhere leaves the protected original alone.
    EXPECT_TRUE(sameFiles(path, expected("old")));

    // Overwrite lifts the protection, when the user owns the file, and saves in place.
    if (::getuid() != ::geteuid()) {
        // The effective user created the file, so it belongs to root; it is handed to the real
        // user so that the ownership condition holds.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), ::getuid(), ::getgid()), 0);
    }
    // A fresh editor is needed, since the first one now belongs to the other file.
    CodeEdit owner;
    ASSERT_TRUE(owner.load(Path(path)));
    owner.setModState(Edit::Modifiable, true);
    owner.insertText({ 0, 0 }, QStringLiteral("mine "), true);
    asked.clear();
    // Button 1 is Overwrite, and no further question may follow it.
    answers = { 1 };
    EXPECT_TRUE(owner.save());
    EXPECT_EQ(asked.size(), 1);
    // "mine old" shows that the cancelled save and the Save As before it had not altered this
    // file.
    EXPECT_TRUE(sameFiles(path, expected("mine old")));
    EXPECT_FALSE(owner.isModified());
}
