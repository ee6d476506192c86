/*
 * Checks how FileDialog builds a request, applies the answer and remembers filter and folder
 * between calls, and also covers dialog placement and ProxyAction. Most tests install a chooser
 * that records each request and returns a prepared answer, so no dialog opens. The request is
 * recorded before its answer takes effect, so what one call learns shows up in the request of the
 * next. One test leaves the chooser out and works Qt's own dialog from a timer. The ProxyAction
 * tests move the keyboard focus and check which widget's slot is run.
 */
#include "ide/widgets/FileDialog.h"

#include "core/Path.h"
#include "ide/widgets/TextLogWidget.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The host is declared before the dialog and so exists first. A dialog made without a parent uses
// the host's main window as the owner of its requests.
class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest()
    {
        // The order fixes the numbers used in the tests: All Files is 1, C Files 2 and Assembler
        // Files 3, with 0 for no match.
        dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
        dialog.addFilter(QStringLiteral("*.s;*.asm"), QStringLiteral("Assembler Files"));
        setFileDialogChooser([this](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    // The chooser is set for the whole program and its lambda holds this fixture's address, so it
    // must be removed before the fixture is gone.
    ~FileDialogTest() override { setFileDialogChooser({}); }

    // The file name comes first here but after the directory in getFileName(). The two flags ask
    // for an existing file and for opening, not saving.
    QString pick(const QString& fileName = {}, const QString& directory = {})
    {
        return dialog.getFileName(
            true, false, directory, fileName, QStringLiteral("Open File"), QStringLiteral("&Open"));
    }

    TestHost host;
    FileDialog dialog;
    FileDialogAnswer answer;
    std::vector<FileDialogRequest> requests;
};

} // namespace

TEST_F(FileDialogTest, FiltersAreFoundByTheirPatterns)
{
    FileDialog fresh;
    ASSERT_EQ(fresh.filters().size(), 1);
    EXPECT_EQ(fresh.filters()[0].second, "All Files");
    // The first filter its owner adds is the default.
    EXPECT_EQ(fresh.selectedFilter(), "");
    fresh.addFilter(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
    EXPECT_EQ(fresh.selectedFilter(), "*.txt");

    struct Case {
        const char* pattern;
        int index;
    };
    // A filter is found by its whole pattern list or by one complete entry of it, so "*.h" gives
    // 2. A cut-off list such as "*.c;" and a different case such as "*.C" both give 0.
    const Case cases[] = { { "*", 1 }, { "*.c;*.h", 2 }, { "*.h", 2 }, { "*.asm", 3 },
        { "*.c;", 0 }, { "*.C", 0 }, { ".c", 0 }, { "", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.filterForExtension(QString::fromLatin1(c.pattern)), c.index) << c.pattern;
    // A pattern that isn't found returns 0 and leaves the selected filter as it was.
    EXPECT_EQ(dialog.selectFilterForExtension(QStringLiteral("*.xyz")), 0);
    EXPECT_EQ(dialog.selectedFilter(), "*.c;*.h");
    EXPECT_EQ(dialog.selectFilterForExtension(QStringLiteral("*.s")), 3);
    EXPECT_EQ(dialog.selectedFilter(), "*.s;*.asm");
}

TEST_F(FileDialogTest, TheChooserGetsTheRequest)
{
    // Starting from the assembler filter makes it visible that the file name decides the
    // preselection and the answer's pattern decides what stays selected.
    dialog.selectFilterForExtension(QStringLiteral("*.s"));
    dialog.setStartPath(Path("/work/start/"));
    answer.names = { QStringLiteral("/work/src/main.c") };
    answer.pattern = QStringLiteral("*.c;*.h");
    EXPECT_EQ(dialog.getFileName(false, true, {}, QStringLiteral("main.c"),
                  QStringLiteral("Save As"), QStringLiteral("&Save")),
        "/work/src/main.c");
    ASSERT_EQ(requests.size(), 1u);
    const FileDialogRequest& request = requests[0];
    EXPECT_EQ(request.owner, host.mainWindow());
    EXPECT_FALSE(request.mustExist);
    EXPECT_TRUE(request.save);
    EXPECT_FALSE(request.multiple);
    // The start path was set with a trailing slash, and the request carries it without one.
    EXPECT_EQ(request.directory, "/work/start");
    EXPECT_EQ(request.fileName, "main.c");
    EXPECT_EQ(request.caption, "Save As");
    EXPECT_EQ(request.okText, "&Save");
    EXPECT_EQ(request.filters, dialog.filters());
    // "main.c" preselects the filter that lists "*.c".
    EXPECT_EQ(request.selectedFilter, 2);
    EXPECT_EQ(dialog.selectedFilter(), "*.c;*.h");

    // The dialog's parent is only a child widget, and the request names the top-level window above
    // it as owner.
    QWidget owner;
    QWidget child(&owner);
    FileDialog owned(&child);
    (void)owned.getFileName(true, false, {}, {}, {}, {});
    EXPECT_EQ(requests.back().owner, &owner);
}

TEST_F(FileDialogTest, ATypedPatternBecomesAFilterSelectedNextTime)
{
    answer.names = { QStringLiteral("/data/logs/run.xyz") };
    answer.pattern = QStringLiteral("*.xyz");
    EXPECT_EQ(pick(), "/data/logs/run.xyz");
    ASSERT_EQ(dialog.filters().size(), 4);
    // The unknown pattern is appended as filter 4, and its description is made from the extension:
    // "*.xyz" becomes "xyz Files".
    EXPECT_EQ(dialog.filters().last().first, "*.xyz");
    EXPECT_EQ(dialog.filters().last().second, "xyz Files");
    EXPECT_EQ(dialog.selectedFilter(), "*.xyz");

    answer.pattern = QStringLiteral("*.h*"); // a trailing '*' is tried without
    (void)pick();
    // The request still shows filter 4 from the call before. The new answer "*.h*" takes effect
    // only afterwards: without its last star it matches C Files, so no fifth filter is added.
    EXPECT_EQ(requests.back().selectedFilter, 4);
    EXPECT_EQ(requests.back().directory, "/data/logs");
    EXPECT_EQ(dialog.filters().size(), 4);
    EXPECT_EQ(dialog.selectedFilter(), "*.c;*.h");
}

TEST_F(FileDialogTest, TheNextDialogOpensInTheLastFolderUnlessOneIsGiven)
{
    answer.names = { QStringLiteral("/data/one/a.c") };
    (void)pick();
    // The second request still opens in /data/one, because /data/two is only learned from its
    // answer.
    answer.names = { QStringLiteral("/data/two/b.c") };
    (void)pick();
    EXPECT_EQ(requests.back().directory, "/data/one");
    (void)pick({}, QStringLiteral("/given/"));
    // A given folder counts for that request alone. The answer still lies in /data/two, so the
    // call after it opens there.
    EXPECT_EQ(requests.back().directory, "/given");
    (void)pick();
    EXPECT_EQ(requests.back().directory, "/data/two");
}

TEST_F(FileDialogTest, ACancelChangesNothing)
{
    answer.names = { QStringLiteral("/data/one/a.s") };
    answer.pattern = QStringLiteral("*.s;*.asm");
    (void)pick();
    // A default answer has no names and stands for a cancel.
    answer = {};
    EXPECT_EQ(pick(QStringLiteral("main.c")), "");
    // The name "main.c" preselects C Files in the request, but a cancel doesn't carry that over,
    // and the dialog stays on the assembler filter.
    EXPECT_EQ(requests.back().selectedFilter, 2);
    EXPECT_EQ(dialog.selectedFilter(), "*.s;*.asm");
    EXPECT_EQ(dialog.startDirectory(), "/data/one");
    EXPECT_TRUE(dialog.getFileNames(true, false, {}, {}, {}, {}).isEmpty());
    EXPECT_EQ(dialog.filters().size(), 3);
}

TEST_F(FileDialogTest, SeveralFilesJoinTheirFolder)
{
    // With several names the first is the folder and the rest are names inside it. A single name,
    // as in the second call, is already the full path.
    answer.names = { QStringLiteral("/data/src"), QStringLiteral("a.c"), QStringLiteral("b.c"),
        QStringLiteral("c.h") };
    EXPECT_EQ(dialog.getFileNames(true, false, {}, {}, {}, {}),
        QStringList({ "/data/src/a.c", "/data/src/b.c", "/data/src/c.h" }));
    EXPECT_TRUE(requests.back().multiple);
    EXPECT_EQ(dialog.startDirectory(), "/data/src");
    answer.names = { QStringLiteral("/data/one/a.c") };
    EXPECT_EQ(dialog.getFileNames(true, false, {}, {}, {}, {}), QStringList({ "/data/one/a.c" }));
}

TEST(FileDialogQtTest, WithoutAChooserQtsDialogAsksWithTheCallersTexts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The dialog is asked for an existing file, so a real one has to be on disk.
    const QString file = folder.filePath(QStringLiteral("main.c"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("int main(void) { return 0; }\n");
    }
    TestHost host;
    FileDialog dialog;
    dialog.addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    dialog.addFilter(QStringLiteral("*.s"), QStringLiteral("Assembler Files"));

    QString okText;
    QString caption;
    QString filterShown;
    QPoint position;
    QPoint expectedPosition;
    // getFileName() blocks until the dialog closes, so the timer is queued first and fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        QDialogButtonBox* buttons = shown->findChild<QDialogButtonBox*>();
        if (buttons && buttons->button(QDialogButtonBox::Open))
            okText = buttons->button(QDialogButtonBox::Open)->text();
        caption = shown->windowTitle();
        filterShown = shown->selectedNameFilter();
        position = shown->pos();
        // The expected position needs the dialog's screen and frame size, so it is worked out
        // while the dialog is still up.
        expectedPosition
            = dialogPosition(shown->screen()->geometry(), shown->frameGeometry().size());
        shown->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(shown, "accept");
    });
    const QString chosen = dialog.getFileName(true, false, folder.path(), QStringLiteral("main.c"),
        QStringLiteral("Add Existing File"), QStringLiteral("&Add"));
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(okText, "&Add");
    EXPECT_EQ(caption, "Add Existing File");
    // The filter's semicolons become spaces in the form that Qt expects.
    EXPECT_EQ(filterShown, "C Files (*.c *.h)");
    EXPECT_EQ(position, expectedPosition);
    EXPECT_EQ(dialog.selectedFilter(), "*.c;*.h");
    EXPECT_EQ(dialog.startDirectory(), folder.path());

    QTimer::singleShot(0, [] {
        if (QWidget* shown = QApplication::activeModalWidget())
            shown->close();
    });
    EXPECT_EQ(dialog.getFileName(true, false, {}, {}, {}, {}), "");
}

TEST(DialogPositionTest, CentredOnTheDesktopAndKeptInsideIt)
{
    struct Case {
        QRect desktop;
        QSize size;
        QPoint expected;
    };
    // Centring 600 in 1920 gives (1920 - 600) / 2 = 660. A width of 798 in 800 centres at 1 and is
    // kept, but 799 centres at 0 and is moved to end five pixels before the far edge, 800 - 5 -
    // 799 = -4. The last case adds the desktop's own origin: 100 + 200 = 300 and 50 + 200 = 250.
    const Case cases[] = {
        { QRect(0, 0, 1920, 1080), QSize(600, 400), QPoint(660, 340) },
        { QRect(0, 0, 1920, 1080), QSize(1920, 400), QPoint(1920 - 5 - 1920, 340) },
        { QRect(0, 0, 800, 600), QSize(400, 1200), QPoint(200, 600 - 5 - 1200) },
        { QRect(0, 0, 800, 600), QSize(798, 200), QPoint(1, 200) },
        { QRect(0, 0, 800, 600), QSize(799, 200), QPoint(800 - 5 - 799, 200) },
        { QRect(100, 50, 800, 600), QSize(400, 200), QPoint(300, 250) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogPosition(c.desktop, c.size), c.expected)
            << c.size.width() << "x" << c.size.height();
}

namespace {

// Q_OBJECT makes copy() callable by name, which ProxyAction needs. Because the class is defined in
// a source file, the generated moc file is included at the end.
class CopyingPane : public QAbstractScrollArea {
    Q_OBJECT

public:
    int copies = 0;

public slots:
    void copy() { ++copies; }
};

} // namespace

TEST(ProxyActionTest, TheCommandReachesTheNearestParentWithTheSlot)
{
    QWidget window;
    auto* pane = new CopyingPane;
    auto* other = new CopyingPane;
    pane->setParent(&window);
    other->setParent(&window);
    other->move(0, 200);
    // The scroll bar is always shown, as it must be visible to take the focus below.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showAndActivate(&window);
    ProxyAction copy(&window, SLOT(copy()));
    ProxyAction missing(&window, SLOT(paste()));

    pane->verticalScrollBar()->setFocusPolicy(Qt::StrongFocus);
    pane->verticalScrollBar()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pane->verticalScrollBar());
    // The search starts at the focused scroll bar and goes up through its parents to the pane. No
    // widget on that way has paste(), so the second action does nothing, and the sibling pane is
    // never asked.
    copy.activated();
    missing.activated();
    EXPECT_EQ(pane->copies, 1);
    EXPECT_EQ(other->copies, 0);

    // With the focus on the window itself there is no way down to the panes, so the total stays at
    // 1.
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFocus();
    copy.activated();
    EXPECT_EQ(pane->copies + other->copies, 1);
}

TEST(ProxyActionTest, CopyReachesATextLogFromItsScrollBar)
{
    TextLogWidget log;
    log.resize(300, 120);
    // Forty lines don't fit into a height of 120, so the log has to show its scroll bar.
    for (int i = 0; i < 40; ++i)
        log.appendLine(QStringLiteral("line %1").arg(i));
    showAndActivate(&log);
    log.selectAll();
    // A known text on the clipboard rules out that an earlier copy makes the test pass.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QScrollBar* bar = log.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), bar);

    ProxyAction copy(&log, SLOT(copy()));
    copy.activated();
    const QString copied = QApplication::clipboard()->text();
    // Finding both the first and the last line shows that the whole selection was copied, not just
    // the visible part.
    EXPECT_TRUE(copied.contains(QStringLiteral("line 0\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("line 39"))) << copied.toStdString();
}

#include "FileDialogTest.moc"
