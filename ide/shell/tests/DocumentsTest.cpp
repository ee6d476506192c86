// Documents on the real main window: file kinds, opening one editor per file, the recent
// list, locating and navigating, reloading, saving and printing, with real files in a
// temporary folder and every question answered through the hooks.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/project/ProjectWindow.h"
#include "ide/shell/FileKinds.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/PageSetupDialog.h"
#include "ide/widgets/PrintInterface.h"
#include "ide/widgets/PrintPreviewDialog.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"
#include "script/ScriptSystem.h"
#include "testsupport/Oracles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <typeinfo>

namespace {

// Records the scripts the IDE hands it.
class RecordingScripts : public ScriptSystem {
public:
    // Runs nothing and reports success. An empty list therefore proves that no script was handed
    // over, and an entry shows the exact text that was.
    bool run(const QString& text, bool) override
    {
        texts.append(text);
        return true;
    }
    bool isRunning() const override { return false; }
    bool stopRequested() const override { return false; }
    void requestStop() override { }
    QStringList texts;
};

// The real main window, shown and active, with files in a folder of its own.
class Documents : public ::testing::Test {
protected:
    // Replaces the fixture's makeWindow() for these tests. The script system and the prompt
    // handlers are installed before the window exists, so nothing it does can reach a real prompt,
    // and the bookmarks window is registered before makeConnections(), which looks for tool
    // windows to wire.
    void SetUp() override
    {
        ScriptSystem::setInstance(&scripts);
        CodeEditPromptHandlers handlers;
        // The lambda holds this and reads editorAnswer at each question, so a test can change the
        // answer between two closes without installing the handlers again.
        handlers.message = [this](const CodeEditMessage& message) {
            editorQuestions.append(message.caption + QStringLiteral(": ") + message.text);
            return editorAnswer;
        };
        setCodeEditPromptHandlers(handlers);
        window = std::make_unique<VindleWindow>();
        bookmarks = new BookmarksWindow(window.get());
        registerGuiObject(bookmarks, QStringLiteral("BookmarksWindow"));
        window->makeConnections();
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    // The window goes first, while the hooks are still in place for whatever it asks on its way
    // out. The hooks are global and hold references into the test, so they are emptied afterwards
    // and do not reach the next one.
    void TearDown() override
    {
        window.reset();
        setModalDialogRunner({});
        setCodeEditPromptHandlers({});
        VindleWindow::setTabMenuRunner({});
        ScriptSystem::setInstance(nullptr);
    }

    // Creates or overwrites a file in the temporary folder and returns its full path. Without
    // bytes the file is empty. The name may contain folders, but these must exist already, since
    // QFile does not create them.
    QString file(const QString& name, const QByteArray& bytes = QByteArray())
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // The file written again with a modification time a minute later than the last touch's,
    // so that two touches within one second still differ to a check that reads whole seconds.
    void touch(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        // Written through first: bytes flushed at the close would set the time again.
        out.flush();
        // Counts over the whole test: the first touch dates the file 60 seconds ahead, the second
        // 120, so each one is newer than the last even when they run in the same second.
        touches += 1;
        out.setFileTime(
            QDateTime::currentDateTime().addSecs(60 * touches), QFileDevice::FileModificationTime);
    }

    // Opens as text whatever the kind of the file. The result is null when the open is refused and
    // also when another sort of editor comes back, because the cast then fails.
    VindleCodeEdit* openText(const QString& path)
    {
        return dynamic_cast<VindleCodeEdit*>(
            window->openTextFile(Path(path), true, Edit::Modifiable));
    }

    int documentCount() const { return int(window->documents().size()); }

    ShellFixture fixture;
    // Never reset within a test, which keeps the times set by touch() rising.
    int touches = 0;
    QTemporaryDir folder;
    RecordingScripts scripts;
    // Holds what the editors' own message handler was asked; questions of the main window are
    // collected in fixture.questions or by setShellAnswer() instead.
    QStringList editorQuestions;
    // When an editor asks about unsaved changes, the tests below answer 2 to keep it open and 1 to
    // close it without saving.
    int editorAnswer = 0;
    std::unique_ptr<VindleWindow> window;
    // Owned by the window as its child, so it is valid only as long as the window of SetUp()
    // lives.
    BookmarksWindow* bookmarks = nullptr;
};

// The kinds as the window registers them.
struct KindCase {
    const char* extension;
    const char* description;
    bool binary;
    // A set of bits, of which the default actions are a part in every row: js has 0x14 but does
    // 0x04 by default, bin has 0x05 but does 0x01.
    quint32 capabilities;
    quint32 defaults;
    // Whether the kind itself adds to the recent files. False for bin only, and even there
    // openFile() adds the file, as the opening test shows.
    bool recent;
};

// GoogleTest finds this overload through the namespace of KindCase, so it has to stay beside the
// type. A failing row is then named by its extension, such as "js", instead of by its bytes.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.extension;
}

// Every row of the table runs as a test of its own, with its own window from SetUp().
class FileKinds : public Documents, public ::testing::WithParamInterface<KindCase> { };

TEST_P(FileKinds, AreRegisteredWithTheirDescriptionsAndActions)
{
    const KindCase& c = GetParam();
    // value() gives a null pointer for an extension that was not registered, hence the assertion
    // before the kind is used.
    FileType* kind = window->fileTypeMap().value(QString::fromLatin1(c.extension));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->description(), QString::fromUtf8(c.description));
    EXPECT_EQ(kind->binary(), c.binary);
    EXPECT_EQ(kind->capabilities(), c.capabilities);
    EXPECT_EQ(kind->defaultActions(), c.defaults);
    EXPECT_EQ(kind->addsToRecentFiles(), c.recent);
    // The window is a handler by inheritance. The cast turns its pointer into one to that base, so
    // both sides compare as the same type and address.
    EXPECT_EQ(kind->handler(), static_cast<FileTypeHandler*>(window.get()));
}

INSTANTIATE_TEST_SUITE_P(Table, FileKinds,
    ::testing::Values(KindCase { "hzp", "Orvane Project File", false, 0x08, 0x08, true },
        KindCase { "htm", "HTML File", false, 0x04, 0x04, true },
        KindCase { "html", "HTML File", false, 0x04, 0x04, true },
        KindCase { "pdf", "PDF File", false, 0x01, 0x01, true },
        KindCase { "js", "JavaScript File", false, 0x14, 0x04, true },
        KindCase { "bin", "Binary File", true, 0x05, 0x01, false },
        KindCase { "xml", "XML File", false, 0x04, 0x04, true },
        KindCase { "c", "C source file", false, 0x04, 0x04, true },
        KindCase { "h", "C include file", false, 0x04, 0x04, true },
        KindCase { "s", "Assembly source file", false, 0x04, 0x04, true },
        KindCase { "asm", "Assembly source file", false, 0x04, 0x04, true },
        KindCase { "inc", "Assembly include file", false, 0x04, 0x04, true },
        KindCase { "s43", "Assembly source file", false, 0x04, 0x04, true }));

// Goes through the routes that openFile() can take. Null does not always mean failure: a solution
// is loaded into the project system and leaves no editor to return.
TEST_F(Documents, OpeningFollowsTheKind)
{
    // A solution is loaded, not edited.
    EXPECT_EQ(window->openFile(
                  Path(fixture.exampleCopy(QStringLiteral("Sum.hzp"))), true, Edit::Modifiable),
        nullptr);
    // The null above would fit a failed open too; the loaded solution is what shows that it
    // worked.
    EXPECT_TRUE(theProjectSystem->hasSolution());

    // A script is edited, not run.
    const QString script = file(QStringLiteral("run.js"), "var x = 1;\n");
    // Edit is not a QObject type that qobject_cast accepts, so the pointer is first cast across to
    // QWidget. A null result passes through both casts and fails the comparison.
    EXPECT_NE(qobject_cast<VindleCodeEdit*>(
                  dynamic_cast<QWidget*>(window->openFile(Path(script), true, Edit::Modifiable))),
        nullptr);
    EXPECT_TRUE(scripts.texts.isEmpty());

    // A binary file goes to the binary editor and into the recent files, although its kind
    // leaves them alone.
    const QString binary = file(QStringLiteral("data.bin"), QByteArray("\x01\x02", 2));
    EXPECT_NE(qobject_cast<BinaryEdit*>(
                  dynamic_cast<QWidget*>(window->openFile(Path(binary), true, Edit::Modifiable))),
        nullptr);
    // The newest entry stands first. value(0) gives an empty string for an empty list, so a
    // missing entry fails the check without an invalid access.
    EXPECT_EQ(fixture.settings().recentFiles->toStringList().value(0), binary);

    // A file of no kind opens as text, coloured by its language.
    const QString source = file(QStringLiteral("main.cpp"), "int main() { }\n");
    // The map has no kind for cpp, so the content decides that the file opens as text, and the
    // language is chosen from the extension afterwards.
    EXPECT_EQ(window->fileTypeMap().find(Path(source)), nullptr);
    auto* code = qobject_cast<VindleCodeEdit*>(
        dynamic_cast<QWidget*>(window->openFile(Path(source), true, Edit::Modifiable)));
    ASSERT_NE(code, nullptr);
    // Compares pointers, so it relies on there being one shared parser object for each language.
    EXPECT_EQ(code->parser(), VindleCodeEdit::parserForLanguage(QStringLiteral("&C/C++")));
}

TEST_F(Documents, APathPropertysOpenButtonOpensTheFileInAnEditor)
{
    const QString path = file(QStringLiteral("notes.s"), "; notes\n");
    // The button reaches the main window through the global host. If another host were installed,
    // the click would open the file somewhere else and the checks below would tell nothing.
    ASSERT_EQ(vindleHost(), static_cast<VindleHost*>(window.get()));
    PathEditPropertyAcceptor editor(false, true, QString(), QString(), window.get(), nullptr);
    editor.lineEdit()->setText(path);
    ASSERT_NE(editor.openButton(), nullptr);
    QTest::mouseClick(editor.openButton(), Qt::LeftButton);
    EXPECT_EQ(documentCount(), 1);
    EXPECT_NE(window->findEditor(Path(path)), nullptr);
}

// The viewer as the main window reaches it: by the names of its invokable methods.
class FakePdfViewer : public FakeDocument {
    Q_OBJECT

public:
    explicit FakePdfViewer(QWidget* parent)
        : FakeDocument(QStringLiteral("viewer"), VindleDocument::PDFViewer, parent)
    {
    }
    // Q_INVOKABLE enters the method in the meta-object, so it can be called by name through a
    // plain QObject pointer.
    Q_INVOKABLE void load(const QString& file) { loaded.append(file); }

    QStringList loaded;
};

TEST_F(Documents, APdfFileIsViewedOnceAndIsNoDocumentToReturn)
{
    int made = 0;
    // The factory counts its calls in a local variable held by reference, which is why it has to
    // be removed again before the test ends.
    ShellServices::registerDocumentFactory(VindleDocument::PDFViewer, [&made](QWidget* parent) {
        ++made;
        return new FakePdfViewer(parent);
    });
    const QString pdf = file(QStringLiteral("manual.pdf"), "%PDF-1.4\n");
    EXPECT_EQ(window->openFile(Path(pdf), true, Edit::Modifiable), nullptr);
    EXPECT_EQ(window->openFile(Path(pdf), true, Edit::Modifiable), nullptr);
    // Both opens returned null, as a viewer is no editor; the count shows that the second open
    // reused the first viewer.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(window->fileTypeMap()
                     .value(QStringLiteral("pdf"))
                     ->view(Path(folder.filePath(QStringLiteral("missing.pdf"))), nullptr));
    // An empty function takes the factory out, so that no later test calls it with the reference
    // to the ended local.
    ShellServices::registerDocumentFactory(VindleDocument::PDFViewer, {});
}

TEST_F(Documents, HtmAndHtmlHaveKindsOfTheirOwnAndTheAssemblyFilterListsS43First)
{
    FileType* htm = window->fileTypeMap().value(QStringLiteral("htm"));
    FileType* html = window->fileTypeMap().value(QStringLiteral("html"));
    // Both pointers are checked before typeid looks through them, because typeid of a dereferenced
    // null pointer throws.
    ASSERT_TRUE(htm && html);
    EXPECT_NE(htm, html);
    // FileType is polymorphic, so typeid gives the class of the object itself. The two kinds are
    // separate objects of the same class.
    EXPECT_EQ(typeid(*htm), typeid(HtmlFileType));
    EXPECT_EQ(typeid(*html), typeid(HtmlFileType));
    // Of the two only .htm is coloured; solution and session files are coloured and checked
    // as XML, and only the solution has a kind.
    EXPECT_EQ(VindleCodeEdit::parserForFile(QStringLiteral("html")), nullptr);
    // All four extensions below must give this very parser object, while html, checked above,
    // gives none.
    CodeEditParser* xml = VindleCodeEdit::parserForLanguage(QStringLiteral("&XML and HTML"));
    ASSERT_NE(xml, nullptr);
    for (const char* extension : { "htm", "hzp", "hzs", "xml" }) {
        EXPECT_EQ(VindleCodeEdit::parserForFile(QString::fromLatin1(extension)), xml) << extension;
        EXPECT_NE(VindleCodeEdit::syntaxCheckerForFile(QString::fromLatin1(extension)), nullptr)
            << extension;
    }
    EXPECT_EQ(window->fileTypeMap().value(QStringLiteral("hzs")), nullptr);
    EXPECT_EQ(VindleCodeEdit::parserForFile(QStringLiteral("s43")),
        VindleCodeEdit::parserForLanguage(QStringLiteral("&Assembly Language")));

    const auto& filters = window->openFileDialog()->filters();
    // last() on an empty list is an error in Qt, so the list is checked first. The assembly filter
    // is expected at the end, and the selected filter is a different one.
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.last().first, QStringLiteral("*.s43;*.asm;*.s;*.inc"));
    EXPECT_EQ(filters.last().second, QStringLiteral("Assembly Code Files"));
    EXPECT_EQ(window->openFileDialog()->selectedFilter(), QStringLiteral("*.c;*.h"));
}

// Calls the handler functions directly, as a kind would. False means that the window did not
// handle the request. The file x.c is never created, so the answer comes from the kind and not
// from the content.
TEST_F(Documents, LoadAndRunAnswerOnlyForTheirKinds)
{
    const Path path(folder.filePath(QStringLiteral("x.c")));
    FileType* c = window->fileTypeMap().value(QStringLiteral("c"));
    EXPECT_FALSE(window->onFileLoad(c, path, nullptr));
    EXPECT_FALSE(window->onFileRun(c, path, nullptr));
    EXPECT_FALSE(window->onFileBuild(c, path, nullptr));
}

TEST_F(Documents, AnEmptyFileIsTextAndANonAsciiByteAsksHowToOpen)
{
    const QString empty = file(QStringLiteral("empty"));
    // With no byte in it that speaks against text, an empty file counts as plain text and opens
    // without a question.
    EXPECT_TRUE(VindleWindow::isPlainTextFile(Path(empty)));
    EXPECT_NE(qobject_cast<VindleCodeEdit*>(
                  dynamic_cast<QWidget*>(window->openFile(Path(empty), true, Edit::Modifiable))),
        nullptr);

    // The byte 0xE9 lies above 0x7F and so outside ASCII. The name has no extension, so no kind
    // decides how to open the file and its content is looked at.
    const QString latin = file(QStringLiteral("caf"), "caf\xe9\n");
    QList<ShellQuestion> asked;
    // Captured by reference, so that the same handler first cancels and later answers Yes.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    setShellAnswer([&](const ShellQuestion& question) {
        asked.append(question);
        return answer;
    });
    EXPECT_EQ(window->openFile(Path(latin), true, Edit::Modifiable), nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().caption, QStringLiteral("Open File"));
    EXPECT_EQ(asked.front().text,
        QStringLiteral("The file ") + latin
            + QStringLiteral(" does not appear to be plain ASCII.  How would you like to open "
                             "this file?"));
    EXPECT_EQ(asked.front().buttonTexts,
        (QStringList {
            QStringLiteral("As &Binary"), QStringLiteral("As &Text"), QStringLiteral("&Cancel") }));
    EXPECT_EQ(asked.front().buttons.last(), QMessageBox::Cancel);
    // The one document is the empty file from above; cancelling has added none.
    EXPECT_EQ(documentCount(), 1);

    // Yes is the button labelled "As Binary", the first of the three.
    answer = QMessageBox::Yes;
    EXPECT_NE(qobject_cast<BinaryEdit*>(
                  dynamic_cast<QWidget*>(window->openFile(Path(latin), true, Edit::Modifiable))),
        nullptr);
}

TEST_F(Documents, APipeOrADeviceIsRefusedWithAMessageInsteadOfBeingReadForEver)
{
    // A pipe kept the IDE waiting for a writer; /dev/zero was read until memory ran out.
    const QString pipe = folder.filePath(QStringLiteral("pipe.s"));
    // Opening a pipe for reading normally blocks until a writer comes, so the window has to look
    // at the type of the file before it opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : { pipe, QStringLiteral("/dev/zero") }) {
        editorQuestions.clear();
        EXPECT_EQ(window->openFile(Path(path), true, Edit::Modifiable), nullptr);
        EXPECT_EQ(window->openTextFile(Path(path), true, Edit::Modifiable), nullptr);
        // Two equal entries, one from openFile() and one from openTextFile(): the check holds on
        // both ways in. The list is cleared for each path, so the counts do not add up.
        EXPECT_EQ(editorQuestions,
            QStringList(2,
                QStringLiteral("Warning: Can't open %1 for reading: it is not a regular file")
                    .arg(path)));
    }
    EXPECT_EQ(documentCount(), 0);
}

TEST_F(Documents, AFileAboveTheTextLimitIsOfferedToTheBinaryEditor)
{
    // The limit is static and holds for every editor in the process, so the old value is kept and
    // put back at the end.
    const qint64 limit = CodeEdit::largeFileLimit();
    CodeEdit::setLargeFileLimit(4096);
    // 3 * 4096 is 12288 bytes, three times the lowered limit. In whole megabytes that is 0, which
    // is why the question below says "0 MB".
    const QString big = file(QStringLiteral("big.s"), QByteArray(3 * 4096, 'a'));
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    setShellAnswer([&](const ShellQuestion& question) {
        asked << question.caption + QStringLiteral(": ") + question.text;
        return answer;
    });
    EXPECT_EQ(window->openFile(Path(big), true, Edit::Modifiable), nullptr);
    const QString question = QStringLiteral("Open File: The file ") + big
        + QStringLiteral(" is 0 MB, too large to edit as text.  Would you like to open it in "
                         "the binary editor?");
    EXPECT_EQ(asked, QStringList { question });
    EXPECT_EQ(documentCount(), 0);
    answer = QMessageBox::Yes;
    // The limit applies to a direct request for text as well. After Yes the call returns a
    // BinaryEdit, so a caller of openTextFile() cannot count on a text editor.
    EXPECT_NE(qobject_cast<BinaryEdit*>(
                  dynamic_cast<QWidget*>(window->openTextFile(Path(big), true, Edit::Modifiable))),
        nullptr);
    EXPECT_EQ(asked.size(), 2);
    setShellAnswer({});
    CodeEdit::setLargeFileLimit(limit);
}

TEST_F(Documents, OneEditorPerFileAndOneKindOfEditorAtATime)
{
    const QString path = file(QStringLiteral("notes.txt"), "one\ntwo\n");
    VindleCodeEdit* first = openText(path);
    ASSERT_NE(first, nullptr);
    // A second open gives back the same editor and moves the focus to it instead of adding a
    // document.
    EXPECT_EQ(openText(path), first);
    EXPECT_EQ(documentCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), first);

    // A file open as text is refused to the binary editor, and the refusal arrives as a question
    // of the main window. For the opposite order the memory map test shows it arriving through the
    // editors' handler.
    EXPECT_EQ(window->openBinaryFile(Path(path), true, Edit::Modifiable), nullptr);
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Cannot open notes.txt: Files can only be opened as one type "
                                     "at a time.\nClose existing editor.") });
    EXPECT_EQ(documentCount(), 1);
}

TEST_F(Documents, RunningWithoutAKindOrAnUnreadableScriptIsReported)
{
    const QString plain = file(QStringLiteral("notes.txt"), "x\n");
    // The txt extension has no kind, so there is nothing that knows how to run the file, although
    // it exists.
    window->runFile(Path(plain));
    const QString missing = folder.filePath(QStringLiteral("gone.js"));
    window->runFile(Path(missing));
    EXPECT_EQ(fixture.questions,
        (QStringList {
            QStringLiteral("Error: Don't know how to run '") + plain + QStringLiteral("'."),
            QStringLiteral("Error: Can't open '") + missing + QStringLiteral("' for reading.") }));

    const QString script = file(QStringLiteral("go.js"), "Vindle.Delay(1);\n");
    window->runFile(Path(script));
    // Exactly one entry: the two failed runs before it handed nothing to the script system, and
    // the text arrives whole with its newline.
    EXPECT_EQ(scripts.texts, QStringList { QStringLiteral("Vindle.Delay(1);\n") });
}

TEST_F(Documents, TheRecentListMovesAnEntryUpAndKeepsTheMaximum)
{
    EnvironmentSettings& s = fixture.settings();
    s.maxRecentFiles->setValue(4);
    for (const char* name : { "a", "b", "c", "d" })
        window->addRecentFile(Path(QString::fromLatin1(name)));
    // The four entries stand as d, c, b, a. Adding b again moves it to the front and leaves the
    // others in order, giving b, d, c, a with no duplicate; adding e then pushes out a, the
    // oldest.
    window->addRecentFile(Path(QStringLiteral("b")));
    EXPECT_EQ(s.recentFiles->toStringList(),
        (QStringList {
            QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a") }));
    window->addRecentFile(Path(QStringLiteral("e")));
    EXPECT_EQ(s.recentFiles->toStringList(),
        (QStringList {
            QStringLiteral("e"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("c") }));

    // A maximum lowered after the list grew still holds at the next entry.
    s.maxRecentFiles->setValue(20);
    for (int i = 0; i < 20; ++i)
        window->addRecentFile(Path(QString::number(i)));
    // The list is far longer than 4 at this point, so the next entry has to drop many old ones at
    // once and not just the last.
    s.maxRecentFiles->setValue(4);
    window->addRecentFile(Path(QStringLiteral("last")));
    EXPECT_EQ(s.recentFiles->toStringList().size(), 4);
    EXPECT_EQ(s.recentFiles->toStringList().first(), QStringLiteral("last"));
}

TEST_F(Documents, LocatingPutsTheCaretWhereTheLogSays)
{
    const QString path = file(QStringLiteral("code.c"), "int a;\n    return 0;\nint b;\n");
    window->locateTextEditor(path, 5, 0);
    VindleCodeEdit* editor = openText(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 0 }));
    EXPECT_EQ(QApplication::focusWidget(), editor);

    window->locateTextEditor(path, 2, 3);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 2, 2 }));
    window->locateTextEditor(path, -1, 2);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 1, 4 }));
}

TEST_F(Documents, BackForwardAndDropFollowTheHistory)
{
    const QString a = file(QStringLiteral("a.c"), "1\n2\n3\n4\n");
    const QString b = file(QStringLiteral("b.c"), "x\ny\n");
    auto* back = window->findChild<QAction*>(QStringLiteral("SourceBrowserBack"));
    auto* forward = window->findChild<QAction*>(QStringLiteral("SourceBrowserForward"));
    ASSERT_TRUE(back && forward);

    // Going back with an empty history must do nothing and leave the command disabled.
    window->sourceNavigateBack();
    EXPECT_FALSE(back->isEnabled());

    window->locateTextEditor(a, 0, 3);
    window->locateSourcePosition(b, 1, 0);
    ASSERT_EQ(window->backPositions().size(), 1);
    EXPECT_EQ(window->backPositions().front().path, Path(a));
    EXPECT_EQ(window->backPositions().front().line, 2);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    // Going back moves the present place to the forward list, so the two commands swap which of
    // them is enabled.
    window->sourceNavigateBack();
    auto* editor = qobject_cast<CodeEdit*>(window->activeCodeEdit(true));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->path(), Path(a));
    EXPECT_EQ(editor->caret().line, 2);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    window->sourceNavigateForward();
    EXPECT_EQ(qobject_cast<CodeEdit*>(window->activeCodeEdit(true))->path(), Path(b));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    window->sourceNavigateBack();
    // After the step back, forward still holds b. Dropping a bookmark stores the present place in
    // the back list and empties the forward list, as a fresh jump would.
    window->sourceDropBookmark();
    EXPECT_EQ(window->backPositions().size(), 1);
    EXPECT_TRUE(window->forwardPositions().isEmpty());
    EXPECT_FALSE(forward->isEnabled());
}

TEST_F(Documents, AFileChangedOnDiskReloadsQuietlyOnlyWhenUnmodified)
{
    fixture.settings().editorConfirmModifiedFileReload->setValue(false);
    QStringList asked;
    // Stands in for running the dialog. It notes the title and text, and declines each time, so a
    // reload that happens in this test was made without asking.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* text = dialog->findChild<QLabel*>(QStringLiteral("confirm-dialog-text"));
        asked.append(
            dialog->windowTitle() + QStringLiteral(": ") + (text ? text->text() : QString()));
        // A second check while this question is open asks nothing.
        window->refreshEditors();
        return int(QDialog::Rejected);
    });
    const QString path = file(QStringLiteral("live.c"), "old\n");
    VindleCodeEdit* editor = openText(path);
    ASSERT_NE(editor, nullptr);

    touch(path, "new\n");
    window->refreshEditors();
    EXPECT_TRUE(asked.isEmpty());
    // No edit would be lost, and the setting is off, so the new content is taken at once.
    EXPECT_EQ(editor->text(), QStringLiteral("new\n"));

    // The caret is at the start after the reload, which is why the text becomes "mine new". The
    // document now counts as modified and the next change on disk has to ask.
    editor->insertAtCaret(QStringLiteral("mine "));
    touch(path, "newer\n");
    window->refreshEditors();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(),
        QStringLiteral("File Modified Externally: The file \"") + path
            + QStringLiteral("\" has been modified within Orvane and has also been modified "
                             "externally.<p>Do you want Orvane to re-load this file?"));
    EXPECT_EQ(editor->text(), QStringLiteral("mine new\n"));
    // Declined: the same change is not reported again.
    window->refreshEditors();
    EXPECT_EQ(asked.size(), 1);

    // With the setting on, an unmodified document is asked about too.
    fixture.settings().editorConfirmModifiedFileReload->setValue(true);
    const QString other = file(QStringLiteral("quiet.c"), "a\n");
    VindleCodeEdit* unmodified = openText(other);
    ASSERT_NE(unmodified, nullptr);
    touch(other, "b\n");
    window->refreshEditors();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.back(),
        QStringLiteral("File Modified Externally: The file \"") + other
            + QStringLiteral("\" has been modified externally.<p>Do you want Orvane to re-load "
                             "this file?"));
    // Declining keeps the old text even though the document has no changes of its own.
    EXPECT_EQ(unmodified->text(), QStringLiteral("a\n"));
}

// saveAll() has to go on after a document that could not be saved, and to return false if one of
// them failed. Two documents are changed here, one with a path and one without.
TEST_F(Documents, SaveAllTriesEveryModifiedDocumentAndSaysWhetherAllWereSaved)
{
    const QString path = file(QStringLiteral("open.c"), "b\n");
    VindleCodeEdit* named = openText(path);
    ASSERT_NE(named, nullptr);
    // With nothing modified there is nothing to fail, so the result is true.
    EXPECT_TRUE(window->saveAll());

    // An untitled document asks for a name first; the user cancels.
    VindleCodeEdit* untitled = window->newUntitledDocument(QStringLiteral("File%1.txt"));
    untitled->insertAtCaret(QStringLiteral("x"));
    named->insertAtCaret(QStringLiteral("y"));
    int asked = 0;
    // Starts from a copy of the handlers in use, so the message handler of SetUp() stays in place
    // and only the file name question is replaced.
    CodeEditPromptHandlers handlers = codeEditPromptHandlers();
    handlers.saveFileName = [&asked](const CodeEditFileQuestion&) {
        ++asked;
        // An empty name stands for the user cancelling.
        return QString();
    };
    setCodeEditPromptHandlers(handlers);
    EXPECT_FALSE(window->saveAll());
    EXPECT_EQ(asked, 1);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The named file reached the disk although the untitled one was cancelled. The y stands in
    // front because the caret was at the start.
    EXPECT_EQ(saved.readAll(), QByteArray("yb\n"));
    EXPECT_FALSE(named->isModified());
}

// A view that records what the printing hands it.
class RecordingView : public QWidget, public PrintInterface {
public:
    using QWidget::QWidget;
    void beginPrinting(const PrintPageLayout& layout) override { begun = layout; }
    void setPageLayout(const PrintPageLayout& layout) override { laidOut = layout; }
    int pageCount() const override { return pages; }
    void printPage(int page) override { printed.append(page); }
    PrintPageLayout begun;
    PrintPageLayout laidOut;
    // Stays 0 in the test that uses the view, so printing has no page to ask for and printed has
    // to remain empty.
    int pages = 0;
    QList<int> printed;
};

// Every print setup answered as a PDF file.
void printToPdf(const QString& pdf)
{
    // The path is captured by value, because the runner stays installed after this function has
    // returned. Dialogs other than the print dialog are declined.
    setModalDialogRunner([pdf](QDialog* dialog) {
        auto* setup = qobject_cast<QPrintDialog*>(dialog);
        if (!setup)
            return int(QDialog::Rejected);
        setup->printer()->setOutputFormat(QPrinter::PdfFormat);
        setup->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
}

// What pdfinfo reads from a PDF file: its pages and the first page's size.
struct PdfInfo {
    int pages = 0;
    QString pageSize;
};

// Runs the program and waits for it before reading. If it cannot start or prints no such lines,
// the result keeps 0 pages and an empty size, which the checks in the tests would not accept.
PdfInfo pdfInfo(const QString& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdfinfo"), { pdf });
    reader.waitForFinished();
    PdfInfo info;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
        // The label is cut off by its length, 6 characters here and 10 below, and the padding
        // trimmed. "Page size:" does not start with "Pages:", so the two branches cannot be
        // confused.
        if (line.startsWith(QStringLiteral("Pages:")))
            info.pages = line.mid(6).trimmed().toInt();
        else if (line.startsWith(QStringLiteral("Page size:")))
            info.pageSize = line.mid(10).trimmed();
    }
    return info;
}

TEST_F(Documents, PrintingGivesTheDocumentsPagesAndReportsProgress)
{
    ORV_REQUIRE_PROGRAM("pdfinfo");
    const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
    printToPdf(pdf);
    VindleCodeEdit* editor = openText(file(QStringLiteral("long.c"), "x\n"));
    ASSERT_NE(editor, nullptr);
    window->print();
    ASSERT_GT(editor->linesPerPage(), 0);
    EXPECT_EQ(pdfInfo(pdf).pages, 1);
    EXPECT_TRUE(pdfInfo(pdf).pageSize.endsWith(QStringLiteral("(A4)")))
        << pdfInfo(pdf).pageSize.toStdString();

    QStringList lines;
    // The bound is inclusive, which gives one line more than fits on a page. With 60 lines per
    // page, 61 are made, so exactly one spills over to a second page.
    for (int i = 0; i <= editor->linesPerPage(); ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    editor->setText(lines.join(QLatin1Char('\n')));
    // Created after the first print, so that the messages of that run are not counted in.
    QSignalSpy messages(window.get(), &VindleWindow::message);
    window->print();
    EXPECT_EQ(pdfInfo(pdf).pages, 2);
    QStringList shown;
    for (const QList<QVariant>& m : messages)
        shown.append(m.at(0).toString());
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("Printing..."), QStringLiteral("Printing (page 1)..."),
            QStringLiteral("Printing (page 2)..."), QStringLiteral("Printed") }));
}

TEST_F(Documents, AnEmptyViewStillReportsAndLandscapeA4TurnsThePage)
{
    EnvironmentSettings& s = fixture.settings();
    // Orientation 1 with page size 0 gives landscape A4, as the page of 297 by 210 millimetres
    // below confirms.
    s.printOrientation->setValue(1);
    s.printPageSize->setValue(0);
    for (EnvironmentPropertyValue* margin :
        { s.printLeftMargin, s.printRightMargin, s.printTopMargin, s.printBottomMargin })
        margin->setValue(10);
    printToPdf(folder.filePath(QStringLiteral("empty.pdf")));
    auto* view = new RecordingView(window.get());
    view->setFocusPolicy(Qt::StrongFocus);
    view->show();
    // The view was not opened through the window as a document, so it is given the focus before
    // print() looks for something to print.
    view->setFocus();
    QSignalSpy messages(window.get(), &VindleWindow::message);
    window->print();
    // The start and the end are reported even with no pages; the messages for single pages are
    // absent.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Printing..."));
    EXPECT_EQ(messages.at(1).at(0).toString(), QStringLiteral("Printed"));
    EXPECT_EQ(view->begun.pageWidth, 297);
    EXPECT_EQ(view->begun.pageHeight, 210);
    // A QRect made from two points includes both corners. 10 to 286 is 277 millimetres, or 297
    // less two margins of 10, and 10 to 199 is 190, or 210 less the same.
    EXPECT_EQ(view->laidOut.printableMillimetres, QRect(QPoint(10, 10), QPoint(286, 199)));
    EXPECT_TRUE(view->printed.isEmpty());

    // The printer itself was given the landscape page.
    if (testsupport::programOnPath("pdfinfo")) {
        const QStringList size = pdfInfo(folder.filePath(QStringLiteral("empty.pdf")))
                                     .pageSize.split(QLatin1Char(' '));
        // The line reads like "841.89 x 595.28 pts", so after the split the width is at index 0,
        // the "x" at 1 and the height at 2.
        ASSERT_GE(size.size(), 3);
        // PDF sizes are in points, 72 to an inch of 25.4 millimetres: 297 / 25.4 * 72 is 841.89
        // and 210 / 25.4 * 72 is 595.28.
        EXPECT_NEAR(size.at(0).toDouble(), 841.89, 1.0);
        EXPECT_NEAR(size.at(2).toDouble(), 595.28, 1.0);
    } else {
        testsupport::noteMissingOracle("pdfinfo");
    }
}

TEST_F(Documents, TheTabMenuOffersTheEditorsCommands)
{
    QStringList entries;
    // Takes the place of showing the menu, which would wait for a user. It lists the object names
    // in order, with "-" for a separator, so the grouping is checked too.
    VindleWindow::setTabMenuRunner([&entries](QMenu* menu, const QPoint&) {
        for (QAction* action : menu->actions())
            entries.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    });
    VindleCodeEdit* editor = openText(file(QStringLiteral("tab.c"), "x\n"));
    window->editTabContextMenuRequested(editor, QPoint());
    EXPECT_EQ(entries,
        (QStringList { QStringLiteral("WindowClose"), QStringLiteral("WindowCloseOtherWindows"),
            QStringLiteral("-"), QStringLiteral("FileSave"), QStringLiteral("FileSaveAs"),
            QStringLiteral("FileSaveAndClose"), QStringLiteral("-"),
            QStringLiteral("FilePrint") }));

    // The runner only appends, so the entries of the text editor's menu have to go before the
    // second menu is built.
    entries.clear();
    Edit* binary = window->openBinaryFile(
        Path(file(QStringLiteral("tab.bin"), "\x01")), true, Edit::Modifiable);
    window->editTabContextMenuRequested(dynamic_cast<QWidget*>(binary), QPoint());
    // The binary editor gets no save or print entries, and so no separators either.
    EXPECT_EQ(entries, QStringList { QStringLiteral("WindowClose") });
}

TEST_F(Documents, ABookmarkFollowsItsLineWhenLinesAboveGo)
{
    VindleCodeEdit* editor = dynamic_cast<VindleCodeEdit*>(window->openFile(
        Path(file(QStringLiteral("marks.c"), "a\nb\nc\nd\ne\n")), true, Edit::Modifiable));
    ASSERT_NE(editor, nullptr);
    editor->setCaretPosition({ 3, 0 });
    editor->bookmarkToggle();
    ASSERT_EQ(bookmarks->bookmarks().size(), 1);
    // Kept as a starting value so that the check needs only the difference and does not depend on
    // whether line() counts from 0 or 1.
    const int before = bookmarks->bookmarks().front()->line();
    editor->setSelection({ 0, 0 }, { 2, 0 });
    editor->deleteSelection();
    ASSERT_EQ(bookmarks->bookmarks().size(), 1);
    EXPECT_EQ(bookmarks->bookmarks().front()->line(), before - 2);
}

TEST_F(Documents, OnTheRealWindowTheEditorReportsItsCaretAndPreviews)
{
    RecordingHelp browser;
    ShellServices::setBrowser(&browser);
    VindleCodeEdit* editor = dynamic_cast<VindleCodeEdit*>(
        window->openFile(Path(file(QStringLiteral("empty.c"))), true, Edit::Modifiable));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QStringList panes;
    // Searches all the panes, so the test does not depend on the place of the caret pane in the
    // status bar.
    for (TextIconLabel* pane : window->vindleStatusBar()->findChildren<TextIconLabel*>())
        panes.append(pane->text(0));
    EXPECT_TRUE(panes.contains(QStringLiteral("  Ln 1 Col 3 "))) << panes.join('|').toStdString();

    QTest::keyClick(editor, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(browser.previews, QStringList { QStringLiteral("ab") });

    VindleCodeEdit* other = openText(file(QStringLiteral("other.c"), "x\n"));
    QFont font(QStringLiteral("DejaVu Sans Mono"), 17);
    // One change of the setting has to reach every open editor, so both are checked, not only the
    // one typed into.
    fixture.settings().editorFont->setValue(font);
    EXPECT_EQ(editor->textFont().pointSize(), 17);
    EXPECT_EQ(other->textFont().pointSize(), 17);
}

TEST_F(Documents, AMemoryMapOpensAsOneTypeAtATime)
{
    const QString map = folder.filePath(QStringLiteral("board.xml"));
    // Copied into the temporary folder, so the test never opens the source tree's own file for
    // editing.
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/cli/data/targets/MSP430F449.xml"), map);
    Edit* edit = window->openFile(Path(map), true, Edit::Modifiable);
    // The extension is xml, whose kind edits text, so it is the content that brings up the memory
    // map editor.
    ASSERT_NE(qobject_cast<MemoryMapEdit*>(dynamic_cast<QWidget*>(edit)), nullptr);
    EXPECT_EQ(window->collectEditors().size(), 1);
    EXPECT_EQ(window->openTextFile(Path(map), true, Edit::Modifiable), nullptr);
    EXPECT_EQ(fixture.questions.size(), 1);
    EXPECT_TRUE(fixture.questions.value(0).startsWith(QStringLiteral("Cannot open board.xml: ")));

    edit->close(true);
    // The closed editor is deleted through a posted event. Delivering it here makes the file free
    // again; otherwise the open below could still meet the old editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(openText(map), nullptr);
    // Now the text editor came first. openFile() reports that the other type cannot be opened and
    // returns the text editor that is already there, so the count stays at 1.
    EXPECT_NE(qobject_cast<CodeEdit*>(
                  dynamic_cast<QWidget*>(window->openFile(Path(map), true, Edit::Modifiable))),
        nullptr);
    EXPECT_EQ(editorQuestions,
        QStringList { QStringLiteral("Cannot open board.xml: Files can only be opened as one type "
                                     "at a time.\nClose existing editor.") });
    EXPECT_EQ(window->collectEditors().size(), 1);
}

TEST_F(Documents, AnObjectFileOpensAsAReadOnlyListing)
{
    const QString has = QStringLiteral(ORV_BIN_DIR "/has");
    // The object file is made by the real assembler, so without that program there is nothing to
    // open.
    if (!QFileInfo(has).isExecutable())
        GTEST_SKIP() << "has not built";
    const QString object = folder.filePath(QStringLiteral("module.hzo"));
    QProcess assembler;
    assembler.start(has,
        { QStringLiteral("-g"), QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
            QStringLiteral("-o"), object });
    ASSERT_TRUE(assembler.waitForFinished(60000));
    ASSERT_EQ(assembler.exitCode(), 0) << assembler.readAllStandardError().toStdString();
    // The listing is made but not returned, so a null result is expected here and the listing is
    // fetched as the active editor instead.
    EXPECT_EQ(window->openFile(Path(object), true, Edit::Modifiable), nullptr);
    auto* listing = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("module.hzo"));
    EXPECT_TRUE(listing->isReadOnly());
    // More than one line shows that the listing has content and not merely a title.
    EXPECT_GT(listing->buffer().lineCount(), 1);
    EXPECT_NE(window->fileTypeMap().value(QStringLiteral("hzx")), nullptr);
}

TEST_F(Documents, AnExecutableThatCannotBeReadIsNamedWithTheReadersReason)
{
    // Such a file once opened an empty listing and said nothing.
    const QString random = file(QStringLiteral("random.hzx"), QByteArray("\x7f\x01garbage", 9));
    QStringList paths { random };
    const QString has = QStringLiteral(ORV_BIN_DIR "/has");
    if (QFileInfo(has).isExecutable()) {
        const QString whole = folder.filePath(QStringLiteral("whole.hzo"));
        QProcess assembler;
        assembler.start(has,
            { QStringLiteral("-g"), QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
                QStringLiteral("-o"), whole });
        ASSERT_TRUE(assembler.waitForFinished(60000));
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The first half of a real object file starts correctly and breaks off later, so it
        // reaches a deeper failure in the reader than the random bytes do. It is added only when
        // the assembler is available.
        paths << file(QStringLiteral("truncated.hzx"), in.readAll().left(int(in.size() / 2)));
        in.close();
        QFile::remove(whole);
    }
    for (const QString& path : paths) {
        QStringList asked;
        setShellAnswer([&](const ShellQuestion& question) {
            asked << question.caption + QStringLiteral(": ") + question.text;
            return QMessageBox::Ok;
        });
        EXPECT_EQ(window->openFile(Path(path), true, Edit::Modifiable), nullptr);
        ASSERT_EQ(asked.size(), 1) << path.toStdString();
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Open File: Can't read ") + path + u':'))
            << asked[0].toStdString();
        // After the path come a colon and a space, so a length above the prefix plus 3 leaves at
        // least two characters for the reason itself.
        EXPECT_GT(asked[0].size(), (QStringLiteral("Open File: Can't read ") + path).size() + 3);
        // The handler refers to the list of this round of the loop, so it is removed before that
        // list ends.
        setShellAnswer({});
    }
    EXPECT_EQ(documentCount(), 0);
}

TEST_F(Documents, BecomingActiveOffersTheReload)
{
    fixture.settings().editorConfirmModifiedFileReload->setValue(false);
    const QString path = file(QStringLiteral("back.c"), "old\n");
    VindleCodeEdit* editor = openText(path);
    ASSERT_NE(editor, nullptr);
    touch(path, "new\n");
    // The event is sent by hand and handled before sendEvent() returns, so the test neither
    // depends on the desktop to switch windows nor has to wait for the reload.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_EQ(editor->text(), QStringLiteral("new\n"));
}

// Sources that the debugger records under one path and finds under another.
class RelocatingWindow : public VindleWindow {
public:
    Path findDebugSourceFile(const Path& recorded) override
    {
        // A path without an entry comes back unchanged, so sources that were not moved are still
        // looked for where they were recorded.
        return Path(moved.value(recorded.toString(), recorded.toString()));
    }
    // Maps the recorded path to the place where the file is found.
    QMap<QString, QString> moved;
};

TEST_F(Documents, TheDebuggerReadsAndOpensARelocatedSourceUnderItsRecordedPath)
{
    // The window registers itself as the global host, so the one from SetUp() goes before another
    // is made. The bookmarks pointer of the fixture must not be used after this.
    window.reset();
    auto relocating = std::make_unique<RelocatingWindow>();
    const QString recorded = QStringLiteral("/build/machine/src/main.c");
    const QString found = file(QStringLiteral("main.c"), "int a;\nint b;\n");
    relocating->moved.insert(recorded, found);
    EXPECT_EQ(relocating->sourceLineText(Path(recorded), 2), QStringLiteral("int b;"));
    EXPECT_EQ(relocating->sourceLineText(Path(recorded), 3), QString());
    EXPECT_EQ(relocating->sourceLineText(Path(recorded), 0), QString());

    VindleCodeEdit* editor = relocating->locateSourceEditor(Path(recorded));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->path(), Path(found));
    // The editor keeps both paths, the real one for reading and saving and the recorded one for
    // the debugger. By the latter the next call finds the same editor again instead of opening a
    // second.
    EXPECT_EQ(editor->sourcePath(), Path(recorded));
    EXPECT_EQ(relocating->locateSourceEditor(Path(recorded)), editor);
    EXPECT_EQ(relocating->locateSourceEditor(Path(QStringLiteral("/nowhere/x.c"))), nullptr);
}

TEST_F(Documents, ASourceIsSearchedForInTheFoldersByItsPathThenItsName)
{
    // file() creates no folders, so the nested one has to be there first.
    QDir(folder.path()).mkpath(QStringLiteral("src/app"));
    const QString nested = file(QStringLiteral("src/app/main.c"), "x\n");
    const QString flat = file(QStringLiteral("util.c"), "y\n");
    // The folder that does not exist stands first, which shows that the search passes over it and
    // goes on.
    const QStringList folders { folder.filePath(QStringLiteral("missing")), folder.path() };

    // The path is both input and result: on success it is replaced by the file found. This one
    // matches as a relative path below the folder.
    Path byPath(QStringLiteral("src/app/main.c"));
    EXPECT_TRUE(window->findFileInDirectories(folders, byPath));
    EXPECT_EQ(byPath, Path(nested));
    // No folder contains elsewhere/lib, so only the last part, util.c, can match.
    Path byName(QStringLiteral("/elsewhere/lib/util.c"));
    EXPECT_TRUE(window->findFileInDirectories(folders, byName));
    EXPECT_EQ(byName, Path(flat));
    Path none(QStringLiteral("/elsewhere/gone.c"));
    EXPECT_FALSE(window->findFileInDirectories(folders, none));
    // A failed search leaves the path as it was given, so the caller can still name it in a
    // message.
    EXPECT_EQ(none, Path(QStringLiteral("/elsewhere/gone.c")));
}

TEST_F(Documents, PageSetupStoresWhatTheDialogWasLeftWith)
{
    EnvironmentSettings& s = fixture.settings();
    s.printLeftMargin->setValue(12);
    // No real margin is negative, so -1 would show that the dialog never ran.
    int seenLeft = -1;
    setModalDialogRunner([&seenLeft](QDialog* dialog) {
        auto* setup = qobject_cast<PageSetupDialog*>(dialog);
        if (!setup)
            return int(QDialog::Rejected);
        // Reading before changing shows that the dialog was filled from the stored settings.
        seenLeft = setup->leftMargin();
        setup->setLeftMargin(25);
        setup->setOrientation(QPageLayout::Landscape);
        setup->setPageSize(2);
        return int(QDialog::Accepted);
    });
    window->pageSetup();
    EXPECT_EQ(seenLeft, 12);
    EXPECT_EQ(s.printLeftMargin->toInt(), 25);
    // Landscape is the value 1 in QPageLayout, the same number that the empty-view printing test
    // stores to turn the page.
    EXPECT_EQ(s.printOrientation->toInt(), 1);
    EXPECT_EQ(s.printPageSize->toInt(), 2);

    // A preview runs for the printable view in front; without one nothing runs.
    bool previewed = false;
    setModalDialogRunner([&previewed](QDialog* dialog) {
        // Set only when a dialog runs, so it stays false as long as no printable view is open. The
        // preview itself is declined, so nothing is shown.
        previewed = qobject_cast<PrintPreviewDialog*>(dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    window->printPreview();
    EXPECT_FALSE(previewed);
    openText(file(QStringLiteral("view.c"), "x\n"));
    window->printPreview();
    EXPECT_TRUE(previewed);
}

TEST_F(Documents, SaveAsWritesTheActiveEditorUnderTheNewName)
{
    VindleCodeEdit* editor = openText(file(QStringLiteral("first.c"), "int x;\n"));
    ASSERT_NE(editor, nullptr);
    const QString target = folder.filePath(QStringLiteral("second.c"));
    // Answers the file dialog with the target and checks that it was asked for saving and not for
    // opening. It refers to a local, so it is removed right after the call.
    setFileDialogChooser([&target](const FileDialogRequest& request) {
        EXPECT_TRUE(request.save);
        return FileDialogAnswer { { target }, QString() };
    });
    QSignalSpy saved(window.get(), &VindleWindow::fileSaved);
    window->saveAs();
    setFileDialogChooser({});
    EXPECT_EQ(editor->path(), Path(target));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("second.c"));
    // The signal must come once for one save.
    ASSERT_EQ(saved.size(), 1);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("int x;\n"));

    // Closing asks about unsaved changes and keeps the editor when told to.
    editor->insertAtCaret(QStringLiteral("y"));
    editorAnswer = 2;
    window->fileCloseClicked();
    // An editor that had closed would disappear only with this event, so the check after it would
    // catch one that closed in spite of the answer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->collectEditors().size(), 1);
    editorAnswer = 1;
    window->fileCloseClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->collectEditors().isEmpty());
}

TEST_F(Documents, TheClipboardRingPastesIntoTheActiveEditorAndSaveAllAndExitCloses)
{
    const QString path = file(QStringLiteral("ring.c"), "end\n");
    VindleCodeEdit* editor = openText(path);
    ASSERT_NE(editor, nullptr);
    window->pasteText(QStringLiteral("start "));
    EXPECT_EQ(editor->text(), QStringLiteral("start end\n"));
    // The whole paste is one entry, so a single undo takes it back.
    EXPECT_EQ(editor->undoList().size(), 1u);

    window->fileSaveAllAndExit();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared with the file on disk, so the changes have to be written before the window closes;
    // no question is answered on the way.
    EXPECT_EQ(saved.readAll(), QByteArray("start end\n"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Documents, ClosingManyDocumentsOrExitingAsksAboutUnsavedChanges)
{
    const QString changed = file(QStringLiteral("changed.c"), "a\n");
    VindleCodeEdit* modified = openText(changed);
    // A QPointer turns null when its object is deleted, which is how the test sees that an editor
    // has closed without touching a deleted one.
    QPointer<VindleCodeEdit> untouched = openText(file(QStringLiteral("untouched.c"), "b\n"));
    ASSERT_TRUE(modified && untouched);
    modified->insertAtCaret(QStringLiteral("x"));
    QPointer<VindleCodeEdit> kept = modified;

    // Closes only what has no changes: the modified editor stays, and since nothing could be lost,
    // nothing is asked.
    window->closeAllUneditedWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(untouched);
    EXPECT_TRUE(editorQuestions.isEmpty());

    editorAnswer = 2;
    window->windowCloseAllClicked();
    // Answer 2 stops the exit, so canExit() returns false. It asks again although closing all has
    // just asked, which makes two equal questions in the list.
    EXPECT_FALSE(window->canExit(QStringLiteral("Exit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept);
    EXPECT_EQ(editorQuestions,
        QStringList(2,
            QStringLiteral("Save: Do you want to save the changes made to ") + changed
                + QLatin1Char('?')));

    editorAnswer = 1;
    EXPECT_TRUE(window->canExit(QStringLiteral("Exit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept);
    QFile unsaved(changed);
    ASSERT_TRUE(unsaved.open(QIODevice::ReadOnly));
    // Answer 1 threw the change away: the editor is gone and the file still has its old content.
    EXPECT_EQ(unsaved.readAll(), QByteArray("a\n"));
}

TEST_F(Documents, EditingByKindEntersTheRecentFilesWhenTheKindDoes)
{
    const QString source = file(QStringLiteral("edit.c"), "x\n");
    // The flag asks for an entry in the recent files, which the c kind allows. The htm file below
    // is opened without the flag.
    window->editFile(Path(source), true);
    EXPECT_NE(window->findEditor(Path(source)), nullptr);
    EXPECT_EQ(fixture.settings().recentFiles->toStringList(), QStringList { source });
    const QString page = file(QStringLiteral("page.htm"), "<p>x</p>\n");
    window->editFile(Path(page), false);
    EXPECT_NE(qobject_cast<HTMLEdit*>(window->findEditor(Path(page))), nullptr);
    window->editFile(Path(file(QStringLiteral("plain.txt"), "x\n")), true);
    // Two, not three: the txt file has no kind, so editFile() opens no editor for it.
    EXPECT_EQ(window->collectEditors().size(), 2);
}

TEST_F(Documents, AFocusedEditorSelectsItsFileInTheProjectExplorer)
{
    auto* explorer = new ProjectWindow(*theProjectSystem, nullptr, window.get());
    registerGuiObject(explorer, QStringLiteral("ProjectWindow"));
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    // The explorer reads the solution itself until the main window hands it over.
    ASSERT_TRUE(explorer->loadSolution(solution));
    // Built from the folder of the copied solution, because the project names its source relative
    // to that place.
    const Path source(QFileInfo(solution).absolutePath() + QStringLiteral("/sum.s"));
    ASSERT_NE(window->openFile(source, true, Edit::Modifiable), nullptr);
    // Called directly, so the selection does not depend on when the focus event arrives.
    window->editorFocused();
    // Without this check two null pointers would compare as equal below and hide a file that was
    // not found.
    ASSERT_NE(explorer->currentElement(), nullptr);
    EXPECT_EQ(explorer->currentElement(),
        ProjectSystem::findFileElement(theProjectSystem->root(), source));
}

} // namespace

#include "DocumentsTest.moc"
