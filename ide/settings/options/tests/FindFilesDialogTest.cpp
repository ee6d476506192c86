// Find in Files over a fixture tree, with GNU grep as the oracle for what a search must
// find: hits, line numbers and summaries, the two panes, Stop during the walk, files that
// cannot be read and a link that leads back into the tree.

#include "OptionsTestSupport.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/TextUtils.h"
#include "ide/editors/code/DocumentFile.h"
#include "ide/services/FindFilesOutput.h"
#include "ide/settings/options/FindFilesDialog.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindInFilesPanes.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every call, one text each, and the hits by pane.
struct RecordingOutput : FindFilesOutput {
    // Kept in call order over all searches of a test; clear() empties only the hits of its pane,
    // so a test that wants one search's calls clears this list itself.
    QStringList calls;
    // Indexed by the pane number itself, 1 or 2, so element 0 stays empty. A set folds a line
    // reported twice into one entry; the calls and the summary would still show both.
    std::set<std::pair<QString, int>> hits[3];

    void showPane(int pane) override { calls << QStringLiteral("show %1").arg(pane); }
    void clear(int pane) override
    {
        calls << QStringLiteral("clear %1").arg(pane);
        hits[pane].clear();
    }
    void beginGroup(int pane, const QString& title, int flags) override
    {
        // The flags are written in base 16, so 0x100 reads "100" in the expected lists.
        calls << QStringLiteral("begin %1 %2 %3").arg(pane).arg(title).arg(flags, 0, 16);
    }
    void endGroup(int pane) override { calls << QStringLiteral("end %1").arg(pane); }
    void cancelGroup(int pane) override { calls << QStringLiteral("cancel %1").arg(pane); }
    void setGroupPixmap(int pane, const QPixmap& pixmap) override
    {
        calls
            << QStringLiteral("pixmap %1 %2x%3").arg(pane).arg(pixmap.width()).arg(pixmap.height());
    }
    void addResult(int pane, const DiagnosticData& d, int flags) override
    {
        // Checked here, these two hold for the hits of every test that uses this recorder.
        EXPECT_EQ(d.severity, DiagnosticData::Occurrence);
        EXPECT_EQ(flags, 0x400);
        hits[pane].insert({ d.path.toString(), d.line });
        calls << QStringLiteral("hit %1 %2").arg(pane).arg(d.message);
    }
    void addSuccess(int pane, const QString& text, int flags) override
    {
        calls << QStringLiteral("success %1 %2 %3").arg(pane).arg(text).arg(flags, 0, 16);
    }
    void addError(int pane, const QString& text, int flags) override
    {
        calls << QStringLiteral("error %1 %2 %3").arg(pane).arg(text).arg(flags, 0, 16);
    }
    // Adds 1 for each call that starts with the prefix, so "clear 1" counts the clears of pane 1
    // whatever else was called between them.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix);
        return n;
    }
};

// Copies a tree by cutting the length of "from" off each path: with "/a", "/a/src/main.c" leaves
// "/src/main.c" to append to "to". The slash comes with that tail, so "from" must not end in one.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// Sets the search options for one scope and removes them at its end. Declared before the fixture,
// it is destroyed after it, so the values outlast the dialog.
struct FindSettings {
    EnvironmentSettings* s = EnvironmentSettings::current();
    FindSettings(bool regExp, bool matchCase, bool wholeWord, bool subfolders)
    {
        s->findUseRegExp->setValue(regExp);
        s->findMatchCase->setValue(matchCase);
        s->findMatchWholeWord->setValue(wholeWord);
        s->findInFilesLookInSubfolders->setValue(subfolders);
        // Results go to pane 1 unless a test switches this on after the constructor ran.
        s->findInFilesOutputToPane2->setValue(false);
        s->findKeepDialogOpen->setValue(true);
    }
    ~FindSettings()
    {
        // More values than the constructor sets: the histories and the file type go too, so that
        // nothing a search stored in them reaches the next case.
        for (EnvironmentPropertyValue* value :
            { s->findUseRegExp, s->findMatchCase, s->findMatchWholeWord,
                s->findInFilesLookInSubfolders, s->findInFilesOutputToPane2, s->findKeepDialogOpen,
                s->findHistory, s->findInFilesFileType, s->findInFilesFolderHistory })
            value->remove();
    }
};

// The fixture copied into a folder of the test's own, with a 5,000-byte line added.
struct FindFixture {
    // Members are destroyed in reverse order, so the recorder outlives the dialog that points to
    // it, and the folder is deleted after both.
    QTemporaryDir dir;
    QString root;
    RecordingOutput output;
    FindFilesDialog dialog { nullptr };
    QStringList messages;

    FindFixture()
    {
        root = dir.path() + QStringLiteral("/tree");
        copyTree(QStringLiteral(ORV_TEST_DATA "/findfiles"), root);
        QFile longFile(root + QStringLiteral("/docs/long.txt"));
        EXPECT_TRUE(longFile.open(QIODevice::WriteOnly));
        // 3000 + 7 + 1993 = 5000 bytes before the newline. The word stands past the first 3000
        // bytes with a blank on each side, so a whole-word search has to find it too.
        longFile.write(QByteArray(3000, 'a') + " count " + QByteArray(1993, 'b') + "\n");
        // A hit here must carry line number 2, which fails if the long line before it is counted
        // as more than one.
        longFile.write("second line: count\n");
        longFile.close();
        dialog.setOutput(&output);
        QObject::connect(
            &dialog, &FindFilesDialog::message, [this](const QString& text) { messages << text; });
    }

    // Fills in the dialog and starts the search as a click would. The search runs inside
    // findClicked(), so its calls and messages are complete on return. An empty folder stands for
    // the copied tree.
    void run(const QString& text, const QString& types, const QString& folder = QString())
    {
        dialog.setFindText(text);
        dialog.fileTypes->setEditText(types);
        dialog.setFolder(folder.isEmpty() ? root : folder);
        dialog.findClicked();
    }

    // What grep -n finds with these options, by file and line.
    std::set<std::pair<QString, int>> grep(const QStringList& options, const QString& pattern)
    {
        // The -e keeps a pattern that begins with a dash from being read as an option. The search
        // covers the same copied tree as the dialog's, so the paths of both compare as they are.
        QProcess process;
        process.start(QStringLiteral("grep"),
            QStringList { QStringLiteral("-rn") } + options
                + QStringList { QStringLiteral("-e"), pattern, root });
        // Fails when grep cannot be started or takes over ten seconds. The exit code is not looked
        // at; an empty result is left to the caller to judge.
        EXPECT_TRUE(process.waitForFinished(10000));
        std::set<std::pair<QString, int>> found;
        for (const QString& line :
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            // A line such as "/tmp/x/src/main.c:3:int count;" gives the path and 3. Colons in the
            // matched text do no harm, as only the first two parts are used, but the path itself
            // must hold none.
            const QStringList parts = line.split(QLatin1Char(':'));
            found.insert({ parts.at(0), parts.at(1).toInt() });
        }
        return found;
    }
};

} // namespace

TEST(FindFilesDialog, FindsWhatGrepFinds)
{
    struct Case {
        const char* text;
        bool regExp;
        bool matchCase;
        bool wholeWord;
        const char* types;
        // Has to say the same as the fields before it: -F for plain text, -E for an expression, -i
        // where case is ignored, -w for whole words and --include for the file types.
        QStringList grepOptions;
    };
    // The "*.c *.H" row is split at the blank and is compared with grep's *.c and *.h, so file
    // types must match without regard to case. The "(" row is plain text, where a parenthesis
    // needs no partner.
    const Case cases[] = {
        { "count", false, false, false, "*.c;*.h",
            { "-F", "-i", "--include=*.c", "--include=*.h" } },
        // "All Files" is every file, the Makefile without a dot among them.
        { "count", false, true, true, "*.*", { "-F", "-w" } },
        { "co+unt(ed)?", true, true, false, "*", { "-E" } },
        { "^int", true, true, false, "*.c *.H", { "-E", "--include=*.c", "--include=*.h" } },
        { ";$", true, true, false, "*.txt", { "-E", "-i", "--include=*.txt" } },
        { "(", false, true, false, "*", { "-F" } },
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case starts with its own options and a fresh copy of the
        // tree.
        FindSettings settings(c.regExp, c.matchCase, c.wholeWord, true);
        FindFixture f;
        f.run(QString::fromUtf8(c.text), QString::fromUtf8(c.types));
        const auto expected = f.grep(c.grepOptions, QString::fromUtf8(c.text));
        // Without this a case would pass when neither side found anything.
        EXPECT_FALSE(expected.empty()) << c.text;
        EXPECT_EQ(f.output.hits[1], expected) << c.text;
        // Ends the test before first() is called on an empty list.
        ASSERT_EQ(f.messages.size(), 1);
        // The plural is fixed, so every row needs at least two matching lines; a single one would
        // give "1 occurrence has been found" and fail.
        EXPECT_EQ(f.messages.first(),
            QString::number(expected.size()) + QStringLiteral(" occurrences have been found"))
            << c.text;
    }
}

TEST(FindFilesDialog, PaneShowsGroupsPerFileAndTheSummary)
{
    // Subfolders are off, so the first two searches look only at files directly in the root.
    FindSettings settings(false, true, false, false);
    FindFixture f;
    f.run(QStringLiteral("Upper-case"), QStringLiteral("*"));
    EXPECT_EQ(f.messages, QStringList { "1 occurrence has been found" });
    const QString readme = f.root + QStringLiteral("/README.TXT");
    // The whole list is compared, so order matters: the pane is shown and cleared before the
    // search's group begins, the file's group lies inside it, and the summary comes last. The path
    // is shortened with the function the dialog's title must agree with, because the temporary
    // folder's name changes from run to run.
    EXPECT_EQ(f.output.calls,
        (QStringList { "show 1", "clear 1", "begin 1 Find 'Upper-case' 100",
            "begin 1 " + abbreviatePath(readme, 40) + " 300",
            "hit 1 Upper-case names are listed by their patterns all the same.", "pixmap 1 16x10",
            "end 1", "end 1", "end 1", "success 1 1 occurrence has been found 2100" }));
    EXPECT_EQ(f.dialog.findButton->text(), QStringLiteral("&Find"));

    // A line with three matches counts once; a file without a match leaves no group.
    f.output.calls.clear();
    f.run(QStringLiteral("count = count"), QStringLiteral("*.c;*.h"));
    // The messages pile up over the three searches, so the newest is read with last(), while the
    // calls are cleared before each new run.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cannot find the string 'count = count'"));
    f.output.calls.clear();
    f.run(QStringLiteral("count + count"), QStringLiteral("*.c;*.h"),
        f.root + QStringLiteral("/src"));
    EXPECT_EQ(f.messages.last(), QStringLiteral("1 occurrence has been found"));
    // The calls were cleared before this run, so the one cancel belongs to it: the group of the
    // file that had no match.
    EXPECT_EQ(f.output.count(QStringLiteral("cancel 1")), 1);
}

TEST(FindFilesDialog, AMissingFolderAsksNothingElseAndChangesNoHistory)
{
    FindSettings settings(false, true, false, true);
    FindFixture f;
    QString caption;
    QString text;
    // Stands in for showing a modal dialog: it notes the caption and text and answers at once, so
    // the test does not wait for a user.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* box = qobject_cast<VindleMessageBox*>(dialog);
        caption = dialog->windowTitle();
        text = box ? box->text() : QString();
        return int(QDialog::Accepted);
    });
    // Made after the options are set, so that their own writes are not among the recorded keys.
    WriteRecorder writes;
    const QString missing = f.root + QStringLiteral("/nowhere");
    f.run(QStringLiteral("count"), QStringLiteral("*.c"), missing);
    // The runner refers to this test's local variables and must be gone before they are. The
    // checks come after it, and none of them can skip it.
    setModalDialogRunner({});
    EXPECT_EQ(caption, QStringLiteral("Folder doesn't exist"));
    EXPECT_EQ(text, "The folder '" + missing + "' doesn't exist");
    EXPECT_TRUE(writes.keys.isEmpty());
    // Not even a clear was called, so the results of an earlier search would still be in the pane.
    EXPECT_TRUE(f.output.calls.isEmpty());
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(FindFilesDialog, PaneTwoLeavesPaneOne)
{
    FindSettings settings(false, true, false, true);
    FindFixture f;
    f.run(QStringLiteral("uart"), QStringLiteral("*.c"));
    const auto first = f.output.hits[1];
    EXPECT_EQ(first.size(), 2u);
    // Changed between two searches of one dialog: the second has to read the setting anew.
    EnvironmentSettings::current()->findInFilesOutputToPane2->setValue(true);
    f.run(QStringLiteral("Count_reset"), QStringLiteral("*.c;*.h"));
    EXPECT_EQ(f.output.hits[1], first);
    EXPECT_EQ(f.output.hits[2].size(), 2u);
    // The calls of both searches are still in the list, so one clear for each pane shows that
    // neither search emptied the other's.
    EXPECT_EQ(f.output.count(QStringLiteral("clear 1")), 1);
    EXPECT_EQ(f.output.count(QStringLiteral("clear 2")), 1);
}

TEST(FindFilesDialog, StopOrCancelDuringTheWalkEndsItWithoutASecondSearch)
{
    for (const bool cancel : { false, true }) {
        FindSettings settings(false, false, false, true);
        FindFixture f;
        // Shown because the last check of the loop asks whether it is still visible.
        f.dialog.show();
        QPushButton* button = cancel ? f.dialog.cancelButton : f.dialog.findButton;
        // Queued before the search starts and delivered when the search first lets the event loop
        // run, so the click lands in the middle of the walk. On the Find button such a click means
        // Stop.
        QTimer::singleShot(0, button, [button] { button->click(); });
        f.run(QStringLiteral("count"), QStringLiteral("*"));
        // One message in all: had the click on Find begun another search, its own message would
        // follow.
        EXPECT_EQ(f.messages, QStringList { "Search stopped" });
        EXPECT_EQ(f.output.calls.last(), QStringLiteral("error 1 Search stopped 2100"));
        EXPECT_EQ(f.output.count(QStringLiteral("begin 1 Find")), 1);
        EXPECT_FALSE(f.dialog.isSearching());
        EXPECT_EQ(f.dialog.findButton->text(), QStringLiteral("&Find"));
        // Cancel also closes the dialog once the walk has ended; Stop leaves it open.
        EXPECT_EQ(f.dialog.isVisible(), !cancel);
    }
}

TEST(FindFilesDialog, UnreadableEntriesAreSkippedAndALinkLoopEnds)
{
    FindSettings settings(false, true, false, true);
    FindFixture f;
    // The system calls below take the file name as bytes in the file system's encoding.
    const QByteArray root = QFile::encodeName(f.root);
    // The name matches *.c, yet opening a pipe for reading waits until someone writes to it, so a
    // search that opened it would hang here.
    ASSERT_EQ(mkfifo(root + "/src/pipe.c", 0644), 0);
    ASSERT_EQ(symlink("/nonexistent/file.c", root + "/src/gone.c"), 0);
    // The target counts from the link's own folder, so src/drivers/up leads to src, and
    // src/drivers/up/drivers/up leads there again without end.
    ASSERT_EQ(symlink("..", root + "/src/drivers/up"), 0);
    // File permissions do not stop root from reading, so for root the locked file is an ordinary
    // one and its hit is expected.
    const bool asRoot = geteuid() == 0;
    QFile locked(f.root + QStringLiteral("/src/locked.c"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write("int count;\n");
    locked.close();
    if (!asRoot)
        locked.setPermissions({});
    f.run(QStringLiteral("count"), QStringLiteral("*.c;*.h"));
    std::set<QString> files;
    for (const auto& hit : f.output.hits[1])
        files.insert(hit.first);
    std::set<QString> expected
        = { f.root + "/src/main.c", f.root + "/src/counter.h", f.root + "/src/drivers/uart.c" };
    if (asRoot)
        expected.insert(f.root + "/src/locked.c");
    EXPECT_EQ(files, expected);
    // Every file once, though the link makes the tree endless.
    EXPECT_EQ(f.messages.size(), 1);
    // The set holds a line once however often it is reported, but the summary counts each report.
    // The two numbers agree only if no file was searched twice through the link.
    EXPECT_EQ(f.messages.first(),
        QString::number(f.output.hits[1].size()) + QStringLiteral(" occurrences have been found"));
}

TEST(FindFilesDialog, AnEmptyTextOrABadExpressionFindsNothing)
{
    struct Case {
        const char* text;
        bool regExp;
    };
    // An empty text, an expression that does not compile for want of a closing parenthesis, and a
    // valid one that matches without taking a character. All three must end as "not found", so an
    // empty match is no hit.
    for (const Case& c : { Case { "", false }, Case { "(count", true }, Case { "^", true } }) {
        FindSettings settings(c.regExp, true, false, true);
        FindFixture f;
        f.run(QString::fromUtf8(c.text), QStringLiteral("*"));
        EXPECT_EQ(f.messages,
            QStringList { "Cannot find the string '" + QString::fromUtf8(c.text) + "'" });
        EXPECT_TRUE(f.output.hits[1].empty()) << c.text;
        // The search's group still opens with the text in its title, even when nothing can be
        // found.
        EXPECT_EQ(
            f.output.count(QStringLiteral("begin 1 Find '") + QString::fromUtf8(c.text) + "'"), 1);
    }
}

TEST(FindFilesDialog, LinesAreSplitAndDecodedAsTheEditorReadsThem)
{
    QByteArray longLine(65535, 'x');
    // Line ends of each kind and mixed, bytes that are not valid UTF-8, valid UTF-8, a sequence
    // cut off at the end of the file, a byte order mark and an empty file.
    const QByteArray cases[] = {
        "a\r\nb\rc\n\nd",
        "caf\xe9\r\nna\xefve\n",
        "caf\xc3\xa9\nna\xc3\xafve",
        "ok\n\xc3",
        "\xef\xbb\xbfx\ny\n",
        // A CR LF across the reader's chunks ends one line.
        longLine + "\r\nz\r",
        "",
    };
    for (const QByteArray& bytes : cases) {
        FindSettings settings(true, true, false, false);
        FindFixture f;
        // Beside the copied tree, not in it, so text.txt is the only file the search meets.
        const QString folder = f.dir.path() + QStringLiteral("/one");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/text.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QStringList calls;
        // The expression "." matches any line with at least one character, so the hits list every
        // line that is not empty, as the dialog split and decoded it.
        f.run(QStringLiteral("."), QStringLiteral("*"), folder);
        for (const QString& call : f.output.calls)
            if (call.startsWith(QStringLiteral("hit 1 ")))
                calls << call.mid(6);
        QStringList expected;
        std::set<std::pair<QString, int>> lines;
        // The editor's own decoder says what is right, so the two readers must change together.
        const QStringList editor = decodeDocument(bytes).lines;
        // An empty line gives no hit but still takes a number, hence i + 1 from the full list and
        // not a count of the hits.
        for (int i = 0; i < editor.size(); ++i)
            if (!editor.at(i).isEmpty()) {
                expected << editor.at(i).trimmed();
                lines.insert({ file.fileName(), i + 1 });
            }
        // Only the first 20 bytes go into a failure text, since one case is over 65,000 bytes
        // long.
        EXPECT_EQ(calls, expected) << bytes.left(20).toStdString();
        EXPECT_EQ(f.output.hits[1], lines) << bytes.left(20).toStdString();
    }
}

TEST(FindFilesDialog, FileTypePatternsSplitAtSemicolonsOrBlanks)
{
    // The blanks round each pattern are trimmed, and the empty piece after the last semicolon is
    // dropped.
    EXPECT_EQ(FindFilesDialog::namePatterns(QStringLiteral(" *.c ; *.h;")),
        (QStringList { "*.c", "*.h" }));
    EXPECT_EQ(
        FindFilesDialog::namePatterns(QStringLiteral("*.c  *.h")), (QStringList { "*.c", "*.h" }));
    EXPECT_TRUE(FindFilesDialog::namePatterns(QStringLiteral("  ")).isEmpty());
    // "*.*" turns into "*", because as a wildcard it would ask for a dot and miss a file such as
    // Makefile.
    EXPECT_EQ(
        FindFilesDialog::namePatterns(QStringLiteral("*.*;*.c")), (QStringList { "*", "*.c" }));
}

TEST(FindFilesDialog, HitsBecomeOccurrenceRowsOfTheOutputWindowsPanes)
{
    FindSettings settings(false, true, true, false);
    FindFixture f;
    OutputWindow window;
    QStringList raised;
    // The first function adds a new pane to the window, the second brings one to the front; the
    // second also notes the name, so the test can tell how often a pane was raised.
    FindInFilesPanes panes(
        &window, [&](BuildLog* pane, const QString& name) { window.addPane(name, pane); },
        [&](const QString& name) {
            window.showPane(name);
            raised << name;
        });
    f.dialog.setOutput(&panes);
    f.run(QStringLiteral("count"), QStringLiteral("*.c;*.h"), f.root + QStringLiteral("/src"));
    // Only the pane that was searched into exists; the second is not made in advance.
    EXPECT_EQ(window.paneNames(), QStringList { "F&ind in Files 1" });
    EXPECT_EQ(raised, QStringList { "F&ind in Files 1" });
    BuildLog* pane = panes.pane(1);
    ASSERT_NE(pane, nullptr);
    QTreeWidget* tree = pane->messageTree();
    // Two rows at the top: the search's group with the files under it, and the summary.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* search = tree->topLevelItem(0);
    EXPECT_TRUE(search->text(0).startsWith(QStringLiteral("Find 'count'")))
        << search->text(0).toStdString();
    ASSERT_EQ(search->childCount(), 2);
    // counter.h holds one whole-word hit, main.c two lines of them.
    const auto* header = static_cast<BuildLogItem*>(search->child(0));
    EXPECT_EQ(header->occurrences, 1);
    EXPECT_TRUE(header->text(0).contains(QStringLiteral("1 occurrence")))
        << header->text(0).toStdString();
    EXPECT_FALSE(header->explicitIcon.isNull());
    const auto* main = static_cast<BuildLogItem*>(search->child(1));
    // Lines are counted, not matches. With the one of counter.h this makes the 3 of the summary
    // checked at the end.
    EXPECT_EQ(main->occurrences, 2);
    ASSERT_EQ(main->childCount(), 2);
    const auto* hit = static_cast<BuildLogItem*>(main->child(0));
    EXPECT_EQ(hit->diagnostic.severity, DiagnosticData::Occurrence);
    // Line numbers start at 1, as in the editor and in grep.
    EXPECT_EQ(hit->diagnostic.line, 3);
    EXPECT_EQ(hit->diagnostic.message, QStringLiteral("int count;"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("3 occurrences have been found"));
}
