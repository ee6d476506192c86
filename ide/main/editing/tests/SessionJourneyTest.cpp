// Closing and opening the example again as a user does: what the session brings back, once.

#include "EditingSupport.h"

#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleListView.h"

#include <QDomDocument>

namespace {

using SessionJourney = EditingJourney;

int breakpointRowsIn(const QByteArray& session)
{
    QDomDocument document;
    // -1 keeps an unreadable file apart from a session that has no breakpoints, which gives 0.
    if (!document.setContent(session))
        return -1;
    const QDomElement breakpoints
        = document.documentElement().firstChildElement(QStringLiteral("Breakpoints"));
    // A missing Breakpoints element is null and has no child nodes, so it counts as 0.
    return breakpoints.childNodes().size();
}

TEST_F(SessionJourney, ABreakpointComesBackOnceAfterEachCloseAndReopen)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    const QString session = work.filePath(QStringLiteral("Sum.hzs"));
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->goToPosition(10, 0);
    press(Qt::Key_F9);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    ASSERT_EQ(breakpoints->breakpointRows().size(), 1u);

    // Several rounds, because a row that was added to leftovers or written twice would make the
    // count grow from one round to the next. It has to be 1 in the file after each close and 1 in
    // the window after each reopening.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(fire("FileCloseSolution"));
        ASSERT_FALSE(theProjectSystem->hasSolution());
        // Nothing of the closed solution stays behind for the next one.
        EXPECT_EQ(breakpoints->breakpointRows().size(), 0u);
        EXPECT_EQ(breakpointRowsIn(readFile(session)), 1);
        window->openSolution(solution());
        ASSERT_TRUE(theProjectSystem->hasSolution());
        EXPECT_EQ(breakpoints->breakpointRows().size(), 1u);
    }
    // The last round ends with the solution open, so one more close checks what that reopening
    // writes back.
    ASSERT_TRUE(fire("FileCloseSolution"));
    EXPECT_EQ(breakpointRowsIn(readFile(session)), 1);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(SessionJourney, TheSessionKeepsTheClockControlAndTheFileDialogsFolderAndFilter)
{
    ASSERT_NE(startOnExample(), nullptr);
    // window is declared as a more general type, and the clock control fields belong to the MSP430
    // window, so the test needs this cast to succeed.
    auto* msp430 = dynamic_cast<MSP430OrvaneWindow*>(window);
    ASSERT_NE(msp430, nullptr);
    msp430->generalClockControl = 0x1A;
    msp430->timerAClockControl = true;
    window->openFileDialog()->setStartPath(Path(work.path()));
    window->openFileDialog()->selectFilterForExtension(QStringLiteral("*.c;*.h"));
    ASSERT_TRUE(fire("FileCloseSolution"));

    // Everything is set to something else while the solution is closed. The same window and dialog
    // live on, so without this the old values would still be there and the checks would pass even
    // if the session restored nothing. 0x1A, for example, has to come back over 0x2E.
    msp430->generalClockControl = 0x2E;
    msp430->timerAClockControl = false;
    window->openFileDialog()->setStartPath(Path(QStringLiteral("/")));
    window->openFileDialog()->selectFilterForExtension(QStringLiteral("*.txt"));
    window->openSolution(solution());
    EXPECT_EQ(msp430->generalClockControl, 0x1Au);
    EXPECT_TRUE(msp430->timerAClockControl);
    EXPECT_EQ(window->openFileDialog()->startDirectory(), work.path());
    // The filter is compared by its pattern, the same text it was selected with before the close.
    EXPECT_EQ(window->openFileDialog()->selectedFilter(), QStringLiteral("*.c;*.h"));
}

} // namespace
