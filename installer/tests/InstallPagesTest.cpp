/*
 * Drives the wizard's pages as a user would, by clicks, typed text and menu choices, and reads the
 * effect in the components, the macros, the mode and the widgets. Each test builds a component
 * tree, then an application over it, and fetches pages by their id through page(). Changes travel
 * both ways: a page writes into the component or macro behind it, and signals from the tree and
 * the application bring rows, buttons and progress bars up to date without a refresh by the test.
 * A tree is declared before its application, which holds on to it.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallConfigurationLists.h"
#include "installer/InstallCustomSetupDialog.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallImages.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallPages.h"
#include "installer/InstallProgressDialog.h"
#include "installer/InstallWizard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Item = InstallConfigurationItem;
using Mode = InstallApplication::Mode;

// Gives null both when the wizard has no page of that id and when the page is of another class,
// because qobject_cast passes null through and checks the type.
template <typename Page> Page* page(InstallApplication& application, int id)
{
    return qobject_cast<Page*>(application.wizard()->dialog(id));
}

// The cast is unchecked: it relies on the application having built its wizard as a
// ClassicInstallWizard.
ClassicInstallWizard* frameOf(InstallApplication& application)
{
    return static_cast<ClassicInstallWizard*>(application.wizard());
}

TEST(LicensePage, NextWaitsForAnAnswerAndOnlyAcceptanceGoesOn)
{
    InstallConfigurationList tree;
    TestApplication test(&tree, InstallApplication::ModeTypical, QStringLiteral("<p>Terms</p>"));
    InstallApplication& application = *test.application;
    auto* license = page<InstallLicenseAgreementDialog>(application, PageLicense);
    ASSERT_TRUE(license);
    application.wizard()->showDialog(PageLicense);
    // Neither answer is chosen beforehand, so the user cannot pass the page without reading the
    // choice.
    EXPECT_FALSE(frameOf(application)->nextButton()->isEnabled());
    // Button 0 declines and button 1 accepts. Declining also enables Next, so accepted() and not
    // the button's state tells the two answers apart.
    license->buttons()->button(0)->click();
    EXPECT_TRUE(frameOf(application)->nextButton()->isEnabled());
    EXPECT_FALSE(license->accepted());
    license->buttons()->button(1)->click();
    EXPECT_TRUE(license->accepted());
    QTest::mouseClick(frameOf(application)->nextButton(), Qt::LeftButton);
    EXPECT_EQ(
        application.wizard()->dialogId(application.wizard()->visibleDialog()), PageDestination);
    // Without licence text there is no licence page.
    InstallConfigurationList other;
    TestApplication without(&other, InstallApplication::ModeTypical);
    EXPECT_EQ(without.application->wizard()->dialog(PageLicense), nullptr);
}

TEST(FolderPages, TypingSetsTheMacroAtOnceAndBrowseStartsThere)
{
    InstallConfigurationList tree;
    TestApplication test(&tree, InstallApplication::ModeTypical);
    auto* destination = page<InstallChooseDestinationDialog>(*test.application, PageDestination);
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->lineEdit()->text(),
        InstallApplication::expandMacros(QStringLiteral("$(DestDir)")));
    // $(InstallerDir) is defined through $(DestDir), so it follows the typed text at once:
    // "/opt/typed" gives "/opt/typed/bin" without leaving the page.
    destination->lineEdit()->setText(QStringLiteral("/opt/typed"));
    EXPECT_EQ(InstallApplication::expandMacros(QStringLiteral("$(InstallerDir)")),
        QStringLiteral("/opt/typed/bin"));

    std::vector<InstallFileRequest> requests;
    // Captured by reference in the hook. While it is empty the hook acts as a cancelled file
    // dialog; once filled, the same hook gives the chosen folder.
    QString answer;
    setInstallFileHook([&](const InstallFileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    destination->browse();
    answer = QStringLiteral("/srv/chosen");
    destination->browse();
    // The hook refers to local variables and would outlive them. It is taken away before the
    // assertion below, which can leave the test early.
    setInstallFileHook(nullptr);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].start, QStringLiteral("/opt/typed"));
    EXPECT_EQ(requests[0].caption, QStringLiteral("Please select destination folder."));
    // Cancelling changed nothing; the answer is taken.
    EXPECT_EQ(requests[1].start, QStringLiteral("/opt/typed"));
    EXPECT_EQ(destination->lineEdit()->text(), QStringLiteral("/srv/chosen"));

    auto* folder = page<InstallProgramFolderDialog>(*test.application, PageProgramFolder);
    EXPECT_EQ(folder->lineEdit()->text(),
        QStringLiteral("Tavolen Associates Limited/Halvex for MSP430 1.4"));
    folder->lineEdit()->setText(QStringLiteral("Tools/Halvex"));
    EXPECT_EQ(InstallApplication::expandMacros(QStringLiteral("$(ProgramFolderDir)")),
        QStringLiteral("Tools/Halvex"));
}

// The button ids seen here are 0 for minimal, 1 for typical and 3 for custom. A click sets the
// mode, and a mode set from elsewhere moves the checked button.
TEST(ConfigurationPage, TheTypeIsTheModeBothWays)
{
    InstallConfigurationList tree;
    new Item(&tree, QStringLiteral("Help Files"), QString(), 1, true, Item::allPlatforms);
    TestApplication test(&tree, InstallApplication::ModeTypical);
    InstallApplication& application = *test.application;
    auto* configuration = page<InstallConfigurationDialog>(application, PageConfiguration);
    EXPECT_EQ(configuration->buttons()->checkedId(), 1);
    configuration->buttons()->button(3)->click();
    EXPECT_EQ(application.mode(), InstallApplication::ModeCustom);
    application.setMode(InstallApplication::ModeMinimal);
    EXPECT_EQ(configuration->buttons()->checkedId(), 0);
    application.setMode(InstallApplication::ModeRemove);
    // Removal has no button of its own, so the choice made last, minimal, stays checked.
    EXPECT_EQ(configuration->buttons()->checkedId(), 0);
}

// The product's tree in a custom installation, where choices count.
struct ProductPages {
    ProductPages()
        : test(&tree, InstallApplication::ModeCustom)
    {
        // The product is the last entry at the top of the tree; the tests switch it to see how the
        // rows below it react.
        product = tree.childItems().last();
    }
    InstallApplication& application() { return *test.application; }
    // Must stay above test: members are initialized in the order of their declaration, and test is
    // built from the address of this list.
    OrvaneInstallerConfigurationList tree;
    TestApplication test;
    InstallConfigurationItem* product;
};

// Follows one row in both directions: the component's and its parent's state appear in the row,
// and a click in the row changes the component.
TEST(CheckBoxPages, ARowFollowsItsComponentAndItsParent)
{
    ProductPages pages;
    auto* associations = page<InstallAssociateFilesDialog>(pages.application(), PageAssociateFiles);
    ASSERT_EQ(associations->itemCount(), 1);
    QTreeWidgetItem* row = associations->listView()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral(".hzp Files"));
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_FALSE(row->isDisabled());
    // Before a row is selected the label shows its heading with nothing after it.
    EXPECT_EQ(associations->descriptionLabel()->text(), QStringLiteral("<b>Description:</b> "));
    row->setSelected(true);
    EXPECT_EQ(associations->descriptionLabel()->text(),
        QStringLiteral("<b>Description:</b> Halvex Project File."));

    // A row under a parent that will not install is disabled, and comes back with it.
    pages.product->setInstall(false);
    // The row changes during setInstall() itself. It is also unchecked, although the component's
    // own choice is kept: the tick returns below when the parent is switched on again.
    EXPECT_TRUE(row->isDisabled());
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    pages.product->setInstall(true);
    EXPECT_FALSE(row->isDisabled());
    EXPECT_EQ(row->checkState(0), Qt::Checked);

    // The user's click goes to the component alone.
    row->setCheckState(0, Qt::Unchecked);
    // The rows are created as check box items that know their component, which is what the cast
    // relies on.
    auto* component = static_cast<InstallConfigurationItemCheckBox*>(row)->component();
    EXPECT_FALSE(component->willInstall());
    // Switching off the component must not reach up to its parent.
    EXPECT_TRUE(pages.product->willInstall());

    // Nothing to list: the environment and additional components pages stay empty.
    EXPECT_EQ(page<InstallEnvironmentVariablesDialog>(pages.application(), PageEnvironmentVariables)
                  ->itemCount(),
        0);
    EXPECT_EQ(page<InstallOptionalDialog>(pages.application(), PageOptional)->itemCount(), 0);
}

TEST(CheckBoxPages, OptionalComponentsAreListedWithTheirDescriptions)
{
    InstallConfigurationList tree;
    new Item(&tree, QStringLiteral("Examples"), QString(), 3, true, Item::allPlatforms);
    new Item(&tree, QStringLiteral("Sources"), QStringLiteral("The $(Product) sources"), 3, true,
        Item::allPlatforms);
    new Item(&tree, QStringLiteral("Hidden"), QString(), 3, false, Item::allPlatforms);
    new Item(&tree, QStringLiteral("Typical"), QString(), 1, true, Item::allPlatforms);
    TestApplication test(&tree, InstallApplication::ModeTypical);
    auto* optional = page<InstallOptionalDialog>(*test.application, PageOptional);
    // Four items, two rows: "Hidden" is not visible, and "Typical" has level 1 while the page
    // lists level 3.
    ASSERT_EQ(optional->itemCount(), 2);
    EXPECT_EQ(optional->listView()->topLevelItem(0)->text(0), QStringLiteral("Install Examples"));
    EXPECT_EQ(optional->listView()->topLevelItem(1)->text(0), QStringLiteral("Install Sources"));
    optional->listView()->topLevelItem(1)->setSelected(true);
    // Macros in the description are expanded for display, and the page adds the full stop itself.
    EXPECT_EQ(optional->descriptionLabel()->text(),
        QStringLiteral("<b>Description:</b> The Halvex for MSP430 sources."));
    optional->listView()->clearSelection();
    optional->listView()->topLevelItem(0)->setSelected(true);
    // An empty description still gets its full stop, so the dot stands alone.
    EXPECT_EQ(optional->descriptionLabel()->text(), QStringLiteral("<b>Description:</b> ."));
    // A chosen optional component installs in a typical installation.
    optional->listView()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(tree.childItems()[0]->willInstall());
}

// root - A (typical) - B (full) - C (optional) - D (full), E (typical)
struct NestedTree {
    // The number after the description is the level: 0 minimal, 1 typical, 2 full, 3 optional.
    // Levels are mixed along one branch on purpose, so that a child can have a lower level than
    // its parent, as E has under C.
    NestedTree()
    {
        a = new Item(
            &root, QStringLiteral("A"), QStringLiteral("First"), 1, true, Item::allPlatforms);
        b = new Item(a, QStringLiteral("B"), QString(), 2, true, Item::allPlatforms);
        c = new Item(b, QStringLiteral("C"), QString(), 3, true, Item::allPlatforms);
        d = new Item(c, QStringLiteral("D"), QString(), 2, true, Item::allPlatforms);
        e = new Item(c, QStringLiteral("E"), QString(), 1, true, Item::allPlatforms);
        minimal = new Item(&root, QStringLiteral("Core"), QString(), 0, true, Item::allPlatforms);
        // Not visible, so the pages leave it out, yet it is part of the tree and enters the
        // progress counts.
        new Item(&root, QStringLiteral("Hidden"), QString(), 0, false, Item::allPlatforms);
    }
    InstallConfigurationList root;
    Item* a;
    Item* b;
    Item* c;
    Item* d;
    Item* e;
    Item* minimal;
};

// Images in different formats can compare as unequal even when they look alike, so both sides of a
// comparison are brought to one format first.
QImage image(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Equality of images includes their size, so the size asked for here has to be that of the icons
// it is compared with.
QImage shown(QTreeWidgetItem* node)
{
    return image(node->icon(0).pixmap(33, 17));
}

// Searches the whole tree by exact name in column 1; column 0 holds the icon. Gives the first
// match, or null where there is none, so names have to be unique in a test's tree.
CustomItem* nodeOf(QTreeWidget* list, const QString& name)
{
    const QList<QTreeWidgetItem*> found
        = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 1);
    return found.isEmpty() ? nullptr : dynamic_cast<CustomItem*>(found.first());
}

TEST(CustomSetupPage, TheTreeShowsTheComponentsInOrderAndTheMenuChoosesThem)
{
    NestedTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeCustom);
    auto* custom = page<InstallCustomSetupDialog>(*test.application, PageCustomSetup);
    QTreeWidget* list = custom->listView();
    // The root list has three children, and the hidden one gets no node.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("A"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Core"));
    CustomItem* c = nodeOf(list, QStringLiteral("C"));
    ASSERT_TRUE(c);
    // The qualified call asks the tree widget's own parent(), so the answer is the node above in
    // the list.
    EXPECT_EQ(c->QTreeWidgetItem::parent()->text(1), QStringLiteral("B"));
    EXPECT_EQ(c->child(0)->text(1), QStringLiteral("D"));
    EXPECT_EQ(c->child(1)->text(1), QStringLiteral("E"));
    // C is optional, so it starts deselected even in a custom installation.
    EXPECT_EQ(shown(c), image(installDeselectedIcon()));

    // Installing C chooses its ancestors and not its children.
    list->setCurrentItem(c);
    // popupSelected() acts on the current row, so the row has to be made current first.
    custom->popupSelected(InstallCustomSetupDialog::InstallFeature);
    EXPECT_TRUE(tree.b->installChosen());
    EXPECT_TRUE(tree.c->willInstall());
    // D is of the full level and was not chosen by the user; choosing its parent alone must not
    // choose it.
    EXPECT_FALSE(tree.d->installChosen());
    EXPECT_EQ(shown(c), image(installSelectedIcon()));
    // With its subfeatures, the children too.
    custom->popupSelected(InstallCustomSetupDialog::InstallWithSubfeatures);
    EXPECT_TRUE(tree.d->willInstall());
    // An optional component goes without a question.
    Questions none;
    custom->popupSelected(InstallCustomSetupDialog::NotAvailable);
    EXPECT_TRUE(none.headings.empty());
    EXPECT_FALSE(tree.c->willInstall());
    // D goes with its parent, although the menu was used on C.
    EXPECT_FALSE(tree.d->willInstall());
}

TEST(CustomSetupPage, AMinimalComponentIsRemovedOnlyAfterAQuestion)
{
    NestedTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeCustom);
    auto* custom = page<InstallCustomSetupDialog>(*test.application, PageCustomSetup);
    // Core is of level 0, and that level is what brings up the question.
    custom->listView()->setCurrentItem(nodeOf(custom->listView(), QStringLiteral("Core")));
    {
        // The block limits how long this answer counts; the Yes further down is set up after it
        // has gone.
        Questions no({ QStringLiteral("&No") });
        custom->popupSelected(InstallCustomSetupDialog::NotAvailable);
        ASSERT_EQ(no.headings.size(), 1u);
        EXPECT_EQ(no.headings[0], QStringLiteral("Remove Core?"));
        EXPECT_EQ(no.texts[0],
            QStringLiteral("The Core component is required for the minimal installation.<p>Are "
                           "you sure you want to remove it?"));
        // After No the component is left as it was, still to be installed.
        EXPECT_TRUE(tree.minimal->willInstall());
    }
    Questions yes({ QStringLiteral("&Yes") });
    custom->popupSelected(InstallCustomSetupDialog::NotAvailable);
    EXPECT_FALSE(tree.minimal->willInstall());
}

TEST(CustomSetupPage, OnlyALeftClickOnTheIconOpensTheMenu)
{
    NestedTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeCustom);
    auto* custom = page<InstallCustomSetupDialog>(*test.application, PageCustomSetup);
    QTreeWidgetItem* a = custom->listView()->topLevelItem(0);
    // The last argument is the column. A left click on the name and a right click on the icon each
    // miss one of the two conditions, so neither opens a menu.
    custom->mouseButtonClicked(Qt::LeftButton, a, QPoint(10, 10), 1);
    custom->mouseButtonClicked(Qt::RightButton, a, QPoint(10, 10), 0);
    EXPECT_EQ(custom->popupMenu(), nullptr);
    // A real click in the icon column.
    QTreeWidget* list = custom->listView();
    const QRect row = list->visualItemRect(a);
    // Five pixels into column 1 is on the name, so even a real left click opens nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        QPoint(list->columnViewportPosition(1) + 5, row.center().y()));
    EXPECT_EQ(custom->popupMenu(), nullptr);
    // Three pixels inside the right edge of column 0 is on the icon; the tree's indentation takes
    // up the left part of that column.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        QPoint(list->columnViewportPosition(0) + list->columnWidth(0) - 3, row.center().y()));
    QMenu* menu = custom->popupMenu();
    ASSERT_TRUE(menu);
    QStringList texts;
    // Separators have no text of their own, so a hyphen marks their place in the compared list.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("This feature will be installed on the local hard drive."),
            QStringLiteral("This feature, and all subfeatures, will be installed on the local "
                           "hard drive."),
            QStringLiteral("-"), QStringLiteral("This feature will not be available.") }));
    menu->close();
}

TEST(CustomSetupPage, TheDescriptionTellsLevelAndState)
{
    NestedTree tree;
    // Set before the application is built, so the page finds this state when it describes the
    // component.
    tree.a->setInstalled(Item::partiallyInstalled);
    TestApplication test(&tree.root, InstallApplication::ModeCustom);
    auto* custom = page<InstallCustomSetupDialog>(*test.application, PageCustomSetup);
    // With no row selected the three headings stand without their texts.
    EXPECT_EQ(custom->descriptionLabel()->text(),
        QStringLiteral("<b>Description:</b> <p><b>Installation Level:</b> <p><b>Status:</b> "));
    // The handler is called directly with the node. Level 1 turns into the words about the typical
    // installation, and the state becomes a sentence.
    custom->onSelection(custom->listView()->topLevelItem(0));
    EXPECT_EQ(custom->descriptionLabel()->text(),
        QStringLiteral("<b>Description:</b> First.<p><b>Installation Level:</b> Required for "
                       "typical installation.<p><b>Status:</b> Only partially installed."));
}

// The tree's signals are emitted by hand, so the page's reaction is checked without installing
// anything.
TEST(ProgressPage, CountsFollowTheModeAndTheWalks)
{
    NestedTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeTypical);
    InstallApplication& application = *test.application;
    auto* progress = page<InstallProgressDialog>(application, PageProgress);
    application.showProgress(4);
    EXPECT_EQ(progress->title(), QStringLiteral("Checking For Installed Components"));
    // A check visits the whole tree, hidden items included, so the bar's range is the full count.
    // It has no steps within an item, which is why the second bar is hidden.
    EXPECT_EQ(progress->totalBar()->maximum(), tree.root.countItems());
    EXPECT_TRUE(progress->totalBar()->isVisible());
    EXPECT_FALSE(progress->currentBar()->isVisible());
    emit tree.root.skipped(3);
    // Skipped items count as done: the total moves on by the number given, here 3.
    EXPECT_EQ(progress->totalBar()->value(), 3);

    application.showProgress(0);
    EXPECT_EQ(progress->title(), QStringLiteral("Installing"));
    EXPECT_TRUE(progress->currentBar()->isVisible());
    // Typical: the root, A, E and Core; D and B are full, C optional, Hidden minimal too.
    EXPECT_EQ(progress->totalBar()->maximum(), tree.root.countMatching(Item::notInstalled, true));
    // Showing the page for another task starts the count again; the 3 from the check must not
    // carry over.
    EXPECT_EQ(progress->totalBar()->value(), 0);
    // From here until finished() the page listens to this item; its own signals are what fill the
    // lower bar and the task label.
    emit tree.root.starting(tree.a);
    EXPECT_EQ(progress->componentLabel()->text(), QStringLiteral("A"));
    // The item gives the range first and then its position, 4 of 10. The overload of progress()
    // with a text leaves the bar alone and names the current file.
    emit tree.a->totalSteps(10);
    emit tree.a->progress(4);
    emit tree.a->progress(QStringLiteral("bin/has"));
    EXPECT_EQ(progress->currentBar()->value(), 4);
    EXPECT_EQ(progress->taskLabel()->text(), QStringLiteral("bin/has"));
    emit tree.root.finished(tree.a);
    // A finished item adds one to the total and clears the name, so nothing of it remains on
    // display between two items.
    EXPECT_EQ(progress->totalBar()->value(), 1);
    EXPECT_EQ(progress->componentLabel()->text(), QString());
    // Once finished, the item's signals reach the page no more.
    emit tree.a->progress(QStringLiteral("late"));
    EXPECT_EQ(progress->taskLabel()->text(), QString());
}

} // namespace
