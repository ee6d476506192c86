// The documents of the program's main window as a user moves between them: what closing
// the solution closes, what File > Close closes and what the caption names afterwards,
// what the window selector and the Window menu tell of each document, and where the
// labels' keys of the find dialogs lead, and what Undo undoes while a project is edited.

#include "core/EnvironmentSettings.h"
#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/BinaryEditInterface.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/MenuBarEntries.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/WindowSelector.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

class DocumentWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        QDir(install.path()).mkpath(QStringLiteral("html"));
        copyInto(install.path(), QStringLiteral(ORV_BIN_DIR "/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include" });
        copyDeviceFiles(install.path());
        copyExample(work.path());
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        VindleCodeEdit::defineEditorSettings();
        windows.emplace();
    }
    void TearDown() override
    {
        if (auto* orvane = dynamic_cast<OrvaneWindow*>(main))
            orvane->connectTargetInterface(nullptr, false);
        startUp.reset();
        windows.reset();
        setShellAnswer({});
        setModalDialogRunner({});
    }

    // The program started on the example solution, with sum.s open in front unless asked
    // otherwise.
    VindleWindow* startOnExample(bool openSource = true)
    {
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) },
            install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        if (!main)
            return nullptr;
        main->resize(1600, 1000);
        main->show();
        QApplication::setActiveWindow(main);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        if (!openSource)
            return main;
        main->locateTextEditor(sumPath(), 0, 1);
        editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(sumPath())));
        if (editor) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return editor->isVisible(); }, 10000));
        }
        return main;
    }

    QString sumPath() const { return work.filePath(QStringLiteral("sum.s")); }

    QAction* command(const char* name) const
    {
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }

    // The entry of the menu bar's menu (or one of its submenus), filled as opening it fills
    // it.
    QAction* menuEntry(const char* menuTitle, const char* name) const
    {
        return menubar::menuBarEntry(main, menuTitle, name);
    }

    // A click on the explorer's row that starts with the text.
    void clickExplorerRow(const QString& text)
    {
        auto* explorer = main->findChild<ProjectWindow*>();
        ASSERT_NE(explorer, nullptr);
        QTreeWidget* list = explorer->listView();
        if (QAction* show = command("ShowProjectExplorer"); show && !list->isVisible())
            show->trigger();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
        list->expandAll();
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(list); *it && !row; ++it)
            if ((*it)->text(0).startsWith(text))
                row = *it;
        ASSERT_NE(row, nullptr) << text.toStdString();
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        ASSERT_TRUE(list->hasFocus() || list->viewport()->hasFocus());
    }

    QList<QWidget*> openDocuments() const { return main->documentWindows(); }

    // View Memory Map, chosen on the project's menu in the Project Explorer: the device's
    // memory map in its editor.
    void openMemoryMap(QTreeWidget*& map)
    {
        clickExplorerRow(QStringLiteral("Sum"));
        auto* explorer = main->findChild<ProjectWindow*>();
        QTreeWidget* list = explorer->listView();
        QTreeWidgetItem* project = list->currentItem();
        ASSERT_NE(project, nullptr);
        const QPoint at = list->visualItemRect(project).center();
        bool chosen = false;
        QTimer::singleShot(0, [&chosen] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            for (QAction* action : popup->actions())
                if (action->text().remove(u'&').section(u'\t', 0, 0)
                    == QLatin1String("View Memory Map")) {
                    popup->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        ASSERT_TRUE(chosen) << "the project's menu offers View Memory Map";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* editor :
                    main->findChildren<QWidget*>(QStringLiteral("$ide_memory_map_edit")))
                    if (editor->isVisible())
                        map = qobject_cast<QTreeWidget*>(editor);
                return map && map->topLevelItemCount() > 0;
            },
            10000));
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
    VindleCodeEdit* editor = nullptr;
};

// The letter a label's text marks with '&', lower-cased; null when it marks none.
QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

bool within(const QWidget* widget, const QWidget* ancestor)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

// Presses Alt and the letter of each shown label of the dialog that has a buddy, and
// lists those whose field did not get the focus, with the widget that got it.
QStringList misledMnemonics(QDialog* dialog)
{
    QStringList misled;
    int pressed = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        const QChar letter = mnemonicOf(label->text());
        if (!label->isVisible() || !label->buddy() || letter.isNull())
            continue;
        // Start away from the field, on the dialog's first button.
        if (QWidget* other = dialog->findChild<QPushButton*>())
            other->setFocus(Qt::OtherFocusReason);
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        QTest::keyClick(from, Qt::Key(Qt::Key_A + (letter.unicode() - u'a')), Qt::AltModifier);
        ++pressed;
        QWidget* focus = QApplication::focusWidget();
        if (!within(focus, label->buddy()))
            misled.append(label->text() + QStringLiteral(" -> ")
                + (focus ? QString::fromLatin1(focus->metaObject()->className()) + u' '
                            + focus->objectName()
                         : QStringLiteral("nothing")));
    }
    if (pressed == 0)
        misled.append(QStringLiteral("no label with a key and a field"));
    return misled;
}

} // namespace

// Closing the solution closes its editors; the help browser and a file comparison belong
// to no solution and stay open.
TEST_F(DocumentWindows, ClosingTheSolutionClosesOnlyItsEditors)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    const QPointer<VindleCodeEdit> code = editor;

    // The help browser, showing the installed packages.
    QAction* packages = menuEntry("Tools", "ViewPackages");
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(packages->isEnabled());
    packages->trigger();
    QAction* comparison = menuEntry("Tools", "NewFileComparison");
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(comparison->isEnabled());
    comparison->trigger();
    QList<QPointer<QWidget>> others;
    for (QWidget* document : openDocuments())
        if (document != code)
            others.append(document);
    ASSERT_EQ(others.size(), 2) << "the help browser and the comparison";

    main->updateGUI(main);
    QAction* close = menuEntry("File", "FileCloseSolution");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(code.isNull()) << "the solution's code editor closes";
    for (const QPointer<QWidget>& other : others) {
        ASSERT_FALSE(other.isNull()) << "a view of no solution stays";
        EXPECT_TRUE(openDocuments().contains(other.data()));
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// With the focus in the Project Explorer, the caption names the document in front and
// File > Close closes it; once it has gone the caption no longer names it.
TEST_F(DocumentWindows, FileCloseClosesTheDocumentTheCaptionNamesWhereverTheFocusIs)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    const QPointer<VindleCodeEdit> code = editor;
    clickExplorerRow(QStringLiteral("Sum"));
    main->updateGUI(nullptr);
    ASSERT_TRUE(main->windowTitle().contains(QStringLiteral("sum.s")))
        << main->windowTitle().toStdString();

    QAction* close = menuEntry("File", "FileClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled()) << "the caption names a document that can be closed";
    close->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(code.isNull());

    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return !main->windowTitle().contains(QStringLiteral("sum.s")); }, 2000))
        << main->windowTitle().toStdString();
    EXPECT_FALSE(menuEntry("File", "FileClose")->isEnabled());
}

// The last document closed by the button on its tab: the caption and the commands drop it
// at once, without another click.
TEST_F(DocumentWindows, TheLastDocumentClosedByItsTabLeavesTheCaptionAtOnce)
{
    ASSERT_NE(startOnExample(false), nullptr);
    QAction* packages = menuEntry("Tools", "ViewPackages");
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(packages->isEnabled());
    packages->trigger();
    QAction* closeSolution = menuEntry("File", "FileCloseSolution");
    ASSERT_NE(closeSolution, nullptr);
    ASSERT_TRUE(closeSolution->isEnabled());
    closeSolution->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(openDocuments().size(), 1) << "the help browser";
    QWidget* help = openDocuments().first();
    help->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    main->updateGUI(nullptr);
    const QString product = QStringLiteral("Orvane for MSP430");
    ASSERT_NE(main->windowTitle(), product);
    ASSERT_TRUE(command("FileClose")->isEnabled());
    ASSERT_TRUE(command("FileSaveAll")->isEnabled());

    VindleTabGroup* group = main->firstDocumentTabGroup();
    ASSERT_NE(group, nullptr);
    QToolButton* closeButton = nullptr;
    for (QToolButton* button : group->findChildren<QToolButton*>())
        if (button->toolTip() == QLatin1String("Close") && button->isVisible())
            closeButton = button;
    ASSERT_NE(closeButton, nullptr);
    const QPointer<QWidget> closing = help;
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(closing.isNull());
    EXPECT_EQ(main->windowTitle(), product);
    EXPECT_FALSE(command("FileClose")->isEnabled());
    EXPECT_FALSE(command("FileSaveAll")->isEnabled());
}

// Ctrl+Tab shows the document's type and folder, and the Window menu lists it by its path.
TEST_F(DocumentWindows, TheWindowSelectorAndTheWindowMenuTellTheDocumentsTypeAndPath)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    const QString path = sumPath();

    QAction* first = menuEntry("Window", "ShowWindow1");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(first->text().section(u'\t', 0, 0),
        QStringLiteral("&1 ") + abbreviatePath(path, 40).replace(u'&', QStringLiteral("&&")));

    editor->setFocus(Qt::OtherFocusReason);
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        WindowSelector* selector = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<WindowSelector*>(top); found && found->isVisible())
                selector = found;
        if (!selector)
            return;
        for (const char* name : { "name", "type", "path" })
            if (auto* label = selector->findChild<QLabel*>(QLatin1String(name)))
                shown.append(label->text());
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(selector, &release);
    });
    QTest::keyPress(editor, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(editor, Qt::Key_Control, Qt::NoModifier);
    ASSERT_EQ(shown.size(), 3) << "Ctrl+Tab shows the window selector";
    EXPECT_EQ(shown.at(0), QStringLiteral("sum.s"));
    EXPECT_EQ(shown.at(1), QStringLiteral("Assembly Source File"));
    EXPECT_EQ(shown.at(2), abbreviatePath(QFileInfo(path).absolutePath(), 40));
}

// In the code editor's Find and Replace (Ctrl+H) and in Find in Files, Alt with a label's
// letter puts the focus in that label's field.
TEST_F(DocumentWindows, EveryLabelsKeyReachesItsFieldInTheFindDialogs)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    editor->setFocus(Qt::OtherFocusReason);

    std::optional<QStringList> replaceMisled;
    QTimer* watch = new QTimer(main);
    QObject::connect(watch, &QTimer::timeout, [&replaceMisled, watch] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch->stop();
        QApplication::setActiveWindow(dialog);
        replaceMisled = misledMnemonics(dialog);
        dialog->reject();
    });
    watch->start(5);
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
    delete watch;
    ASSERT_TRUE(replaceMisled.has_value()) << "Ctrl+H opens Find and Replace";
    EXPECT_TRUE(replaceMisled->isEmpty()) << replaceMisled->join(u'\n').toStdString();

    QAction* findInFiles = menuEntry("Edit", "ToolFindInFiles");
    ASSERT_NE(findInFiles, nullptr);
    ASSERT_TRUE(findInFiles->isEnabled());
    findInFiles->trigger();
    QDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QDialog*>(top);
            found && found->isVisible() && found->inherits("FindFilesDialog"))
            dialog = found;
    ASSERT_NE(dialog, nullptr) << "Find in Files shows its dialog";
    QApplication::setActiveWindow(dialog);
    const QStringList misled = misledMnemonics(dialog);
    EXPECT_TRUE(misled.isEmpty()) << misled.join(u'\n').toStdString();
    dialog->hide();
}

// A project renamed in the Project Explorer while a code editor is in front is named back
// by Ctrl+Z and Edit > Undo there, and again by the redo button.
TEST_F(DocumentWindows, AProjectRenameUndoesAndRedoesWhileACodeEditorIsInFront)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(20, 10));
    clickExplorerRow(QStringLiteral("Sum"));
    main->updateGUI(nullptr);
    QAction* rename = menuEntry("Project", "EditRename");
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(field), nullptr) << "Rename opens the row's field";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Twin"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_NE(theProjectSystem, nullptr);
    const auto projectNames = [] { return theProjectSystem->projectNames(); };
    ASSERT_EQ(projectNames(), QStringList { QStringLiteral("Twin") });
    ASSERT_TRUE(main->windowTitle().contains(QStringLiteral("sum.s")))
        << "the code editor is still in front";

    clickExplorerRow(QStringLiteral("Twin"));
    main->updateGUI(nullptr);
    QAction* undo = menuEntry("Edit", "EditUndo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled()) << "Edit > Undo offers the rename";
    auto* undoButton = main->findChild<QToolButton*>(QStringLiteral("EditUndoMultiple"));
    auto* redoButton = main->findChild<QToolButton*>(QStringLiteral("EditRedoMultiple"));
    ASSERT_NE(undoButton, nullptr);
    ASSERT_NE(redoButton, nullptr);
    EXPECT_TRUE(undoButton->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(projectNames(), QStringList { QStringLiteral("Sum") }) << "Ctrl+Z undoes it";

    main->updateGUI(nullptr);
    ASSERT_TRUE(redoButton->isEnabled()) << "the redo button offers it again";
    redoButton->click();
    EXPECT_EQ(projectNames(), QStringList { QStringLiteral("Twin") });
    main->updateGUI(nullptr);
    ASSERT_TRUE(menuEntry("Edit", "EditUndo")->isEnabled());
    menuEntry("Edit", "EditUndo")->trigger();
    EXPECT_EQ(projectNames(), QStringList { QStringLiteral("Sum") }) << "Edit > Undo undoes it";
}

// Rename on the solution row edits the solution's bare name: Return names the solution by
// what was typed, and Escape shows the row's full text again.
TEST_F(DocumentWindows, RenameOnTheSolutionRowStartsFromItsBareName)
{
    struct Case {
        Qt::Key key;
        const char* rowText;
        const char* solutionName;
    };
    for (const Case& c : {
             Case { Qt::Key_Escape, "Solution 'Sum' (1 project)", "Sum" },
             Case { Qt::Key_Return, "Solution 'Total' (1 project)", "Total" },
         }) {
        SCOPED_TRACE(c.rowText);
        startUp.reset();
        ASSERT_NE(startOnExample(false), nullptr);
        clickExplorerRow(QStringLiteral("Solution 'Sum'"));
        main->updateGUI(nullptr);
        QAction* rename = menuEntry("Project", "EditRename");
        ASSERT_NE(rename, nullptr);
        ASSERT_TRUE(rename->isEnabled());
        rename->trigger();
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "Rename opens the row's field";
        EXPECT_EQ(field->text(), QStringLiteral("Sum"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Total"));
        QTest::keyClick(field, c.key);
        QCoreApplication::processEvents();
        QTreeWidget* list = main->findChild<ProjectWindow*>()->listView();
        ASSERT_GT(list->topLevelItemCount(), 0);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QLatin1String(c.rowText));
        EXPECT_EQ(theProjectSystem->root()->name(), QLatin1String(c.solutionName));
    }
}

// Open Solution on a file that is no solution says so and leaves the open solution, its
// tree and its editors as they were.
TEST_F(DocumentWindows, AFailedOpenSolutionKeepsTheOpenSolutionAndItsEditors)
{
    const QString notASolution = work.filePath(QStringLiteral("notes.hzp"));
    {
        QFile file(notASolution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<notes>nothing here</notes>\n");
    }
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    QStringList boxes;
    setModalDialogRunner([&boxes](QDialog* dialog) {
        boxes.append(dialog->windowTitle());
        return int(QDialog::Rejected);
    });
    QAction* open = menuEntry("File", "FileOpenSolution");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    bool chosen = false;
    QTimer::singleShot(0, main, [&] {
        if (!QTest::qWaitFor(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }))
            return;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        dialog->selectFile(notASolution);
        static_cast<QDialog*>(dialog)->accept();
        chosen = true;
    });
    open->trigger();
    ASSERT_TRUE(chosen);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Project load failed") });
    ASSERT_TRUE(theProjectSystem->hasSolution()) << "the open solution stays open";
    EXPECT_EQ(theProjectSystem->root()->name(), QStringLiteral("Sum"));
    EXPECT_EQ(theProjectSystem->solutionFilePath(), work.filePath(QStringLiteral("Sum.hzp")));
    QTreeWidget* list = main->findChild<ProjectWindow*>()->listView();
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Solution 'Sum' (1 project)"));
    EXPECT_EQ(main->findEditor(Path(sumPath())), editor) << "sum.s stays open";
    EXPECT_TRUE(openDocuments().contains(editor));
}

// Build Information..., chosen on the project's menu in the Project Explorer, shows every
// heading and every text of its lists whole at the dialog's own size, on each of its pages.
TEST_F(DocumentWindows, TheBuildInformationDialogShowsItsTextsWhole)
{
    ASSERT_NE(startOnExample(false), nullptr);
    QStringList cut;
    int listsSeen = 0;
    setModalDialogRunner([&](QDialog* dialog) {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* tabs = dialog->findChild<QTabWidget*>();
        for (int page = 0; tabs && page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            auto* list = qobject_cast<QTreeWidget*>(tabs->currentWidget());
            if (!list)
                continue;
            ++listsSeen;
            const QString where = tabs->tabText(page).trimmed().remove(u'&');
            QHeaderView* header = list->header();
            for (int column = 0; column < list->columnCount(); ++column) {
                if (header->sectionSize(column) < header->sectionSizeHint(column))
                    cut.append(
                        where + QStringLiteral(": heading ") + list->headerItem()->text(column));
                QStyleOptionViewItem option;
                option.initFrom(list->viewport());
                for (int row = 0; row < list->topLevelItemCount(); ++row) {
                    const QModelIndex index = list->model()->index(row, column);
                    const int needed = list->itemDelegate()->sizeHint(option, index).width();
                    if (list->columnWidth(column) < needed)
                        cut.append(where
                            + QStringLiteral(": \"%1\" needs %2, has %3")
                                  .arg(index.data().toString())
                                  .arg(needed)
                                  .arg(list->columnWidth(column)));
                }
            }
        }
        dialog->hide();
        return int(QDialog::Rejected);
    });
    clickExplorerRow(QStringLiteral("Sum"));
    auto* explorer = main->findChild<ProjectWindow*>();
    QTreeWidget* list = explorer->listView();
    QTreeWidgetItem* project = list->currentItem();
    ASSERT_NE(project, nullptr);
    const QPoint at = list->visualItemRect(project).center();
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            if (action->text().remove(u'&').section(u'\t', 0, 0)
                == QLatin1String("Build Information...")) {
                popup->close();
                action->trigger();
                chosen = true;
                return;
            }
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    ASSERT_TRUE(chosen) << "the project's menu offers Build Information...";
    EXPECT_EQ(listsSeen, 2);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// A click on the Project Explorer's selected row shows that row's properties, where the
// Properties window showed the environment's when the program started.
TEST_F(DocumentWindows, AClickOnTheSelectedRowShowsItsProperties)
{
    ASSERT_NE(startOnExample(false), nullptr);
    auto* properties = main->findChild<PropertiesWindow*>();
    ASSERT_NE(properties, nullptr);
    const auto shownSet = [properties] {
        const PropertySet* set = properties->currentPropertySet();
        return set ? set->name : QString();
    };
    auto* explorer = main->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    QTreeWidgetItem* selected = explorer->listView()->currentItem();
    ASSERT_NE(selected, nullptr) << "opening the solution selects a row";
    const QString rowSet = selected->text(0) + QStringLiteral(" Properties");
    ASSERT_NE(shownSet(), rowSet) << "start-up shows the environment's properties";
    clickExplorerRow(selected->text(0));
    ASSERT_EQ(explorer->listView()->currentItem(), selected);
    EXPECT_EQ(shownSet(), rowSet);
}

// The Properties window's chooser is drawn in its tool bar, and a click on a set's name in
// it brings that set back after a project row has shown its own.
TEST_F(DocumentWindows, ThePropertiesChooserIsShownAndSwitchesSets)
{
    ASSERT_NE(startOnExample(false), nullptr);
    auto* properties = main->findChild<PropertiesWindow*>();
    ASSERT_NE(properties, nullptr);
    const auto shownSet = [properties] {
        const PropertySet* set = properties->currentPropertySet();
        return set ? set->name : QString();
    };
    if (QAction* show = command("ShowPropertiesWindow"); show && !properties->isVisible())
        show->trigger();
    ASSERT_TRUE(QTest::qWaitFor([properties] { return properties->isVisible(); }, 10000));
    const QString environment = QStringLiteral("Environment Properties");
    auto* explorer = main->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    const QString row = QStringLiteral("Sum");
    clickExplorerRow(row);
    ASSERT_TRUE(QTest::qWaitFor([properties] { return properties->isVisible(); }, 10000));
    ASSERT_NE(shownSet(), environment) << "the project row shows its own set";

    QComboBox* chooser = properties->chooser();
    ASSERT_TRUE(chooser->isVisible());
    // Wide enough to read a set's name: at least a few characters of it.
    EXPECT_GE(
        chooser->width(), chooser->fontMetrics().horizontalAdvance(QStringLiteral("Environment")))
        << "the chooser is " << chooser->width() << " pixels wide";
    EXPECT_GT(chooser->height(), 0);
    const int at = chooser->findText(environment);
    ASSERT_GE(at, 0) << "the chooser lists " << environment.toStdString();

    // A click on the chooser's arrow opens its list.
    QStyleOptionComboBox option;
    option.initFrom(chooser);
    option.subControls = QStyle::SC_All;
    const QRect arrow = chooser->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, chooser);
    QTest::mouseClick(
        chooser, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : chooser->rect().center());
    QAbstractItemView* list = chooser->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
        << "a click opens the chooser's list";
    const QModelIndex entry = chooser->model()->index(at, chooser->modelColumn());
    list->scrollTo(entry);
    const QPoint on = list->visualRect(entry).center();
    QTest::mouseMove(list->viewport(), on);
    // A release too soon after the opening is not taken for a choice: the user clicks again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (list->isVisible())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, on);
        return !list->isVisible();
    }));
    EXPECT_EQ(shownSet(), environment);
    EXPECT_EQ(chooser->currentText(), environment);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// In the device's memory map, opened from the project's menu, a click on the name or the
// Size heading leaves the rows as they are; a click on Address sorts by it.
TEST_F(DocumentWindows, OnlyTheAddressHeadingOfTheMemoryMapSorts)
{
    ASSERT_NE(startOnExample(), nullptr);
    QTreeWidget* map = nullptr;
    ASSERT_NO_FATAL_FAILURE(openMemoryMap(map));
    map->expandAll();
    QHeaderView* header = map->header();
    ASSERT_EQ(header->count(), 3);
    const auto sorting = [header] {
        return std::pair { header->sortIndicatorSection(), header->sortIndicatorOrder() };
    };
    const auto before = sorting();
    for (int section : { 0, 2 }) {
        const QPoint middle(
            header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(sorting(), before) << "heading " << section;
    }
    const QPoint address(
        header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, address);
    EXPECT_EQ(header->sortIndicatorSection(), 1) << "Address sorts";
}

// A build that fails with a warning before its error puts the caret on the error's line.
TEST_F(DocumentWindows, FindErrorAfterBuildGoesToTheFirstErrorPastAWarning)
{
    {
        QFile source(sumPath());
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write("        .code\nstart::\nmain::\n#warning look here\n"
                     "        mov.w #1, r4\n        bogus r4\n");
    }
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(editor, nullptr);
    main->updateGUI(nullptr);
    QAction* build = menuEntry("Build", "BuildBuildProject");
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(build->isEnabled());
    build->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->ideState() == VindleWindow::Idle; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor->caret().line == 5; }, 5000))
        << "the caret is on line " << editor->caret().line + 1;
}

// Help > Keyboard Map names only keys a user can press: the keyboard's own keys
// (Favorites, Search, the browser keys) are not spelled out, and their commands keep a row.
TEST_F(DocumentWindows, TheKeyboardMapNamesOnlyKeysAUserCanPress)
{
    ASSERT_NE(startOnExample(), nullptr);
    QStringList ownKeys;
    bool favorites = false;
    setModalDialogRunner([&](QDialog* dialog) {
        if (auto* map = qobject_cast<KeyboardMapDialog*>(dialog))
            for (int i = 0; i < map->commandList->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = map->commandList->topLevelItem(i);
                const QKeySequence key
                    = QKeySequence::fromString(row->text(1), QKeySequence::NativeText);
                if (isKeyboardOwnKey(key) || row->text(1).contains(QLatin1String("Favorites")))
                    ownKeys.append(row->text(0).trimmed() + QStringLiteral(": ") + row->text(1));
                favorites = favorites || row->text(0).trimmed() == QLatin1String("AddToFavorites");
            }
        return int(QDialog::Rejected);
    });
    QAction* keyboardMap = menuEntry("Help", "HelpKeyboardMap");
    ASSERT_NE(keyboardMap, nullptr);
    ASSERT_TRUE(keyboardMap->isEnabled());
    keyboardMap->trigger();
    EXPECT_TRUE(favorites) << "Add To Favorites keeps its row";
    EXPECT_TRUE(ownKeys.isEmpty()) << ownKeys.join(u'\n').toStdString();
}

// Tools > Download Packages on a desktop whose opener finds no web browser says so, with
// the address it could not open.
TEST_F(DocumentWindows, ABrowserThatCannotStartIsSaidWithTheAddress)
{
    QTemporaryDir tools;
    {
        QFile opener(tools.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        // What the desktop's opener answers when no program takes the address.
        opener.write("#!/bin/sh\nexit 3\n");
        opener.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    ASSERT_NE(startOnExample(), nullptr);
    EnvironmentSettings* settings = EnvironmentSettings::current();
    ASSERT_EQ(settings->externalWebBrowser->value(), QStringLiteral("explorer"));
    main->updateGUI(nullptr);
    QAction* download = menuEntry("Tools", "DownloadPackages");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(download->isEnabled());
    download->trigger();
    const bool said = QTest::qWaitFor([this] { return !questions.isEmpty(); }, 10000);
    qputenv("PATH", path);
    ASSERT_TRUE(said) << "the failure is said";
    EXPECT_TRUE(questions.first().contains(settings->packageDownloadAddress->value()))
        << questions.first().toStdString();
}

// In the Project menu each submenu's letter marks that submenu alone, so Alt+P and the
// letter opens it.
TEST_F(DocumentWindows, EachSubmenuOfTheProjectMenuHasALetterOfItsOwn)
{
    ASSERT_NE(startOnExample(), nullptr);
    QMenu* project = menubar::menuBarMenu(main, QStringLiteral("Project"));
    ASSERT_NE(project, nullptr);
    QMap<QChar, QStringList> byLetter;
    QStringList submenus;
    for (QAction* action : project->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString text = action->text().section(u'\t', 0, 0);
        byLetter[mnemonicOf(text)].append(text);
        if (action->menu())
            submenus.append(text);
    }
    ASSERT_EQ(submenus.size(), 3);
    for (const QString& submenu : submenus) {
        const QStringList sharing = byLetter.value(mnemonicOf(submenu));
        EXPECT_EQ(sharing, QStringList { submenu }) << sharing.join(" | ").toStdString();
    }
    // Nor do its entries share one, but for Macros and Rename: every letter of "Macros" is
    // another entry's, and Rename's is the Edit menu's and the explorer's too.
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.key() != u'm') {
            EXPECT_EQ(it.value().size(), 1) << it.value().join(" | ").toStdString();
        }
    }
}

// In a file open in the binary editor, Ctrl+F and Edit > Find open the find dialog, which
// finds the bytes typed in it; F3 finds them again, and the data stays as it was.
TEST_F(DocumentWindows, TheBinaryEditorsFindOpensAndFindsTheBytes)
{
    ASSERT_NE(startOnExample(false), nullptr);
    const QByteArray bytes = QByteArray::fromHex("0011414243994142430041");
    const QString path = work.filePath(QStringLiteral("data.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    auto* binary
        = dynamic_cast<BinaryEdit*>(main->openBinaryFile(Path(path), true, Edit::Modifiable));
    ASSERT_NE(binary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([binary] { return binary->isVisible(); }, 10000));
    binary->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(binary->caretAddress(), 0u);

    // Each run of the dialog: the value typed into it, Find next, then Cancel.
    QStringList dialogs;
    std::vector<std::uint32_t> found;
    QString typed;
    setModalDialogRunner([&](QDialog* dialog) {
        dialogs.append(dialog->windowTitle());
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("text1"));
        auto* next = dialog->findChild<QPushButton*>(QStringLiteral("findNext"));
        if (!value || !next)
            return int(QDialog::Rejected);
        dialog->show();
        QTest::keyClicks(value, typed);
        QTest::mouseClick(next, Qt::LeftButton);
        found.push_back(binary->caretAddress());
        return int(QDialog::Rejected);
    });

    typed = QStringLiteral("414243");
    QAction* find = command("EditFind");
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isEnabled()) << "Find is offered in the binary editor";
    QTest::keyClick(binary, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(dialogs, QStringList { QStringLiteral("Find") }) << "Ctrl+F opens the find dialog";
    ASSERT_EQ(found, std::vector<std::uint32_t> { 2 });

    QAction* findNext = command("EditFindNext");
    ASSERT_NE(findNext, nullptr);
    ASSERT_TRUE(findNext->isEnabled());
    QTest::keyClick(binary, Qt::Key_F3);
    EXPECT_EQ(binary->caretAddress(), 6u) << "F3 finds the bytes again";

    typed = QStringLiteral("99");
    QAction* entry = menuEntry("Edit", "EditFind");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled()) << "Edit > Find is offered";
    entry->trigger();
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_EQ(found, (std::vector<std::uint32_t> { 2, 5 }));

    EXPECT_FALSE(binary->isModified());
    QByteArray held;
    for (std::uint32_t at = 0; at < std::uint32_t(bytes.size()); ++at) {
        int value = 0;
        bool ok = false;
        binary->data()->readByte(at, value, ok);
        EXPECT_TRUE(ok) << at;
        held.append(char(value));
    }
    EXPECT_EQ(held.toHex(), bytes.toHex()) << "nothing typed went into the data";
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// A script run from its editor by Ctrl+K, J runs until Tools > Stop JavaScript, chosen while
// it runs, stops it.
TEST_F(DocumentWindows, StopJavaScriptStopsTheScriptThatRuns)
{
    ASSERT_NE(startOnExample(false), nullptr);
    const QString path = work.filePath(QStringLiteral("spin.js"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ten seconds of waiting, unless it is stopped.
        file.write("for (var n = 0; n < 1000; ++n)\n    Vindle.Delay(10);\n");
    }
    main->editFile(Path(path));
    auto* script = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([script] { return script->isVisible(); }, 10000));
    script->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    bool offered = false;
    bool chosen = false;
    QTimer::singleShot(300, main, [&] {
        QAction* stop = menuEntry("Tools", "JavaScriptStopScript");
        offered = stop && stop->isEnabled();
        if (offered) {
            stop->trigger();
            chosen = true;
        }
    });
    QElapsedTimer ran;
    ran.start();
    QTest::keySequence(
        script, QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_K), QKeyCombination(Qt::Key_J)));
    const qint64 milliseconds = ran.elapsed();
    EXPECT_TRUE(offered) << "Stop JavaScript is offered while the script runs";
    EXPECT_TRUE(chosen);
    EXPECT_GE(milliseconds, 300) << "the script ran until it was stopped";
    // Unstopped, its thousand waits of 10 ms take ten seconds.
    EXPECT_LT(milliseconds, 5000) << "the script ran on after Stop JavaScript";
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}
