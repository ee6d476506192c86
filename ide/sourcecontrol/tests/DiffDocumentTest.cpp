/*
 * Checks DiffDocument, which compares two files named in its edits, and showFileDifference(),
 * which reports on two files in a modal box or dialog. Setting a file name compares nothing; the
 * comparison comes with Return, recompare(), refresh(), swapFiles() or browsing. Modal dialogs and
 * the file chooser are answered by functions that the tests install through hooks, so no user is
 * needed. Those functions also hold many of the checks, as a dialog can be examined only while it
 * runs.
 */
#include "ide/sourcecontrol/DiffDocument.h"
#include "ide/sourcecontrol/DiffDisplayWidget.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// ORV_TEST_DATA has to be a macro for a string literal, as it is joined to "/" at compile time.
QString data(const char* name)
{
    return QStringLiteral(ORV_TEST_DATA "/") + QLatin1String(name);
}

// Reads the kinds back from the display's colours. A colour other than blue or dark green counts
// as Changed, even an unexpected one.
QList<DiffChange::Kind> kinds(const DiffDisplayWidget* display)
{
    QList<DiffChange::Kind> result;
    for (const QColor& colour : display->colours())
        result.append(colour == QColor(Qt::blue)  ? DiffChange::Deleted
                : colour == QColor(Qt::darkGreen) ? DiffChange::Inserted
                                                  : DiffChange::Changed);
    return result;
}

// Answers every modal dialog with the function given, and forgets it afterwards.
struct DialogAnswer {
    // The destructor installs an empty function and does not restore an earlier one, so these
    // objects must not be nested.
    explicit DialogAnswer(std::function<int(QDialog*)> answer)
    {
        setModalDialogRunner(std::move(answer));
    }
    ~DialogAnswer() { setModalDialogRunner({}); }
};

struct FileAnswer {
    explicit FileAnswer(std::function<QString(const FileChooserRequest&)> answer)
    {
        setFileChooser(std::move(answer));
    }
    ~FileAnswer() { setFileChooser({}); }
};

} // namespace

TEST(DiffDocument, ReturnMovesToTheOtherEditAndCompares)
{
    DiffDocument document;
    document.show();
    // A widget has focus only in the active window, so the hasFocus() checks depend on this.
    QApplication::setActiveWindow(&document);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&document));
    document.setLeftFileName(data("lf.txt"));
    document.setRightFileName(data("inserted.txt"));
    EXPECT_TRUE(document.display()->summary()->text().isEmpty());

    document.leftEdit()->setFocus();
    // Return in the left edit compares at once and moves to the right edit with its whole name
    // selected; the same key there leads back.
    QTest::keyClick(document.leftEdit(), Qt::Key_Return);
    EXPECT_TRUE(document.rightEdit()->hasFocus());
    EXPECT_EQ(document.rightEdit()->selectedText(), data("inserted.txt"));
    EXPECT_EQ(document.display()->summary()->text(), QStringLiteral("Files have 1 difference"));

    document.setRightFileName(data("lf.txt"));
    QTest::keyClick(document.rightEdit(), Qt::Key_Return);
    EXPECT_TRUE(document.leftEdit()->hasFocus());
    EXPECT_EQ(document.display()->summary()->text(), QStringLiteral("Files are identical"));
}

TEST(DiffDocument, NothingIsComparedWithoutTwoReadableFiles)
{
    // An empty name on either side or a missing file leaves the summary blank and raises no note.
    const QString cases[][2] = {
        { data("lf.txt"), QString() },
        { QString(), data("lf.txt") },
        { data("lf.txt"), data("missing.txt") },
    };
    for (const auto& names : cases) {
        DiffDocument document;
        QSignalSpy notes(&document, &DiffDocument::note);
        document.setLeftFileName(names[0]);
        document.setRightFileName(names[1]);
        document.recompare();
        EXPECT_TRUE(document.display()->summary()->text().isEmpty());
        EXPECT_EQ(notes.size(), 0);
    }
}

TEST(DiffDocument, LineEndsAndTheFinalLineFeed)
{
    struct Case {
        const char* left;
        const char* right;
        const char* summary;
        QList<DiffChange::Kind> kinds;
    };
    // Line ends are not part of the compared text, so crlf.txt equals lf.txt. A missing final line
    // feed does count, because what follows the last line feed is a line of its own, even when
    // empty.
    const Case cases[] = {
        { "crlf.txt", "lf.txt", "Files are identical", {} },
        { "nofinal.txt", "lf.txt", "Files have 1 difference", { DiffChange::Inserted } },
        { "lf.txt", "inserted.txt", "Files have 1 difference", { DiffChange::Inserted } },
    };
    for (const Case& c : cases) {
        DiffDocument document;
        document.setLeftFileName(data(c.left));
        document.setRightFileName(data(c.right));
        document.refresh();
        EXPECT_EQ(document.display()->summary()->text(), QLatin1String(c.summary)) << c.left;
        EXPECT_EQ(kinds(document.display()), c.kinds) << c.left;
    }
    // The extra line is the empty one after the last line feed.
    DiffDocument document;
    document.setLeftFileName(data("nofinal.txt"));
    document.setRightFileName(data("lf.txt"));
    document.recompare();
    // Row 3 carries number 4 and the green escape, with no text before the escape back to black.
    EXPECT_EQ(
        document.display()->rightView()->text(3), QStringLiteral("   4 \x1b[1;32;m\x1b[30;m"));
}

TEST(DiffDocument, SwappingMirrorsTheDifferences)
{
    DiffDocument document;
    QSignalSpy messages(&document, &DiffDocument::message);
    document.setLeftFileName(data("lf.txt"));
    document.setRightFileName(data("inserted.txt"));
    document.recompare();
    EXPECT_EQ(kinds(document.display()), QList<DiffChange::Kind> { DiffChange::Inserted });
    // swapFiles() compares by itself: the line that was inserted on the right is now extra on the
    // left, which makes it a deletion.
    document.swapFiles();
    EXPECT_EQ(document.leftEdit()->text(), data("inserted.txt"));
    EXPECT_EQ(document.rightEdit()->text(), data("lf.txt"));
    EXPECT_EQ(kinds(document.display()), QList<DiffChange::Kind> { DiffChange::Deleted });
    // The display's messages reach the document's owner.
    QApplication::processEvents();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Lines deleted"));
}

TEST(DiffDocument, BrowsingPutsTheChosenFileAndCompares)
{
    DiffDocument document;
    document.setLeftFileName(data("lf.txt"));
    QStringList captions;
    // Captured by reference, so clearing it later makes the same chooser return an empty name,
    // which leaves the left edit as it was.
    QString answer = data("inserted.txt");
    FileAnswer chooser([&](const FileChooserRequest& request) {
        captions.append(request.caption);
        EXPECT_EQ(request.kind, FileChooserRequest::OpenFile);
        EXPECT_TRUE(request.filter.isEmpty());
        return answer;
    });
    document.browseRight();
    EXPECT_EQ(document.rightEdit()->text(), data("inserted.txt"));
    EXPECT_EQ(document.display()->summary()->text(), QStringLiteral("Files have 1 difference"));
    answer.clear();
    document.browseLeft();
    EXPECT_EQ(document.leftEdit()->text(), data("lf.txt"));
    EXPECT_EQ(captions, (QStringList { "Open Seconf File", "Open First File" }));
}

TEST(DiffDocument, TheMainWindowMakesItAsADocument)
{
    registerFileCompare();
    const ShellServices::WindowFactory factory
        = ShellServices::documentFactory(VindleDocument::DiffDocument);
    ASSERT_TRUE(factory);
    QWidget parent;
    // The document is a child of parent, which deletes it at the end of the test.
    QWidget* window = factory(&parent);
    auto* document = qobject_cast<DiffDocument*>(window);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_EQ(document->documentKind(), VindleDocument::DiffDocument);
    EXPECT_EQ(document->focusProxy(), document->leftEdit());
    // The registration outlives the test, so the entry is emptied for tests that run later.
    ShellServices::registerDocumentFactory(VindleDocument::DiffDocument, {});
}

TEST(DiffDocument, CompareSlotsAreReachableByName)
{
    DiffDocument document;
    // indexOfSlot() finds only methods declared as slots and gives -1 otherwise, so a plain method
    // of the same name would fail here.
    for (const char* slot : { "recompare()", "swapFiles()", "nextDifference()", "prevDifference()",
             "viewSideBySide()", "viewAboveAndBelow()" })
        EXPECT_GE(document.metaObject()->indexOfSlot(slot), 0) << slot;
}

TEST(ShowFileDifference, IdenticalFilesOnlySayTheyAre)
{
    QStringList seen;
    DialogAnswer runner([&](QDialog* dialog) {
        auto* box = qobject_cast<VindleMessageBox*>(dialog);
        // Recorded before the cast is tested, so a dialog of another class shows up when seen is
        // compared below.
        seen.append(dialog->metaObject()->className());
        if (box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("File Difference"));
            EXPECT_EQ(box->text(), QStringLiteral("Files are identical"));
            EXPECT_EQ(box->buttonCode(0), int(VindleMessageBox::Ok));
        }
        return 0;
    });
    showFileDifference(data("crlf.txt"), "working", data("lf.txt"), "stored", nullptr);
    EXPECT_EQ(seen, QStringList { "VindleMessageBox" });
    seen.clear();
    // A file that cannot be read opens no dialog at all, not even a message box.
    showFileDifference(data("lf.txt"), "working", data("missing.txt"), "stored", nullptr);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(ShowFileDifference, DifferentFilesOpenTheDialog)
{
    // The checks in the runner are skipped if no dialog opens, so the count has to prove that it
    // ran once.
    int runs = 0;
    DialogAnswer runner([&](QDialog* dialog) {
        ++runs;
        auto* diff = qobject_cast<DiffDialog*>(dialog);
        // ASSERT macros return without a value and cannot be used in a lambda that returns int,
        // hence the separate early return.
        EXPECT_NE(diff, nullptr);
        if (!diff)
            return 0;
        EXPECT_EQ(diff->windowTitle(), QStringLiteral("File Difference"));
        EXPECT_EQ(diff->minimumSize(), QSize(300, 200));
        EXPECT_EQ(diff->toolBar()->windowTitle(), QStringLiteral("Text Difference Toolbar"));
        EXPECT_EQ(diff->toolBar()->objectName(), QStringLiteral("text-difference-toolbar"));
        QStringList rows;
        for (VindleAction* action : diff->commands())
            rows.append(action->objectName() + '|' + action->text() + '|' + action->statusTip());
        EXPECT_EQ(rows,
            (QStringList { "diff-dialog-next-difference|&Next Difference|Display the next "
                           "difference.",
                "diff-dialog-previous-difference|&Previous Difference|Display the previous "
                "difference.",
                "CompareSideBySide|&Side By Side|Compares files side by side",
                "CompareAboveAndBelow|&Above and Below|Compares files one above the other" }));
        QStringList titles;
        // The search stops at direct children, which leaves out labels deeper down such as the
        // display's summary.
        for (QLabel* label : diff->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            titles.append(label->text());
        EXPECT_EQ(titles, (QStringList { "working", "stored" }));
        EXPECT_EQ(diff->display()->summary()->text(), QStringLiteral("Files have 1 difference"));
        // Position 3 is the above and below command in the list just checked; activating it must
        // reach the display.
        diff->commands().at(3)->activate();
        EXPECT_FALSE(diff->display()->sideBySide());
        return 0;
    });
    showFileDifference(data("lf.txt"), "working", data("inserted.txt"), "stored", nullptr);
    EXPECT_EQ(runs, 1);
}
