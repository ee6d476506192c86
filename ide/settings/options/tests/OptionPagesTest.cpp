// The option pages on the real settings: what each page binds, the limits and items that
// come from the settings' definitions, the buttons that act at once, the workspace tree,
// the colour scheme and the code templates.

#include "OptionsTestSupport.h"

#include "ide/commands/Actions.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/settings/options/EditorOptionPages.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/widgets/ColorButtons.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleToolBar.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Selects a page by its tree path and returns the widget the stack then shows. Editors must be
// looked up through this call, because a page builds its editors only when it is first displayed;
// searching the dialog earlier would find none.
QWidget* showPage(EnvironmentOptionsDialog& dialog, const QString& path)
{
    dialog.setCurrentPath(path);
    return dialog.stack->currentWidget();
}

// Item texts in combo order, so a test can check both ends of a list. An empty combo gives an
// empty list, on which first() and last() must not be called.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// The lookup goes by the stored key and the check by the visible label, and the two carry
// different names. Changing the label leaves stored settings readable; changing the key to match
// it would break this lookup.
TEST(OptionPages, BehaviorPageNamesTheProductInTheInstancesBox)
{
    EnvironmentOptionsDialog dialog(nullptr);
    QWidget* page = showPage(dialog, QStringLiteral("Environment/Behavior"));
    auto* box = editorOf<BooleanCheckBoxPropertyAcceptor>(
        page, QStringLiteral("Environment/Permit Multiple Vindle Instances"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Allow Multiple Orvanes"));
}

TEST(OptionPages, SpinBoxesKeepTheirSettingsRanges)
{
    // One row per spin box: the page that holds it, the key it is bound to, and the inclusive
    // limits expected of it.
    struct Case {
        const char* page;
        const char* key;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        { "Environment/Appearance", "Environment/Max Window Menu Items", 1, 9 },
        { "Environment/Appearance", "Environment/Max Recent Projects", 1, 20 },
        { "Environment/Behavior", "Environment/Error Display Timeout", 2, 10 },
        { "Environment/Printing", "Environment/Printing/Left Margin", 0, 2450 },
        { "Text Editor/Even More...", "Text Editor/Backup File Depth", 0, 9 },
        { "Source Control/SourceOffSite", "Environment/Source Code Control/SOSPort", 1, 65535 },
    };
    EnvironmentOptionsDialog dialog(nullptr);
    for (const Case& c : cases) {
        QWidget* page = showPage(dialog, QString::fromUtf8(c.page));
        auto* spin = editorOf<IntegerSpinBoxPropertyAcceptor>(page, QString::fromUtf8(c.key));
        ASSERT_NE(spin, nullptr) << c.key;
        EXPECT_EQ(spin->minimum(), c.minimum) << c.key;
        EXPECT_EQ(spin->maximum(), c.maximum) << c.key;
        // A value one step outside either end must be pulled back to that end. For Backup File
        // Depth, 10 becomes 9 and -1 becomes 0.
        spin->setValue(c.maximum + 1);
        EXPECT_EQ(spin->value(), c.maximum) << c.key;
        spin->setValue(c.minimum - 1);
        EXPECT_EQ(spin->value(), c.minimum) << c.key;
    }
}

// The Clear List buttons act at once instead of waiting for OK. They only trigger commands; the
// lambdas below do the clearing, so the test shows that each button reaches its own command and
// that Cancel does not bring a list back.
TEST(OptionPages, ClearListRunsItsCommandBeforeTheDialogCloses)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    QMainWindow window;
    Actions commands(&window);
    // Must be in place before a button is clicked, since the page's buttons reach their commands
    // through this shared instance.
    Actions::setInstance(&commands);
    // What the main window does with the commands.
    QObject::connect(commands.clearRecentProjectsList, &VindleAction::activated,
        [settings] { settings->recentProjects->setValue(QStringList()); });
    QObject::connect(commands.clearRecentFilesList, &VindleAction::activated,
        [settings] { settings->recentFiles->setValue(QStringList()); });
    settings->recentProjects->setValue(QStringList { "/work/a.hzp", "/work/b.hzp" });
    settings->recentFiles->setValue(QStringList { "/work/main.c" });

    EnvironmentOptionsDialog dialog(nullptr);
    QWidget* page = showPage(dialog, QStringLiteral("Environment/Appearance"));
    // findChildren returns the buttons in child order, so index 0 is the button for projects and
    // index 1 the one for files. The checks below depend on that order.
    QList<QPushButton*> clears;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Clear List"))
            clears << button;
    ASSERT_EQ(clears.size(), 2);
    clears.at(0)->click();
    EXPECT_TRUE(settings->recentProjects->toStringList().isEmpty());
    // Two projects and one file were stored. After the first click the projects are gone and the
    // one file is still there, so the two buttons are not crossed.
    EXPECT_EQ(settings->recentFiles->toStringList().size(), 1);
    clears.at(1)->click();
    dialog.reject();
    EXPECT_TRUE(settings->recentFiles->toStringList().isEmpty());
    // The commands object dies with this function, so the shared pointer is cleared first and
    // later tests do not reach a destroyed object.
    Actions::setInstance(nullptr);
}

// Pages exist in the tree whether or not their settings do; only the editors depend on the
// definitions. The same pages are therefore opened twice, first with nothing defined and then
// after the definitions have been made.
TEST(OptionPages, WindowSettingsGetEditorsOnlyWhenDefined)
{
    // This dialog has to show its pages before the terminal and target settings below are created,
    // otherwise there would be check boxes to find.
    OrvaneEnvironmentOptionsDialog bare(nullptr);
    for (const char* path :
        { "Tools/Terminal Emulator", "Debugging/Target", "Tools/Symbol Browser" })
        EXPECT_TRUE(showPage(bare, QString::fromUtf8(path))
                        ->findChildren<BooleanCheckBoxPropertyAcceptor*>()
                        .isEmpty())
            << path;

    // The terminal window's own settings, and a target setting of the settings object.
    QObject owner;
    TerminalEmulatorSettings terminalSettings(&owner);
    WindowSettings window;
    // The value true given here is what the check box shows further down, as nothing else sets
    // this key in the test.
    window.add(new PropertyClass(QStringLiteral("Target/Auto Connect"), QStringLiteral("Target"),
        QStringLiteral("Enable auto connect on debug start"), QStringLiteral("Connect."), true,
        { "No", "Yes" }));
    // A second dialog is needed because the first has already built these pages without editors,
    // and a page is built only once.
    OrvaneEnvironmentOptionsDialog dialog(nullptr);
    QWidget* terminal = showPage(dialog, QStringLiteral("Tools/Terminal Emulator"));
    auto* baud = editorOf<StringComboBoxPropertyAcceptor>(
        terminal, QStringLiteral("Terminal Emulator/Communications/Baud Rate"));
    ASSERT_NE(baud, nullptr);
    // The rates run from high to low. The current text is 9600 and not the first item, so the
    // selection comes from the setting and not from the combo's default of index 0.
    EXPECT_EQ(itemsOf(baud).first(), QStringLiteral("115200"));
    EXPECT_EQ(itemsOf(baud).last(), QStringLiteral("110"));
    EXPECT_EQ(baud->currentText(), QStringLiteral("9600"));
    EXPECT_NE(editorOf<BooleanCheckBoxPropertyAcceptor>(
                  terminal, QStringLiteral("Terminal Emulator/Local Echo")),
        nullptr);
    QWidget* target = showPage(dialog, QStringLiteral("Debugging/Target"));
    auto* connect
        = editorOf<BooleanCheckBoxPropertyAcceptor>(target, QStringLiteral("Target/Auto Connect"));
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->isChecked());
    // One target setting was added, so one check box is expected; target settings without a
    // definition must not leave boxes behind.
    EXPECT_EQ(target->findChildren<BooleanCheckBoxPropertyAcceptor*>().size(), 1);
}

TEST(OptionPages, LanguagePageBindsTheSettingsOfItsLanguage)
{
    EnvironmentOptionsDialog dialog(nullptr);
    QWidget* page = showPage(dialog, QStringLiteral("Languages/C and C++"));
    // The language name contains a slash itself, and the key uses it as it stands. In the page
    // path a slash separates tree levels, which is why the same language is spelled "C and C++"
    // there.
    auto* tabs = editorOf<IntegerSpinBoxPropertyAcceptor>(
        page, QStringLiteral("Text Editor/Indent/C/C++/Tab Size"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->minimum(), 1);
    EXPECT_EQ(tabs->maximum(), 32);
    EXPECT_NE(page->findChild<QLabel*>(), nullptr);
    // Any one matching label is enough, so the page may gain labels or change their order without
    // breaking this check.
    bool heading = false;
    for (QLabel* label : page->findChildren<QLabel*>())
        heading |= label->text() == QStringLiteral("Tabs and guides for C/C++ files");
    EXPECT_TRUE(heading);
}

namespace {

// A minimal host that reports workspace 2 as current. That number decides which branch the page
// opens, and it is the same 2 that is passed to dockVisibilities() at the end of the test, so the
// two must be changed together.
struct WorkspaceHost : VindleHost {
    QWidget* mainWindow() const override { return nullptr; }
    int currentWorkspace() const override { return 2; }
    bool isSwitchingWorkspace() const override { return false; }
};

} // namespace

// With one dock window and one tool bar defined, every workspace row has two groups: child 0 for
// dock windows and child 1 for tool bars. Unticking one entry must lead to one stored key, not to
// a rewrite of the whole tree.
TEST(OptionPages, WorkspacesPageOpensTheCurrentWorkspaceAndCommitsOnlyItsChange)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    QMainWindow window;
    QWidget watch;
    watch.setWindowTitle(QStringLiteral("Watch"));
    // The dock window and the tool bar are both defined before the page is shown, so that its tree
    // has a row for each. The rows are named after the window titles set here.
    settings->defineDockSites(&watch, 1, false, true, false);
    auto* bar = new VindleToolBar(&window, "debug-bar");
    bar->setWindowTitle(QStringLiteral("Debug Bar"));
    settings->defineToolBarVisibilities(bar, false, true, true);
    WorkspaceHost host;
    // Installed before the dialog opens, because the page asks the host for the current workspace
    // when it builds its tree.
    setVindleHost(&host);

    EnvironmentOptionsDialog dialog(nullptr);
    auto* page = static_cast<EnvironmentWorkspaceOptions*>(
        showPage(dialog, QStringLiteral("Environment/Workspaces")));
    QTreeWidget* list = page->workspaceList;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The heights mean something only after the dialog has been shown and its layout events have
    // run.
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_GT(list->height(), page->height() / 2);
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* workspace = list->topLevelItem(i);
        order << workspace->text(0);
        // Matched by name and not by row, so the expected state follows the workspace: both groups
        // are open under Debug and closed under the other two.
        const bool current = workspace->text(0) == QStringLiteral("Debug");
        EXPECT_EQ(workspace->child(0)->isExpanded(), current);
        EXPECT_EQ(workspace->child(1)->isExpanded(), current);
    }
    // Rows are sorted by name and not by workspace number: Debug is workspace 2 for the host but
    // row 0 here.
    EXPECT_EQ(order, (QStringList { "Debug", "Full Screen", "Normal" }));
    QTreeWidgetItem* debug = list->topLevelItem(0);
    EXPECT_EQ(list->currentItem(), debug);
    ASSERT_EQ(debug->child(0)->childCount(), 1);
    EXPECT_EQ(debug->child(0)->child(0)->text(0), QStringLiteral("Watch"));
    ASSERT_EQ(debug->child(1)->childCount(), 1);
    EXPECT_EQ(debug->child(1)->child(0)->text(0), QStringLiteral("Debug Bar"));

    // The entry has to start out ticked for this to count as a change. The recorder is created
    // afterwards, so it sees what OK writes and not the page being set up.
    debug->child(0)->child(0)->setCheckState(0, Qt::Unchecked);
    WriteRecorder writes;
    dialog.accept();
    // The colour scheme page commits its scheme on every OK, so its key is taken out before the
    // comparison.
    writes.keys.removeAll(QStringLiteral("Text Editor/Color Scheme"));
    // The key is made of the workspace's name, the kind of visibility and the window's title. The
    // tool bar and the two other workspaces must be absent from the list.
    EXPECT_EQ(writes.keys, QStringList { "Environment/Workspace/Debug/DockVisibilities/Watch" });
    EXPECT_FALSE(settings->dockVisibilities(2).value(&watch)->toBool());
    // The host is a local object, so the global pointer to it is cleared before the function ends.
    setVindleHost(nullptr);
}

// Clicks Bold for a single element and compares the stored list with the built-in scheme entry by
// entry, so a change that spills over to another element is caught.
TEST(OptionPages, ColorSchemeStyleChangeStoresOnlyThatElement)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    // An empty list means that no scheme is stored, and the page then starts from the first
    // built-in one. That makes the "before" list below the right base for the comparison.
    settings->colorScheme->setValue(QStringList());
    EnvironmentOptionsDialog dialog(nullptr);
    auto* page = static_cast<EditorColorSchemeOptions*>(
        showPage(dialog, QStringLiteral("Text Editor/Color Schemes")));
    EXPECT_EQ(page->schemeCombo->currentText(), QStringLiteral("Halvex Standard"));
    const QStringList before = colorSchemeToStringList(buildColorSchemes().first());
    page->elementList->setCurrentRow(2);
    EXPECT_EQ(page->currentElement, 2);
    EXPECT_EQ(page->boldButton->isChecked(), false);
    page->boldButton->click();
    dialog.accept();
    QStringList after = settings->colorScheme->toStringList();
    ASSERT_EQ(after.size(), before.size());
    // Three entries come first in the stored list, the name and two colours, followed by one entry
    // per element. Row 2 is therefore found at index 3 + 2 = 5.
    EXPECT_EQ(after.at(5), QStringLiteral("3,#008000,Automatic"));
    // With the one changed entry put back, the whole lists must be equal, which covers every other
    // entry in one comparison.
    after[5] = before.at(5);
    EXPECT_EQ(after, before);
    settings->colorScheme->setValue(QStringList());
}

TEST(OptionPages, ABaseSchemeThenCancelChangesNothing)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const QStringList stored = QStringList { "My Scheme", "#ffffff", "#c0c0c0" };
    settings->colorScheme->setValue(stored);
    EnvironmentOptionsDialog dialog(nullptr);
    auto* page = static_cast<EditorColorSchemeOptions*>(
        showPage(dialog, QStringLiteral("Text Editor/Color Schemes")));
    // A name that is no built-in scheme keeps its own name; the combo shows the first.
    EXPECT_EQ(page->schemeCombo->currentIndex(), 0);
    EXPECT_EQ(page->scheme.name, QStringLiteral("My Scheme"));
    // Picking a base scheme replaces the page's working copy as a whole, including the name "My
    // Scheme". The setting stays as it was until a commit.
    page->selectColorScheme(1);
    EXPECT_EQ(page->scheme, buildColorSchemes().at(1));
    // The recorder starts after the choice was made, so it covers only the Cancel. A write made by
    // the choice itself would show in the comparison of the stored list.
    WriteRecorder writes;
    dialog.reject();
    EXPECT_TRUE(writes.keys.isEmpty());
    EXPECT_EQ(settings->colorScheme->toStringList(), stored);
    settings->colorScheme->setValue(QStringList());
}

namespace {

// The cast is unchecked, so it holds only as long as this path leads to the code template page.
EditorCodeTemplateOptions* templatePage(EnvironmentOptionsDialog& dialog)
{
    return static_cast<EditorCodeTemplateOptions*>(
        showPage(dialog, QStringLiteral("Text Editor/Code Templates")));
}

} // namespace

// Loading and storing the templates would bring an irregular list into regular form. A page that
// was never opened has loaded nothing, so OK has to leave the stored list exactly as it is.
TEST(OptionPages, AnUnopenedTemplatePageIsNotRewritten)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    // Templates are stored as a flat list with three strings each: abbreviation, description,
    // expansion. These four strings are one whole template and a second one with nothing but its
    // abbreviation.
    const QStringList odd = { "for", "loop", "for (|;;)", "if" };
    settings->codeTemplates->setValue(odd);
    {
        EnvironmentOptionsDialog dialog(nullptr);
        WriteRecorder writes;
        dialog.accept();
        EXPECT_FALSE(writes.keys.contains(QStringLiteral("Text Editor/Code Templates")));
    }
    EXPECT_EQ(settings->codeTemplates->toStringList(), odd);
    // Opened, the cut-short list keeps its last template with empty texts.
    EnvironmentOptionsDialog dialog(nullptr);
    EditorCodeTemplateOptions* page = templatePage(dialog);
    ASSERT_EQ(page->templateList->topLevelItemCount(), 2);
    EXPECT_EQ(page->templateList->topLevelItem(1)->text(0), QStringLiteral("if"));
    EXPECT_EQ(page->templateList->topLevelItem(1)->text(2), QString());
    settings->codeTemplates->remove();
}

// The expansion is edited outside the list, so its text must be carried into the row that is being
// left and fetched again on return. Until OK the edit lives in the page alone.
TEST(OptionPages, AnExpansionEditSurvivesSwitchingRowsAndOkStoresIt)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->codeTemplates->setValue(
        QStringList { "for", "for loop", "for (|;;)", "wh", "while loop", "while (|)" });
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.show();
    EditorCodeTemplateOptions* page = templatePage(dialog);
    QTreeWidget* list = page->templateList;
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(page->expansionEdit->text(), QStringLiteral("for (|;;)"));
    page->expansionEdit->setFocus();
    // The caret goes to the very start, so the typed x lands in front of "for".
    page->expansionEdit->goToPosition(0, 0);
    QTest::keyClicks(page->expansionEdit, "x");
    EXPECT_EQ(page->expansionEdit->text(), QStringLiteral("xfor (|;;)"));
    // Moving to another row is the step that saves the edit; the editor then shows the new row's
    // expansion. Going back to row 0 proves that the typed text was kept.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(page->expansionEdit->text(), QStringLiteral("while (|)"));
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(page->expansionEdit->text(), QStringLiteral("xfor (|;;)"));
    // Choosing rows leaves the editors' own table as the setting made it.
    EXPECT_EQ(VindleCodeEdit::codeTemplates().value(QStringLiteral("for")).expansion,
        QStringLiteral("for (|;;)"));

    // Both templates are written back as six strings, and only index 2, the expansion of "for",
    // differs from what was stored at the start.
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(settings->codeTemplates->toStringList(),
        (QStringList { "for", "for loop", "xfor (|;;)", "wh", "while loop", "while (|)" }));
    settings->codeTemplates->remove();
}

// Position in the flat list gives each string its meaning, so an empty text must still take up its
// place. Dropping one would shift every string after it into the wrong column.
TEST(OptionPages, TemplatesWithEmptyTextsKeepTheOthersInPlace)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->codeTemplates->setValue(QStringList { "wh", "while loop", "while (|)" });
    EnvironmentOptionsDialog dialog(nullptr);
    EditorCodeTemplateOptions* page = templatePage(dialog);
    // A new entry becomes the current row, which is how the test gets hold of it on the next line.
    page->newEntry();
    QTreeWidgetItem* added = page->templateList->currentItem();
    ASSERT_NE(added, nullptr);
    added->setText(2, QStringLiteral("x++;"));
    page->newEntry();
    dialog.accept();
    const QStringList stored = settings->codeTemplates->toStringList();
    // Three templates of three strings make 9. The second starts at index 3, so its expansion is
    // at 3 + 2 = 5.
    ASSERT_EQ(stored.size(), 9);
    EXPECT_EQ(stored.mid(0, 3), (QStringList { "wh", "while loop", "while (|)" }));
    // Compared after trimming, so a blank may stand in for an empty text; what counts is that the
    // place is filled.
    EXPECT_EQ(stored.at(3).trimmed(), QString());
    EXPECT_EQ(stored.at(5), QStringLiteral("x++;"));
    // Read again, every template is where it was.
    EnvironmentOptionsDialog again(nullptr);
    EditorCodeTemplateOptions* reread = templatePage(again);
    ASSERT_EQ(reread->templateList->topLevelItemCount(), 3);
    EXPECT_EQ(reread->templateList->topLevelItem(1)->text(2), QStringLiteral("x++;"));
    EXPECT_EQ(reread->templateList->topLevelItem(2)->text(0).trimmed(), QString());
    settings->codeTemplates->remove();
}

// Deleting works on two levels: the editors' shared table loses the template at once, while the
// stored setting changes only with OK.
TEST(OptionPages, DeletingATemplateLeavesTheLiveTableAtOnce)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->codeTemplates->setValue(
        QStringList { "for", "for loop", "for (|;;)", "wh", "while loop", "while (|)" });
    // Filled by hand after the setting has been stored, so that these two keys are exactly what
    // the table holds when the dialog opens.
    VindleCodeEdit::codeTemplates().clear();
    VindleCodeEdit::codeTemplates().insert(QStringLiteral("for"), {});
    VindleCodeEdit::codeTemplates().insert(QStringLiteral("wh"), {});
    EnvironmentOptionsDialog dialog(nullptr);
    EditorCodeTemplateOptions* page = templatePage(dialog);
    page->templateList->setCurrentItem(page->templateList->topLevelItem(0));
    page->deleteEntry();
    EXPECT_EQ(VindleCodeEdit::codeTemplates().keys(), QStringList { "wh" });
    EXPECT_EQ(page->templateList->topLevelItemCount(), 1);
    // After the deletion the following row is current, and the expansion editor has to show its
    // text instead of that of the deleted row.
    EXPECT_EQ(page->expansionEdit->text(), QStringLiteral("while (|)"));
    dialog.reject();
    // Cancel leaves the setting whole: two templates of three strings are still 6, although "for"
    // is gone from the live table.
    EXPECT_EQ(settings->codeTemplates->toStringList().size(), 6);
    settings->codeTemplates->remove();
    VindleCodeEdit::codeTemplates().clear();
}

TEST(OptionPages, ATemplateRenameEndsWithReturnAndIsDroppedWhenFocusLeaves)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->codeTemplates->setValue(QStringList { "for", "for loop", "for (|;;)" });
    EnvironmentOptionsDialog dialog(nullptr);
    dialog.show();
    // QApplication::focusWidget() reports a widget only while its window is active. Without this
    // the helper below could not find the rename editor.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EditorCodeTemplateOptions* page = templatePage(dialog);
    QTreeWidget* list = page->templateList;
    QTreeWidgetItem* row = list->topLevelItem(0);
    list->setCurrentItem(row);

    // Starts a rename, finds the inline editor as the widget with the focus and types into it. The
    // editor is returned still open, so each caller decides how the edit ends.
    const auto typeInto = [&](const char* text) {
        page->renameEntry();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // pointer. The explicit check below does the early exit, with a cast that gives both
        // returns the same type.
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return static_cast<QLineEdit*>(nullptr);
        // The old name is selected so that typing replaces it and does not add to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    };
    // Clicking away (the focus moves to the expansion editor) drops the typed text.
    typeInto("fo");
    page->expansionEdit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(row->text(0), QStringLiteral("for"));
    // Return keeps it.
    if (QLineEdit* editor = typeInto("fr"))
        QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->text(0), QStringLiteral("fr"));
    dialog.reject();
    settings->codeTemplates->remove();
}
