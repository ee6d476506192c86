// What the code editor and the disassembly view show while the example is debugged, met
// as a user meets it: tips when the mouse rests over a variable or the breakpoint margin,
// and the disassembly view following the debugger's display options.

#include "JourneySupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"
#include "ide/main/tests/DockMenus.h"
#include "ide/widgets/DialogHooks.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

class DebugViews : public Journey {
protected:
    // Built, the simulator connected, F5: stopped at main.
    void stopAtMain()
    {
        ASSERT_NO_FATAL_FAILURE(buildWithF7());
        ASSERT_NO_FATAL_FAILURE(connectSimulator());
        pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000))
            << otherQuestions.join('\n').toStdString();
    }
};

int lineOf(CodeEdit* editor, const QString& text)
{
    const QStringList lines = editor->text().split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line)
        if (lines.at(line).contains(text))
            return line;
    return -1;
}

// The middle of a text cell of the editor, in its own coordinates.
QPoint cellCentre(CodeEdit* editor, int line, int column)
{
    const QPoint origin = editor->contentsRect().topLeft();
    const int visual = editor->visualColumn({ line, column }).column;
    return origin
        + QPoint(editor->marginWidth() + (visual - editor->leftColumn()) * editor->charWidth()
                + editor->charWidth() / 2,
            (line - editor->topLine()) * editor->lineHeight() + editor->lineHeight() / 2);
}

// The toolkit asks for a tip where the mouse rests.
void restMouse(QWidget* widget, QPoint at)
{
    QTest::mouseMove(widget, at);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    QCoreApplication::processEvents();
}

TEST_F(DebugViews, TipsShowOverAVariableAndTheBreakpointMarginAndGoWhenTheMouseLeaves)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(stopAtMain());
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    const int store = lineOf(editor, QStringLiteral("&total"));
    ASSERT_GT(store, 0);
    const QPoint margin(editor->contentsRect().left() + 5, cellCentre(editor, store, 0).y());
    QTest::mouseClick(editor, Qt::LeftButton, {}, margin);
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped));
    ASSERT_EQ(editor->executionPointLine(), store);

    // Over the variable: its value, as the debugger reads it.
    const int column
        = editor->text().split(QLatin1Char('\n')).at(store).indexOf(QStringLiteral("total"));
    const QPoint word = cellCentre(editor, store, column + 2);
    restMouse(editor, word);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("  total = [")))
        << QToolTip::text().toStdString();
    // The mouse moves off the word, to the line above: the tip goes.
    QTest::mouseMove(editor, word - QPoint(0, 2 * editor->lineHeight()));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    // Over the breakpoint's margin: where the breakpoint lies.
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    BreakpointListItem* row = breakpoints->findBreakpoint(editor->sourcePath(), store + 1, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->locationText().isEmpty());
    restMouse(editor, margin);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), row->locationText());
    // The mouse leaves the editor: the tip goes.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor, &leave);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    // A margin without a breakpoint and a blank have nothing to say.
    restMouse(editor, QPoint(margin.x(), cellCentre(editor, store - 1, 0).y()));
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    restMouse(editor, cellCentre(editor, store, 2));
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

TEST_F(DebugViews, WhileDebuggingAWindowSentToAnySiteByMenuOrDragShowsAtAUsableSize)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    using namespace dockmenus;
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(stopAtMain());
    leaveNothingAtTheLeft(main);
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    const auto showFavorites = [&] {
        main->updateGUI(main);
        VindleAction* show = command("ShowFavoritesWindow");
        ASSERT_NE(show, nullptr);
        ASSERT_TRUE(show->isEnabled());
        show->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
        QCoreApplication::processEvents();
    };
    for (const auto& c : sendings) {
        if (!favorites->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(showFavorites());
        }
        ASSERT_TRUE(chooseFromTabMenu(favorites, c.command)) << c.command;
        QCoreApplication::processEvents();
        EXPECT_GE(main->dockSiteAt(c.site)->tabGroup()->indexOf(favorites), 0) << c.command;
        EXPECT_TRUE(favorites->isVisible()) << c.command;
        EXPECT_GE(favorites->width(), 100) << c.command;
        EXPECT_GE(favorites->height(), 60) << c.command;
    }
    // The layout again leaves nothing at the left; the window goes out of its site by its
    // header over the documents, then by the floating window's header against the left edge.
    ASSERT_NO_FATAL_FAILURE(showFavorites());
    ASSERT_TRUE(chooseFromTabMenu(favorites, "WindowDockBottomRight"));
    leaveNothingAtTheLeft(main);
    VindleDockSite* site = main->dockSiteAt(VindleWindow::BottomRight);
    ASSERT_GE(site->tabGroup()->indexOf(favorites), 0);
    const QPoint documents = main->mapToGlobal(QPoint(500, 400));
    dragHeader(site->header(), { documents - QPoint(20, 0), documents });
    auto* floating = qobject_cast<VindleFloatingWindow*>(favorites->window());
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return floating->isVisible(); }, 10000));
    const QPoint edge = main->mapToGlobal(QPoint(10, 400));
    dragHeader(floating->header(), { edge + QPoint(60, 0), edge });
    EXPECT_EQ(favorites->window(), main);
    EXPECT_GE(main->dockSiteAt(VindleWindow::TopLeft)->tabGroup()->indexOf(favorites), 0);
    EXPECT_TRUE(favorites->isVisible());
    EXPECT_GE(favorites->width(), 100);
    EXPECT_GE(favorites->height(), 60);

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
}

TEST_F(DebugViews, TheDisassemblyViewFollowsTheOptionsDialogsDisassemblySettings)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(stopAtMain());
    // Ctrl+T, A: the view of the code around the program counter, with the source lines.
    press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_A)));
    ASSERT_TRUE(command("DebugAssemblyMode")->isChecked());
    DisassemblyCodeEdit* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<DisassemblyCodeEdit*> views = main->findChildren<DisassemblyCodeEdit*>();
        view = views.isEmpty() ? nullptr : views.first();
        return view && view->isVisible();
    }));
    const auto sourceLines = [&] {
        QStringList lines;
        for (const QString& line : view->text().split(QLatin1Char('\n')))
            if (!line.isEmpty() && line.at(0) != QChar(0xA0))
                lines.append(line);
        return lines;
    };
    ASSERT_FALSE(sourceLines().filter(QStringLiteral("clr.w r4")).isEmpty())
        << view->text().toStdString();
    const QString executed = view->text().split(QLatin1Char('\n')).value(view->caret().line);

    // Tools > Options, Debugging > General: "Show source in disassembly" off, OK.
    int shown = 0;
    setModalDialogRunner([&](QDialog* dialog) -> int {
        ++shown;
        // The page's entry in the dialog's tree, clicked.
        for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>()) {
            const QList<QTreeWidgetItem*> pages
                = tree->findItems(QStringLiteral("General"), Qt::MatchExactly | Qt::MatchRecursive);
            for (QTreeWidgetItem* page : pages)
                if (page->parent() && page->parent()->text(0) == QLatin1String("Debugging"))
                    tree->setCurrentItem(page);
        }
        // The page follows the tree once the event loop turns.
        QCoreApplication::processEvents();
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text().compare(
                    QLatin1String("Show source in disassembly"), Qt::CaseInsensitive)
                    == 0
                && box->isChecked())
                box->click();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
                button->click();
                break;
            }
        return dialog->result();
    });
    pressEnabled("ToolOptions", QKeySequence(Qt::ALT | Qt::Key_Comma));
    setModalDialogRunner({});
    ASSERT_EQ(shown, 1);
    ASSERT_FALSE(EnvironmentSettings::current()->disassemblyShowSource->toBool());
    EXPECT_TRUE(sourceLines().filter(QStringLiteral("clr.w r4")).isEmpty())
        << view->text().toStdString();
    // The caret stays on the instruction it showed.
    EXPECT_EQ(view->text().split(QLatin1Char('\n')).value(view->caret().line), executed);

    EnvironmentSettings::current()->disassemblyShowSource->remove();
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
