// The Environment Options dialog on the real settings: its page tree, first display of the
// pages, the page it reopens, and the commit that only OK makes.

#include "OptionsTestSupport.h"

#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/OptionsWidget.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

QWidget* shownPage(const EnvironmentOptionsDialog& dialog)
{
    return dialog.stack->currentWidget();
}

// Full paths of all open rows in tree order, so one comparison shows both what is open and what is
// closed. The iterator wants a non-const tree, hence the cast; the tree is only read.
QStringList expandedRows(const TreeDialogListView* tree)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(const_cast<TreeDialogListView*>(tree)); *it; ++it)
        if ((*it)->isExpanded())
            rows << tree->itemPath(*it);
    return rows;
}

QStringList topLevelRows(const TreeDialogListView* tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i)->text(0);
    return rows;
}

// Compares whole paths, because a text such as "General" occurs under several folders. Gives null
// when no row matches.
QTreeWidgetItem* row(TreeDialogListView* tree, const QString& path)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->itemPath(*it) == path)
            return *it;
    return nullptr;
}

// Clears the global dialog runner on every way out of the scope, so a runner set by one test
// cannot answer the dialogs of the next.
struct RunnerReset {
    ~RunnerReset() { setModalDialogRunner({}); }
};

} // namespace

TEST(EnvironmentOptionsDialog, FrameIsFixedAndOpensAtAppearance)
{
    OrvaneEnvironmentOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Environment Options"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("$environment-options-dialog"));
    // Equal minimum and maximum sizes are what keep the user from resizing the frame.
    EXPECT_EQ(dialog.minimumSize(), QSize(600, 430));
    EXPECT_EQ(dialog.maximumSize(), QSize(600, 430));
    EXPECT_EQ(topLevelRows(dialog.tree),
        (QStringList {
            "Environment", "Text Editor", "Tools", "Languages", "Debugging", "Source Control" }));
    QTreeWidgetItem* debugging = row(dialog.tree, QStringLiteral("Debugging"));
    ASSERT_NE(debugging, nullptr);
    ASSERT_EQ(debugging->childCount(), 3);
    EXPECT_EQ(debugging->child(2)->text(0), QStringLiteral("Target"));

    dialog.showLastPage();
    EXPECT_EQ(dialog.tree->currentPath(), QStringLiteral("Environment/Appearance"));
    ASSERT_NE(shownPage(dialog), nullptr);
    // A page's object name is not its tree path: the row Appearance shows the page named General.
    // Tests therefore check the path on the tree and the name on the page separately.
    EXPECT_EQ(shownPage(dialog)->objectName(), QStringLiteral("#Environment/General"));
}

// The last page is kept in a static member and so outlives the dialog. Closing one dialog by
// either button must be enough for a second one to open at the same place.
TEST(EnvironmentOptionsDialog, ShowLastPageReturnsToThePageLeftByOkOrCancel)
{
    for (const bool ok : { true, false }) {
        {
            EnvironmentOptionsDialog first(nullptr);
            first.showLastPage();
            first.setCurrentPath(QStringLiteral("Debugging/Data Display"));
            first.show();
            QTest::mouseClick(ok ? first.okButton : first.cancelButton, Qt::LeftButton);
            EXPECT_FALSE(first.isVisible());
        }
        EnvironmentOptionsDialog second(nullptr);
        second.showLastPage();
        EXPECT_EQ(second.tree->currentPath(), QStringLiteral("Debugging/Data Display")) << ok;
        EXPECT_EQ(shownPage(second)->objectName(), QStringLiteral("#Debugger/General"));
        // Put back to the starting page, since the static value would otherwise carry over into
        // the next round and into later tests.
        EnvironmentOptionsDialog::lastPage = QStringLiteral("Environment/Appearance");
    }
}

TEST(EnvironmentOptionsDialog, AFolderShowsItsFirstPageAndOnlyTheCurrentBranchStaysOpen)
{
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.showLastPage();
    EXPECT_EQ(expandedRows(dialog.tree), QStringList { "Environment" });

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem* folder = row(dialog.tree, QStringLiteral("Source Control"));
    // A real click on the folder's row, not on a page. The dialog has to be exposed first so that
    // the row has a position to click.
    QTest::mouseClick(
        dialog.tree->viewport(), Qt::LeftButton, {}, dialog.tree->visualItemRect(folder).center());
    // The page follows once the click has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.tree->currentPath(), QStringLiteral("Source Control/General"));
    EXPECT_TRUE(dialog.tree->currentItem()->isSelected());
    // The selection must move on to the folder's first page, even though the folder itself was
    // clicked.
    EXPECT_FALSE(folder->isSelected());
    EXPECT_EQ(shownPage(dialog)->objectName(), QStringLiteral("#Source Control/General"));
    EXPECT_EQ(expandedRows(dialog.tree), QStringList { "Source Control" });

    // Setting the path in code has to follow the same rule as a click: the new branch opens and
    // Source Control closes.
    dialog.setCurrentPath(QStringLiteral("Languages/Java"));
    EXPECT_EQ(expandedRows(dialog.tree), QStringList { "Languages" });
}

// Only the page on display may have child widgets. The initialized flag is compared with the
// actual presence of children for each page, so the flag cannot claim a build that did not happen.
TEST(EnvironmentOptionsDialog, PagesBuildThemselvesOnFirstDisplayOnly)
{
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.showLastPage();
    int built = 0;
    int empty = 0;
    // Direct children of the stack are the pages themselves; widgets nested inside a page are left
    // out of the count.
    for (auto* page : dialog.stack->findChildren<OptionsWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool hasEditors = !page->findChildren<QWidget*>().isEmpty();
        (page->initialized ? built : empty) += 1;
        EXPECT_EQ(page->initialized, hasEditors) << page->objectName().toStdString();
    }
    // Of the 20 pages, one has been shown and is built, and 19 are still empty.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(empty, 19);
}

TEST(EnvironmentOptionsDialog, CancelWritesNothingAndOkWritesOnlyWhatChanged)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const bool large = settings->largeIcons->toBool();
    // The colour scheme page commits its whole scheme on every OK; stored as it stands,
    // that is no change.
    settings->colorScheme->setValue(colorSchemeToStringList(buildColorSchemes().first()));
    for (const bool ok : { false, true }) {
        // A fresh recorder for each round, so the keys of one round do not show up in the other.
        WriteRecorder writes;
        RunnerReset reset;
        // Stands in for the modal loop: it works the dialog as a user would and returns the
        // result, so runModalDialog() below comes back without waiting for input.
        setModalDialogRunner([ok](QDialog* shown) {
            auto* dialog = static_cast<EnvironmentOptionsDialog*>(shown);
            dialog->show();
            dialog->setCurrentPath(QStringLiteral("Environment/Appearance"));
            auto* box = editorOf<BooleanCheckBoxPropertyAcceptor>(
                dialog, QStringLiteral("Environment/Large Icons"));
            // Returning Rejected avoids using a missing box, and it makes the OK round fail on its
            // expected result.
            if (!box)
                return int(QDialog::Rejected);
            box->click();
            // A page shown but left alone writes nothing.
            dialog->setCurrentPath(QStringLiteral("Debugging/General"));
            QTest::mouseClick(ok ? dialog->okButton : dialog->cancelButton, Qt::LeftButton);
            return dialog->result();
        });
        EnvironmentOptionsDialog dialog(nullptr);
        dialog.showLastPage();
        const int result = runModalDialog(&dialog);
        if (!ok) {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_TRUE(writes.keys.isEmpty()) << writes.keys.join(',').toStdString();
            EXPECT_EQ(settings->largeIcons->toBool(), large);
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(writes.keys, QStringList { "Environment/Large Icons" });
            EXPECT_EQ(settings->largeIcons->toBool(), !large);
        }
    }
    // The OK round has stored the opposite value, so the original is put back for later tests.
    settings->largeIcons->setValue(large);
    settings->colorScheme->remove();
}

// The commit reaches every open editor and not only the dialog's children. The box here belongs to
// an unrelated widget, and OK still stores its value.
TEST(EnvironmentOptionsDialog, OkCommitsEditorsOutsideTheDialogToo)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const bool status = settings->statusBar->toBool();
    QWidget elsewhere;
    auto* box = new BooleanCheckBoxPropertyAcceptor(&elsewhere, settings->statusBar);
    box->setChecked(!status);
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.accept();
    EXPECT_EQ(settings->statusBar->toBool(), !status);
    settings->statusBar->setValue(status);
}

// Two check boxes bound to the same key must move together. If the stored value is false, the five
// clicks give true, false, true, false, true, whichever box is clicked, and OK stores true.
TEST(EnvironmentOptionsDialog, ASettingOnTwoPagesStoresTheLastChoice)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const QString key = QStringLiteral("Text Editor/Hide Cursor When Typing");
    const bool stored = settings->editorHideCursorWhenTyping->toBool();
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.setCurrentPath(QStringLiteral("Text Editor/General"));
    auto* general = editorOf<BooleanCheckBoxPropertyAcceptor>(shownPage(dialog), key);
    ASSERT_NE(general, nullptr);
    general->click();
    dialog.setCurrentPath(QStringLiteral("Text Editor/More..."));
    auto* more = editorOf<BooleanCheckBoxPropertyAcceptor>(shownPage(dialog), key);
    ASSERT_NE(more, nullptr);
    // This page was built after the first click, so it has to pick up the choice not yet committed
    // on the other page and not the stored value.
    EXPECT_EQ(more->isChecked(), !stored);
    more->click();
    more->click();
    general->click();
    // The fourth click was made on the other page. Without the link between the boxes, this one
    // would still show the state of its own last click.
    EXPECT_EQ(more->isChecked(), stored);
    general->click();
    dialog.accept();
    EXPECT_EQ(settings->editorHideCursorWhenTyping->toBool(), !stored);
    settings->editorHideCursorWhenTyping->setValue(stored);
}
