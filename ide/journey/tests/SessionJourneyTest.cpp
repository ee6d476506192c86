// Solutions and documents as a user moves through them: a solution closed and reopened from
// Recent Projects, the program started again, the active project renamed, the caption over
// the document in front. Every command is reached by its key or its menu entry, after
// checking that it is enabled.

#include "JourneySupport.h"

#include "core/ProjectElement.h"
#include "ide/project/NewFileDialog.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleToolBar.h"

#include <QComboBox>
#include <QDomDocument>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

namespace {

class Sessions : public Journey {
protected:
    void TearDown() override
    {
        setFileDialogChooser({});
        setModalDialogRunner({});
        Journey::TearDown();
    }

    ProjectWindow* explorer() const
    {
        return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    }

    ProjectElement* project(const QString& name) const
    {
        return theProjectSystem->root() ? ProjectSystem::findProject(theProjectSystem->root(), name)
                                        : nullptr;
    }

    // The menu bar's entry, once it is checked to be enabled.
    void choose(const QString& menu, const QString& text)
    {
        QAction* entry = menuBarEntry(menu, text);
        ASSERT_NE(entry, nullptr) << qPrintable(menu + " > " + text);
        ASSERT_TRUE(entry->isEnabled()) << qPrintable(menu + " > " + text);
        entry->trigger();
        QCoreApplication::processEvents();
    }

    void chooseRecentProject(int number)
    {
        QAction* recent = menuBarEntry(QStringLiteral("&File"), QStringLiteral("Recent Pro&jects"));
        ASSERT_TRUE(recent && recent->menu());
        emit recent->menu()->aboutToShow();
        const QString prefix = QStringLiteral("&%1 ").arg(number);
        for (QAction* entry : recent->menu()->actions())
            if (entry->text().startsWith(prefix)) {
                ASSERT_TRUE(entry->isEnabled());
                entry->trigger();
                QCoreApplication::processEvents();
                return;
            }
        FAIL() << "no recent project " << number;
    }

    void clickRow(QTreeWidgetItem* row)
    {
        QTreeWidget* rows = explorer()->listView();
        rows->scrollToItem(row);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
        QCoreApplication::processEvents();
    }

    // Ctrl+O with the file chosen from the work folder.
    void openWithCtrlO(const QString& name)
    {
        setFileDialogChooser([this, name](const FileDialogRequest&) {
            return FileDialogAnswer { { work.path(), name }, QString() };
        });
        pressEnabled("FileOpenFile", QKeySequence(Qt::CTRL | Qt::Key_O));
        ASSERT_NE(main->findEditor(Path(work.filePath(name))), nullptr) << qPrintable(name);
    }

    QString caretPane() const { return main->caretPositionLabel()->text(0).trimmed(); }

    // The program closed as the user closes it, then started again.
    void restart()
    {
        main->close();
        QCoreApplication::processEvents();
        startUp.reset();
        main = nullptr;
        ASSERT_NE(start(), nullptr);
    }
};

QDomElement projectNamed(const QDomElement& solution, const QString& name)
{
    for (QDomElement e = solution.firstChildElement(QStringLiteral("project")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("project")))
        if (e.attribute(QStringLiteral("Name")) == name)
            return e;
    return {};
}

// A document open, the solution closed and reopened from Recent Projects: the session's
// active project is active again (not the reopened document's row), a new file joins it,
// and its configuration is back, there and after a restart.
TEST_F(Sessions, AReopenedSolutionHasItsActiveProjectAndConfigurationBack)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(explorer(), nullptr);
    setFileDialogChooser([this](const FileDialogRequest&) {
        return FileDialogAnswer { { work.path(), QStringLiteral("sum.s") }, QString() };
    });
    pressEnabled("FileOpenFile", QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_NE(main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))), nullptr);
    choose(QStringLiteral("&Build"), QStringLiteral("&2 Release"));
    ASSERT_EQ(main->buildConfiguration(), QStringLiteral("Release"));

    choose(QStringLiteral("&File"), QStringLiteral("Close Solu&tion"));
    ASSERT_FALSE(theProjectSystem->hasSolution());
    ASSERT_NO_FATAL_FAILURE(chooseRecentProject(1));
    ASSERT_TRUE(theProjectSystem->hasSolution());
    ProjectElement* sum = project(QStringLiteral("Sum"));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(explorer()->activeProject(), sum);
    EXPECT_EQ(main->activeProject(), QStringLiteral("Sum"));
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Release"));

    setModalDialogRunner([](QDialog* dialog) {
        auto* files = qobject_cast<NewFileDialog*>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->setCurrentGroup(QStringLiteral("Assembly"));
        const QList<QListWidgetItem*> found = files->templateView()->findItems(
            QStringLiteral("Assembly File (.s43)"), Qt::MatchExactly);
        if (found.isEmpty())
            return int(QDialog::Rejected);
        files->templateView()->setCurrentItem(found.first());
        files->nameLineEdit()->setText(QStringLiteral("extra"));
        files->okPushButton()->click();
        return files->result();
    });
    choose(QStringLiteral("&File"), QStringLiteral("New &File..."));
    ASSERT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("extra.s43"))));
    const QString executable = work.filePath(QStringLiteral("Release/Sum.hzx"));
    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return main->ideState() == VindleWindow::Idle && QFileInfo::exists(executable); },
        30000))
        << otherQuestions.join('\n').toStdString();

    // The solution file holds the new file in the project, beside sum.s.
    QFile saved(work.filePath(QStringLiteral("Sum.hzp")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&saved));
    const QDomElement inProject = projectNamed(document.documentElement(), QStringLiteral("Sum"));
    QStringList files;
    for (QDomElement e = inProject.firstChildElement(QStringLiteral("file")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("file"))) {
        files.append(e.attribute(QStringLiteral("Name")));
        EXPECT_TRUE(e.firstChildElement(QStringLiteral("file")).isNull())
            << "a file inside " << e.attribute(QStringLiteral("Name")).toStdString();
    }
    EXPECT_EQ(files, QStringList({ "sum.s", "extra.s43" }));
    // The explorer shows it under the project.
    const QList<QTreeWidgetItem*> rows = explorer()->listView()->findItems(
        QStringLiteral("extra.s43"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_NE(rows.first()->parent(), nullptr);
    EXPECT_EQ(static_cast<ProjectItem*>(rows.first()->parent())->element, sum);

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(explorer()->activeProject(), project(QStringLiteral("Sum")));
    EXPECT_EQ(main->activeProject(), QStringLiteral("Sum"));
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(main->buildConfigurationComboBox()->count(), 2);
}

// The active project renamed in the explorer stays active under its new name, and so after
// undo and redo: the box, the Build menu and F7 follow it.
TEST_F(Sessions, ARenamedActiveProjectStaysActiveAndBuildsUnderItsNewName)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(explorer(), nullptr);
    ProjectElement* sum = project(QStringLiteral("Sum"));
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(explorer()->activeProject(), sum);
    ProjectItem* row = explorer()->findItem(sum);
    ASSERT_NE(row, nullptr);
    clickRow(row);
    choose(QStringLiteral("&Project"), QStringLiteral("Rena&me"));
    auto* editor = explorer()->listView()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Blinker"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(sum->name(), QStringLiteral("Blinker"));

    const auto expectActive = [&](const QString& name) {
        EXPECT_EQ(explorer()->activeProject(), sum);
        EXPECT_EQ(main->activeProject(), name);
        EXPECT_EQ(main->activeProjectComboBox()->currentText(), name);
        EXPECT_TRUE(command("BuildBuildProject")->text().contains(name))
            << command("BuildBuildProject")->text().toStdString();
    };
    expectActive(QStringLiteral("Blinker"));

    clickRow(row);
    pressEnabled("EditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    ASSERT_EQ(sum->name(), QStringLiteral("Sum"));
    expectActive(QStringLiteral("Sum"));
    pressEnabled("EditRedo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    ASSERT_EQ(sum->name(), QStringLiteral("Blinker"));
    expectActive(QStringLiteral("Blinker"));

    const QString executable = work.filePath(QStringLiteral("Debug/Blinker.hzx"));
    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return main->ideState() == VindleWindow::Idle && QFileInfo::exists(executable); },
        30000))
        << otherQuestions.join('\n').toStdString();
}

// The caption and the caret pane name the document in front, or the focused tool window
// when no document counts; the help page is no editor but File > Close closes it.
TEST_F(Sessions, TheCaptionAndTheCaretPaneNameTheDocumentInFront)
{
    ASSERT_NE(start(), nullptr);
    const QString product = QStringLiteral("Orvane for MSP430");
    // The caption and the pane follow the focus as its events arrive.
    const auto shows = [&](const QString& caption, bool position) {
        return QTest::qWaitFor([&] {
            return main->windowTitle() == caption
                && caretPane().startsWith(QStringLiteral("Ln ")) == position;
        });
    };
    const auto showsNone = [&](const QStringList& documents) {
        return QTest::qWaitFor([&] {
            for (const QString& name : documents)
                if (main->windowTitle().contains(name))
                    return false;
            return !caretPane().contains(QStringLiteral("Ln"));
        });
    };
    const auto state = [&] { return (main->windowTitle() + " | " + caretPane()).toStdString(); };
    ASSERT_NO_FATAL_FAILURE(openWithCtrlO(QStringLiteral("sum.s")));
    EXPECT_TRUE(shows(product + QStringLiteral(" - sum.s"), true)) << state();

    // A memory map in front is the editor, with the focus in it; with the focus in a tool
    // window the code editor behind it is not.
    ASSERT_TRUE(QFile::copy(install.filePath(QStringLiteral("targets/MSP430F449.xml")),
        work.filePath(QStringLiteral("map.xml"))));
    ASSERT_NO_FATAL_FAILURE(openWithCtrlO(QStringLiteral("map.xml")));
    QWidget* map = dynamic_cast<QWidget*>(main->findEditor(Path(work.filePath("map.xml"))));
    ASSERT_EQ(main->activeDocumentWindow(false), map);
    EXPECT_TRUE(shows(product + QStringLiteral(" - map.xml"), false)) << state();
    pressEnabled("ShowPropertiesWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    QWidget* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && properties->isAncestorOf(focus);
    }));
    EXPECT_TRUE(showsNone({ QStringLiteral("sum.s") })) << state();

    // The help page in front and focused: no editor, and File > Close closes it.
    pressEnabled("ShowWebBrowser", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    QPointer<QWidget> help = main->webBrowserWindow();
    ASSERT_NE(help, nullptr);
    // Focused as a user focuses it, by a click into the page from a tool window.
    pressEnabled("ShowPropertiesWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    auto* page = help->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->viewport()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == help || help->isAncestorOf(focus));
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
    EXPECT_EQ(main->activeDocumentWindow(false), help.data());
    EXPECT_TRUE(showsNone({ QStringLiteral("sum.s"), QStringLiteral("map.xml") })) << state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return command("FileClose")->isEnabled(); }));
    choose(QStringLiteral("&File"), QStringLiteral("&Close"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.isNull(); }));

    // The solution closed: its documents go from the caption.
    choose(QStringLiteral("&File"), QStringLiteral("Close Solu&tion"));
    ASSERT_FALSE(theProjectSystem->hasSolution());
    EXPECT_TRUE(showsNone({ QStringLiteral("sum.s"), QStringLiteral("map.xml") })) << state();
}

// The open solution chosen again from Recent Projects is reopened as any solution is: its
// documents come back from the session. After a start the restored editor has the focus.
TEST_F(Sessions, AReopenedSolutionBringsBackItsDocumentsAndAStartFocusesTheEditor)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(openWithCtrlO(QStringLiteral("sum.s")));
    ASSERT_NO_FATAL_FAILURE(chooseRecentProject(1));
    ASSERT_TRUE(theProjectSystem->hasSolution());
    // What the closing left for the event loop to delete goes, as it does when the command
    // returns to the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<QWidget> editor
        = dynamic_cast<QWidget*>(main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(main->collectEditors().size(), 1);
    EXPECT_EQ(main->activeDocumentWindow(true), editor.data());

    ASSERT_NO_FATAL_FAILURE(restart());
    editor = dynamic_cast<QWidget*>(main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == editor || editor->isAncestorOf(focus));
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
    press(QKeySequence(Qt::Key_X));
    EXPECT_TRUE(dynamic_cast<Edit*>(editor.data())->isModified());
}

} // namespace
