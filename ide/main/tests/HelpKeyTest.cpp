// F1 as a user presses it in the program that start-up builds (the MSP430 window, the
// installed UI definition and the manual of this build tree): in every window and every
// dialog that a command of the command table opens, each press opens one page and shows
// no message box.

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/ToolWindowRegistration.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/MenuBarEntries.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class HelpKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        installForDebugging(install.path());
        copyManual(install.path());
        copyExample(work.path());
        setShellAnswer([this](const ShellQuestion& question) {
            boxes.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.contains(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                  : question.buttons.last();
        });
        CodeEditPromptHandlers prompts;
        prompts.message = [this](const CodeEditMessage& message) {
            boxes.append(message.caption + QStringLiteral(": ") + message.text);
            return message.escapeButton >= 0 ? message.escapeButton : 0;
        };
        prompts.integer = [](const CodeEditIntegerQuestion&) { return std::optional<int>(); };
        prompts.saveFileName = [](const CodeEditFileQuestion&) { return QString(); };
        prompts.openFileName = [](const CodeEditFileQuestion&) { return QString(); };
        setCodeEditPromptHandlers(prompts);
        setFileChooser([](const FileChooserRequest&) { return QString(); });
        setTextAsker([](QWidget*, const QString&, const QString&, const QString&, bool* ok) {
            if (ok)
                *ok = false;
            return QString();
        });
        // A dialog that a command opens: F1 in it, as a user presses it there, then Cancel.
        setModalDialogRunner([this](QDialog* dialog) {
            if (qobject_cast<QMessageBox*>(dialog)) {
                boxes.append(QStringLiteral("box: ") + dialog->windowTitle());
                return int(QDialog::Rejected);
            }
            // Shown modal, it is what the loop of the toolkit's own boxes would find.
            dialog->setProperty("orvHelpKeySeen", true);
            pressIn(dialog, QStringLiteral("dialog ") + dialog->windowTitle());
            return int(QDialog::Rejected);
        });
        // A box or dialog run by the toolkit's own modal loop is found by its loop.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("orvHelpKeySeen").toBool())
                return;
            dialog->setProperty("orvHelpKeySeen", true);
            if (qobject_cast<QMessageBox*>(dialog))
                boxes.append(QStringLiteral("box: ") + dialog->windowTitle() + QStringLiteral(": ")
                    + static_cast<QMessageBox*>(dialog)->text());
            else
                pressIn(dialog, QStringLiteral("dialog ") + dialog->windowTitle());
            dialog->reject();
        });
        VindleCodeEdit::defineEditorSettings();
        windows.emplace();
    }
    void TearDown() override
    {
        if (auto* orvane = dynamic_cast<OrvaneWindow*>(main)) {
            orvane->stopDebugging();
            orvane->connectTargetInterface(nullptr, false);
        }
        startUp.reset();
        windows.reset();
        setShellAnswer({});
        setModalDialogRunner({});
        setCodeEditPromptHandlers({});
        setFileChooser({});
        setTextAsker({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        if (main) {
            globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
            main->resize(1600, 1000);
            main->show();
            QApplication::setActiveWindow(main);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
            watch.start(100);
            QObject::connect(main, &VindleWindow::message, main, [this](const QString& text) {
                if (text.startsWith(QLatin1String("Opening document")))
                    ++opened;
            });
        }
        return main;
    }

    // The page the browser shows, without its anchor.
    QString shownPage() const
    {
        const QString url = main->currentWebBrowserURL();
        const QString path = QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url;
        return path.section(QLatin1Char('#'), 0, 0);
    }

    static QString pageOfUrl(const QString& url)
    {
        const QString path = QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url;
        return path.section(QLatin1Char('#'), 0, 0);
    }

    // Chooses an entry of the Help menu of the menu bar, as a click on it does.
    void triggerHelpMenuEntry(const QString& text)
    {
        QMenu* help = menubar::menuBarMenu(main, QStringLiteral("Help"));
        ASSERT_NE(help, nullptr);
        QAction* entry = menubar::entryWithText(help, text);
        ASSERT_NE(entry, nullptr) << "no Help menu entry " << text.toStdString();
        ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
        entry->trigger();
    }

    // Puts the focus where a click would, the window or the first part of it that takes
    // the focus, and presses F1 there: one page opens (or, in an editor, the index looks up
    // the word), and no box comes.
    void pressIn(QWidget* window, const QString& where)
    {
        if (!window->isVisible()) {
            window->show();
            // A dialog that never shows is found below: the focus stays outside it.
            [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window);
        }
        if (window->isWindow()) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
        }
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != window && !window->isAncestorOf(focus))) {
            QList<QWidget*> parts { window };
            parts += window->findChildren<QWidget*>();
            for (QWidget* part : parts)
                if (part->isVisible() && part->isEnabled() && part->focusPolicy() != Qt::NoFocus) {
                    part->setFocus(Qt::MouseFocusReason);
                    break;
                }
            QApplication::processEvents();
            focus = QApplication::focusWidget();
        }
        QWidget* target
            = focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
        // A fresh browser for every press, unless the press is in it, so that the press
        // shows whether it opens a page.
        const bool inBrowser = insideHelpView(target);
        if (!inBrowser) {
            closeHelpViews();
            target->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::focusWidget(), target) << where.toStdString();
        const int boxesBefore = boxes.size();
        const int openedBefore = opened;
        bool inEditor = false;
        for (QWidget* w = target; w; w = w->parentWidget())
            inEditor = inEditor || qobject_cast<CodeEdit*>(w);
        // As the window system delivers it: to the window, which hands it to its focus.
        QWindow* handle = target->window()->windowHandle();
        ASSERT_NE(handle, nullptr) << where.toStdString();
        QTest::keyClick(handle, Qt::Key_F1);
        QApplication::processEvents();
        ++presses;
        pressed.append(where + QStringLiteral(" (")
            + QString::fromLatin1(target->metaObject()->className()) + QStringLiteral(")"));
        shownAt.append(
            { where, opened != openedBefore ? main->currentWebBrowserURL() : QString() });
        EXPECT_EQ(boxes.size(), boxesBefore)
            << where.toStdString() << ": " << boxes.mid(boxesBefore).join('\n').toStdString();
        if (inEditor && opened == openedBefore) {
            // On a word the index does not know, the index comes forward with the word.
            auto* index = main->findChild<HelpIndexWindow*>();
            ASSERT_NE(index, nullptr);
            EXPECT_TRUE(index->isAncestorOf(QApplication::focusWidget())) << where.toStdString();
            return;
        }
        if (!inBrowser) {
            EXPECT_EQ(opened - openedBefore, 1)
                << where.toStdString() << " opened " << opened - openedBefore << " pages";
        }
        EXPECT_TRUE(QFileInfo(shownPage()).isFile())
            << where.toStdString() << " showed " << shownPage().toStdString();
    }

    // Each command of the list that is enabled at its turn, chosen as from its menu while
    // the editor (when there is one) has the focus; F1 in what it opens.
    void walkCommands(const QStringList& names, const QPointer<QWidget>& editor)
    {
        for (const QString& name : names) {
            auto* action = main->findChild<VindleAction*>(name, Qt::FindDirectChildrenOnly);
            if (!action || !action->isEnabled())
                continue;
            QApplication::setActiveWindow(main);
            ASSERT_TRUE(QTest::qWaitForWindowActive(main)) << name.toStdString();
            if (editor) {
                QWidget* part = editor->focusProxy() ? editor->focusProxy() : editor.data();
                main->focusWindow(editor);
                part->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            }
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            QWidget* focusBefore = QApplication::focusWidget();
            action->trigger();
            QApplication::processEvents();
            // A window of its own that the command opened (the find dialog, a floating
            // window).
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (!before.contains(widget) && widget->isVisible() && !qobject_cast<QMenu*>(widget)
                    && !widget->inherits("QTipLabel") && !qobject_cast<QMessageBox*>(widget)) {
                    pressIn(widget, name + QStringLiteral(": ") + widget->windowTitle());
                    if (qobject_cast<QDialog*>(widget))
                        widget->close();
                }
            // A window of the main window that the command brought forward.
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != focusBefore && focus->window() == main)
                pressIn(
                    focus, name + QStringLiteral(": window ") + focus->metaObject()->className());
        }
    }

    static bool insideHelpView(QWidget* widget)
    {
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (w->inherits("HelpView"))
                return true;
        return false;
    }

    void closeHelpViews()
    {
        for (QWidget* view : main->findChildren<QWidget*>())
            if (view->inherits("HelpView"))
                view->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QTimer watch;
    QStringList boxes;
    QStringList pressed;
    // Where each press was and the page it opened (empty when it opened none).
    QList<QPair<QString, QString>> shownAt;
    int opened = 0;
    int presses = 0;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
};

} // namespace

TEST_F(HelpKey, F1InEveryWindowAndDialogOfTheCommandsOpensOnePageAndNoBox)
{
    ASSERT_NE(start(), nullptr);
    // The user works in the example's source: each command starts from its editor while
    // it is open.
    const QPointer<QWidget> editor = main->openFile(Path(work.filePath(QStringLiteral("sum.s"))));
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();

    // On a word the index knows, the editor's F1 opens its page, and only that.
    auto* code
        = qobject_cast<CodeEdit*>(editor->focusProxy() ? editor->focusProxy() : editor.data());
    ASSERT_NE(code, nullptr);
    code->goToPosition(1, int(QStringLiteral("; then stays in a loop so that a ").size()));
    pressIn(code, QStringLiteral("the editor on \"loader\""));
    EXPECT_EQ(opened, 1) << "the index opens the word's page";

    // Every command of the table that is enabled at its turn, but the two that end the
    // program; each is chosen as from its menu.
    QStringList commands;
    for (VindleAction* action : main->findChildren<VindleAction*>(Qt::FindDirectChildrenOnly))
        if (!action->objectName().isEmpty())
            commands.append(action->objectName());
    commands.sort();
    commands.removeDuplicates();
    ASSERT_GT(commands.size(), 300);
    const QStringList ending { QStringLiteral("FileExit"), QStringLiteral("FileSaveAllAndExit") };
    commands.removeIf([&](const QString& name) { return ending.contains(name); });
    walkCommands(commands, editor);
    // Among them the dialogs and windows where F1 once showed a box, or nothing.
    for (const char* place : { "dialog New Project", "dialog Keyboard Map", "dialog About",
             "dialog Find", "dialog Environment Options", "ShowProjectExplorer: window",
             "ShowWatch1Window: window", "HelpIndex: window", "FileNewBlankFile: window" })
        EXPECT_FALSE(pressed.filter(QLatin1String(place)).isEmpty())
            << place << " not reached in:\n"
            << pressed.join('\n').toStdString();
    EXPECT_GE(presses, 50) << pressed.join('\n').toStdString();
}

// The windows that open only while a program is stopped: the user builds the example,
// connects the simulator, starts debugging and breaks, opens the Disassembly window by its
// keys (Ctrl+T, A) and presses F1 there and in each window the debug commands open then.
TEST_F(HelpKey, F1InTheWindowsOfAStoppedProgramOpensAPageOrTheIndex)
{
    ASSERT_NE(
        start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
    // The simulator runs any MSP430 program; the user goes on with it.
    setShellAnswer([this](const ShellQuestion& question) {
        if (question.text.contains(QStringLiteral("not the\nsame as the processor"))
            && question.buttons.contains(QMessageBox::Yes))
            return QMessageBox::Yes;
        boxes.append(question.caption + QStringLiteral(": ") + question.text);
        return question.buttons.contains(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : question.buttons.last();
    });
    QTest::keyClick(main, Qt::Key_F7);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
            return log && !log->items().empty()
                && log->items().back()->messageText().startsWith(QLatin1String("Build complete"));
        },
        20000));
    auto* orvane = dynamic_cast<OrvaneWindow*>(main);
    ASSERT_NE(orvane, nullptr);
    TargetWindow* targets = orvane->targetWindow();
    ASSERT_NE(targets, nullptr);
    targets->load(Path(install.filePath(QStringLiteral("targets/defaultTargets.xml"))));
    QTreeWidgetItem* simulator = nullptr;
    for (QTreeWidgetItemIterator it(targets->propertyView()); *it && !simulator; ++it)
        if ((*it)->text(0).contains(QStringLiteral("Simulator")))
            simulator = *it;
    ASSERT_NE(simulator, nullptr);
    targets->propertyView()->setCurrentItem(simulator);
    targets->action("TargetConnectSelected")->activate();
    ASSERT_TRUE(orvane->isTargetConnected());
    auto* go = main->findChild<VindleAction*>(QStringLiteral("DebugStartActive"));
    ASSERT_TRUE(go && go->isEnabled());
    go->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ideState() == VindleWindow::Running; }, 10000))
        << boxes.join('\n').toStdString();
    main->findChild<VindleAction*>(QStringLiteral("DebugBreak"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ideState() == VindleWindow::Stopped; }, 10000));
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QApplication::processEvents();

    // Ctrl+T, A: the Disassembly window, an editor whose caret the caret pane follows.
    QWindow* handle = main->windowHandle();
    QTest::keyClick(handle, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(handle, Qt::Key_A);
    QApplication::processEvents();
    auto* disassembly = main->findChild<DisassemblyCodeEdit*>();
    ASSERT_NE(disassembly, nullptr) << "Ctrl+T, A opened no Disassembly window";
    main->focusWindow(disassembly);
    QWidget* part = disassembly->focusProxy() ? disassembly->focusProxy() : disassembly;
    part->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const QString caretBefore = main->caretPositionLabel()->text(0);
    QTest::keyClick(handle, Qt::Key_Down);
    QTest::keyClick(handle, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_NE(main->caretPositionLabel()->text(0).toStdString(), caretBefore.toStdString())
        << "the caret pane stays where it was";
    EXPECT_TRUE(main->caretPositionLabel()->text(0).contains(
        QString::number(disassembly->caret().line + 1)))
        << main->caretPositionLabel()->text(0).toStdString();
    pressIn(part, QStringLiteral("the Disassembly window"));
    EXPECT_EQ(presses, 1);

    // The debug commands of a stopped program but those that run it on or end it.
    const QStringList running { QStringLiteral("DebugAutoStep"), QStringLiteral("DebugBreak"),
        QStringLiteral("DebugGo"), QStringLiteral("DebugRestart"),
        QStringLiteral("DebugRunToCursor"), QStringLiteral("DebugSetNextStatement"),
        QStringLiteral("DebugStepInto"), QStringLiteral("DebugStepOut"),
        QStringLiteral("DebugStepOver"), QStringLiteral("DebugStop"),
        QStringLiteral("DebugDetach") };
    QStringList commands;
    for (VindleAction* action : main->findChildren<VindleAction*>(Qt::FindDirectChildrenOnly))
        if (action->objectName().startsWith(QLatin1String("Debug"))
            && !running.contains(action->objectName()))
            commands.append(action->objectName());
    commands.sort();
    commands.removeDuplicates();
    walkCommands(commands, disassembly);
    EXPECT_EQ(main->ideState(), VindleWindow::Stopped);
    EXPECT_FALSE(pressed.filter(QLatin1String("dialog Quick Watch")).isEmpty())
        << pressed.join('\n').toStdString();
}

// F1 on a word the index knows shows its topics; F1 then on a word it does not know, or on
// a blank, says that nothing was found and shows none of the earlier word's topics.
TEST_F(HelpKey, F1OnAnUnknownWordOrABlankSaysNothingWasFound)
{
    ASSERT_NE(start(), nullptr);
    const QString words = work.filePath(QStringLiteral("words.txt"));
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("loader zyxwvq\n\nloader\n");
    }
    const QPointer<QWidget> editor = main->openFile(Path(words));
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    auto* code
        = qobject_cast<CodeEdit*>(editor->focusProxy() ? editor->focusProxy() : editor.data());
    ASSERT_NE(code, nullptr);
    auto* index = main->findChild<HelpIndexWindow*>();
    ASSERT_NE(index, nullptr);

    struct Case {
        int line;
        int column;
        const char* where;
        bool found;
    };
    const Case cases[] = { { 0, 1, "on \"loader\"", true }, { 0, 9, "on \"zyxwvq\"", false },
        { 0, 1, "on \"loader\" again", true }, { 1, 0, "on a blank line", false },
        { 2, 1, "on \"loader\" once more", true } };
    for (const Case& step : cases) {
        QApplication::setActiveWindow(main);
        main->focusWindow(editor);
        code->setFocus(Qt::MouseFocusReason);
        code->goToPosition(step.line, step.column);
        QApplication::processEvents();
        pressIn(code, QStringLiteral("the editor ") + QLatin1String(step.where));
        const int topics = index->topicList()->topLevelItemCount();
        if (step.found) {
            EXPECT_GT(topics, 0) << step.where;
            EXPECT_EQ(index->resultText().toStdString(),
                QStringLiteral("3. Choose a topic (%1 found)").arg(topics).toStdString())
                << step.where;
        } else {
            EXPECT_EQ(topics, 0) << step.where;
            EXPECT_EQ(index->resultText().toStdString(), "3. Choose a topic (0 found)")
                << step.where;
        }
    }
}

// The dialogs and panes that the manual describes show their page on F1, the help panes
// their section of the help windows' page. (Find, Find And Replace, Go To Line, Quick Watch
// and the Breakpoint dialog carry no name of their own and show the start page.)
TEST_F(HelpKey, F1InTheDialogsAndPanesThatHaveAPageShowsIt)
{
    ASSERT_NE(start(), nullptr);
    const QPointer<QWidget> editor = main->openFile(Path(work.filePath(QStringLiteral("sum.s"))));
    ASSERT_NE(editor, nullptr);
    // The file dialog as it is, not the test's stand-in: its modal loop is found by the
    // watch, which presses F1 in it.
    setFileChooser({});
    walkCommands({ QStringLiteral("FileNewProject"), QStringLiteral("FileNewFile"),
                     QStringLiteral("HelpKeyboardMap"), QStringLiteral("HelpAbout"),
                     QStringLiteral("HelpIndex"), QStringLiteral("HelpSearch"),
                     QStringLiteral("ToolFindInFiles"), QStringLiteral("ShowDebugIOTerminal"),
                     QStringLiteral("ShowEEMWindow"), QStringLiteral("ShowEEMStateStorageWindow"),
                     QStringLiteral("ShowEEMTriggersWindow"), QStringLiteral("FileOpenFile") },
        editor);
    const QString html = install.filePath(QStringLiteral("html"));
    struct Expected {
        const char* where;
        const char* page;
    };
    const Expected expected[] = { { "dialog New Project", "/projects.htm" },
        { "dialog New File", "/projects.htm" }, { "dialog Keyboard Map", "/menus.htm" },
        { "dialog About", "/menus.htm" },
        { "HelpIndex: window", "/ide_help_window.htm#help-index" },
        { "HelpSearch: window", "/ide_help_window.htm#help-search" },
        { "Find in Files", "/menus.htm" }, { "ShowDebugIOTerminal: window", "/debug_windows.htm" },
        { "ShowEEMWindow: window", "/debug_windows.htm" },
        { "ShowEEMStateStorageWindow: window", "/debug_windows.htm" },
        { "ShowEEMTriggersWindow: window", "/debug_windows.htm" },
        { "dialog Open File", "/menus.htm" } };
    QStringList all;
    for (const auto& [where, url] : std::as_const(shownAt))
        all << where + QStringLiteral(" -> ") + url;
    for (const Expected& want : expected) {
        QString shown;
        bool reached = false;
        for (const auto& [where, url] : std::as_const(shownAt))
            if (where.contains(QLatin1String(want.where))) {
                reached = true;
                shown = url;
                if (QUrl(url).isLocalFile())
                    shown = QUrl(url).toLocalFile()
                        + (QUrl(url).hasFragment() ? QLatin1Char('#') + QUrl(url).fragment()
                                                   : QString());
            }
        EXPECT_TRUE(reached) << want.where << " not reached in:\n" << all.join('\n').toStdString();
        if (reached) {
            EXPECT_EQ(shown.toStdString(), (html + QLatin1String(want.page)).toStdString())
                << want.where;
        }
    }
}

// Next Topic and Previous Topic, by their keys, their Help menu entries and the contents
// pane's buttons, move through the contents and show each topic's page.
TEST_F(HelpKey, NextAndPreviousTopicMoveThroughTheContents)
{
    ASSERT_NE(start(), nullptr);
    auto* pane = main->findChild<HelpContentsWidget*>();
    ASSERT_NE(pane, nullptr);
    HelpContentsList* contents = pane->contentsList();
    ASSERT_GT(contents->topLevelItemCount(), 0);
    main->focusWindow(pane);
    QApplication::processEvents();
    // A chapter, chosen as a user does: Return on its entry.
    contents->setFocus(Qt::MouseFocusReason);
    QTreeWidgetItem* manual = contents->topLevelItem(0);
    ASSERT_GT(manual->childCount(), 0);
    manual->setExpanded(true);
    contents->setCurrentItem(manual->child(0));
    QTest::keyClick(contents, Qt::Key_Return);
    QApplication::processEvents();
    const auto current = [&] {
        auto* item = static_cast<HelpContentsListItem*>(contents->currentItem());
        return item ? item->url(true) : QString();
    };
    const QString first = current();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(shownPage(), pageOfUrl(first));

    auto* next = main->findChild<VindleAction*>(QStringLiteral("HelpNextTopic"));
    auto* previous = main->findChild<VindleAction*>(QStringLiteral("HelpPrevTopic"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    QToolButton* nextButton = nullptr;
    QToolButton* previousButton = nullptr;
    for (auto* button : pane->findChildren<QToolButton*>()) {
        if (button->defaultAction() == next)
            nextButton = button;
        if (button->defaultAction() == previous)
            previousButton = button;
    }
    ASSERT_NE(nextButton, nullptr) << "the pane's tool bar has Next Topic";
    ASSERT_NE(previousButton, nullptr) << "the pane's tool bar has Previous Topic";

    struct Step {
        const char* how;
        bool forward;
        std::function<void()> press;
    };
    const Step steps[] = {
        { "Ctrl+Alt+Down", true,
            [&] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down,
                    Qt::ControlModifier | Qt::AltModifier);
            } },
        { "Help > Next Topic", true, [&] { triggerHelpMenuEntry(QStringLiteral("Next Topic")); } },
        { "the pane's Next Topic button", true,
            [&] { QTest::mouseClick(nextButton, Qt::LeftButton); } },
        { "Ctrl+Alt+Up", false,
            [&] {
                QTest::keyClick(
                    QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
            } },
        { "Help > Previous Topic", false,
            [&] { triggerHelpMenuEntry(QStringLiteral("Previous Topic")); } },
        { "the pane's Previous Topic button", false,
            [&] { QTest::mouseClick(previousButton, Qt::LeftButton); } },
    };
    QStringList visited { first };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        HelpContentsListItem* expected
            = step.forward ? pane->nextTopicItem() : pane->previousTopicItem();
        ASSERT_NE(expected, nullptr);
        QAction* command = step.forward ? static_cast<QAction*>(next) : previous;
        ASSERT_TRUE(command->isEnabled());
        const QString before = current();
        step.press();
        QApplication::processEvents();
        EXPECT_NE(current().toStdString(), before.toStdString());
        EXPECT_EQ(current().toStdString(), expected->url(true).toStdString());
        EXPECT_EQ(shownPage().toStdString(), pageOfUrl(expected->url(true)).toStdString());
    }
    EXPECT_EQ(current().toStdString(), first.toStdString()) << "three steps on and three back";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
