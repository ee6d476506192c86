// The Autos window through a program stepped line by line with F10: each stop shows the
// names of its line and still those of the line of the stop before, never older ones.

#include "JourneySupport.h"

#include "ide/debugwindows/WatchWindow.h"

namespace {

// One name a line, each line a stop of F10.
const char program[] = R"(; Four moves, each to its own register.
        .code
start::
main::
        mov.w #0x0A00, sp
        mov.w #1, r4
        mov.w #2, r5
        mov.w #3, r6
done:   jmp done

        .rseg INTVEC:CONST
        .keep
        .org 0x1E
        .dw start
)";

// The four-move program is written to sum.s before start() and the build, so the stops depend only
// on the text above.
TEST_F(Journey, TheAutosKeepThePreviousStopsNamesForOneMoreStop)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(program);
    source.close();
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);

    pressEnabled("ShowAutosWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    auto* autos = qobject_cast<AutosWindow*>(findGuiObject(QStringLiteral("AutosWindow")));
    ASSERT_NE(autos, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return autos->isVisible(); }));
    // Takes the top-level rows only and sorts their names, so the window's own order does not
    // matter; the expected lists below must be in sorted order too.
    const auto rows = [autos] {
        QStringList names;
        QTreeWidget* view = autos->variableView();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            names.append(view->topLevelItem(i)->text(0));
        names.sort();
        return names;
    };
    // Each entry joins the names of its line with those of the line before: at the third stop r5
    // is its own, r4 is left from the second, and sp has dropped out.
    const struct {
        const char* line;
        QStringList names;
    } stops[] = {
        { "mov.w #0x0A00, sp", { "sp" } },
        { "mov.w #1, r4", { "r4", "sp" } },
        { "mov.w #2, r5", { "r4", "r5" } },
        { "mov.w #3, r6", { "r5", "r6" } },
    };
    // The first pass does not step, because F5 has already stopped the program on the first move.
    for (size_t i = 0; i < std::size(stops); ++i) {
        SCOPED_TRACE(stops[i].line);
        if (i > 0) {
            editor->setFocus(Qt::MouseFocusReason);
            pressEnabled("DebugStepOver", QKeySequence(Qt::Key_F10));
            ASSERT_TRUE(waitState(VindleWindow::Stopped, 10000));
        }
        // The session was Stopped before F10 as well, so the state alone does not prove the step;
        // the text of the execution line does. A negative line is ruled out before its text is
        // read.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const int line = editor->executionPointLine();
            return line >= 0
                && editor->buffer().lineText(line).contains(QLatin1String(stops[i].line));
        })) << "stopped at line "
            << editor->executionPointLine();
        QApplication::processEvents();
        // The whole list is compared, so a name kept too long fails just as a missing one does.
        EXPECT_EQ(rows(), stops[i].names);
    }
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
