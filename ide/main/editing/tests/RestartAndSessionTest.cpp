// What comes back after a restart or a reopen, as a user sees it: the clipboard ring's
// fragments without the ones the user deleted, and the breakpoint rows' names in the
// session file, whichever way an earlier file wrote them.

#include "EditingSupport.h"

#include "ide/debugwindows/BreakpointItems.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/toolwindows/ClipboardRingWindow.h"

#include <QDomDocument>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

using RestartAndSession = EditingJourney;

// The window is looked up by name at every call, so after a restart this gives the ring of the new
// start and not a pointer kept from the old one. It is null when no object has that name or the
// object is of another type.
ClipboardRingWindow* ring()
{
    return qobject_cast<ClipboardRingWindow*>(findGuiObject(QStringLiteral("clipboardRingWindow")));
}

// The texts come in the ring's own order. A missing window gives an empty list, the same as an
// empty ring, which is why the test asserts ring() before it relies on this.
QStringList fragments()
{
    QStringList texts;
    if (ClipboardRingWindow* window = ring())
        for (ClipboardToolButton* button : window->fragments())
            texts.append(button->fragment());
    return texts;
}

TEST_F(RestartAndSession, AFragmentDeletedFromTheClipboardRingStaysDeletedAfterARestart)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(ring(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    window->editFile(Path(source));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source)));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // The whole text, then its first line, each copied with Ctrl+C.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    // Ctrl+Home drops the selection of the whole text and Shift+End then selects up to the end of
    // the first line without its line break. That matches firstLine below, as section() leaves the
    // separator out.
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_End, Qt::ShiftModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    const QString whole = code->text();
    const QString firstLine = whole.section(QLatin1Char('\n'), 0, 0);
    // The older copy comes first, so index 1 below is the first line's fragment.
    ASSERT_EQ(fragments(), (QStringList { whole, firstLine }));

    // The first line's fragment, by its menu's Delete.
    ClipboardToolButton* button = ring()->fragments().at(1);
    bool deleted = false;
    // Queued before the click, because a menu that runs its own event loop would not let
    // mouseClick return until it is closed. The timer then fires inside that loop and works the
    // menu from there.
    QTimer::singleShot(0, ring(), [&] {
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000);
        // With no popup after five seconds, deleted stays false and the assertion after the click
        // reports it.
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("&Delete")) {
                // Return triggers whichever entry is active, so Delete has to be made the active
                // one first.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                deleted = true;
                return;
            }
        // Reached only when the menu has no Delete entry. Closing it lets the click return, so the
        // test fails instead of hanging.
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(deleted);
    // processEvents() does not deliver DeferredDelete events posted at this loop level. Sending
    // them by hand makes sure that a button released with deleteLater() is gone before the
    // fragments are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fragments(), QStringList { whole });

    // File > Exit, and the program started again.
    ASSERT_TRUE(fire("FileExit"));
    ASSERT_NE(startOnExample(), nullptr);
    EXPECT_EQ(fragments(), QStringList { whole });
}

// The breakpoint rows of the session file, each as its attributes "name" and "objectName"
// (an absent attribute reads "-").
QStringList namesIn(const QByteArray& session)
{
    QDomDocument document;
    // Text that is not XML gives one entry that no row can produce, as a row's entry has a '|' in
    // it. It can't be mistaken for a session without breakpoints, which gives an empty list.
    if (!document.setContent(session))
        return { QStringLiteral("unreadable") };
    QStringList names;
    const QDomElement breakpoints
        = document.documentElement().firstChildElement(QStringLiteral("Breakpoints"));
    // Without a Breakpoints element the first child is null too, so the loop does not run. A row
    // with name="first" and no objectName reads "first|-", and one with an empty name reads "|-".
    for (QDomElement row = breakpoints.firstChildElement(); !row.isNull();
         row = row.nextSiblingElement()) {
        names.append(row.attribute(QStringLiteral("name"), QStringLiteral("-")) + QLatin1Char('|')
            + row.attribute(QStringLiteral("objectName"), QStringLiteral("-")));
    }
    return names;
}

TEST_F(RestartAndSession, TheSessionFileNamesEachBreakpointRowWithNameAndReadsEitherForm)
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
    // Closing the solution writes the session file, so the file is read only after this.
    ASSERT_TRUE(fire("FileCloseSolution"));
    // The new row has a name attribute that is present but empty, and no objectName at all.
    EXPECT_EQ(namesIn(readFile(session)), QStringList { QStringLiteral("|-") });

    // A session file that names its rows either way keeps the names.
    const struct {
        const char* attribute;
        // Both forms expect the same result: a name read from objectName is written back as name,
        // and objectName is gone from the file.
        const char* written;
    } forms[] = { { "name", "first|-" }, { "objectName", "first|-" } };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.attribute);
        QByteArray text = readFile(session);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(text));
        QDomElement row = document.documentElement()
                              .firstChildElement(QStringLiteral("Breakpoints"))
                              .firstChildElement();
        ASSERT_FALSE(row.isNull());
        // Each round starts from the file that the close before it wrote, so the second finds
        // name="first" already there. Both attributes are removed, or the second round could pass
        // on that leftover name without objectName being read.
        row.removeAttribute(QStringLiteral("name"));
        row.removeAttribute(QStringLiteral("objectName"));
        row.setAttribute(QLatin1String(form.attribute), QStringLiteral("first"));
        QFile file(session);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.toByteArray());
        // Closing flushes the text to disk before openSolution() reads the same file.
        file.close();

        window->openSolution(solution());
        ASSERT_EQ(breakpoints->breakpointRows().size(), 1u);
        EXPECT_EQ(breakpoints->breakpointRows().front()->objectName(), QStringLiteral("first"));
        ASSERT_TRUE(fire("FileCloseSolution"));
        EXPECT_EQ(namesIn(readFile(session)), QStringList { QLatin1String(form.written) });
    }
}

} // namespace
