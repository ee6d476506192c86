// Breakpoints as a user meets them while debugging the example: set in the margin, shown
// invalid at once when the program has no code for them, hit at the program's first
// instruction by Start Debugging and Restart on the simulator and on the target over the
// FET library's stand-in, and cleared from every margin by Clear All Breakpoints.

#include "JourneySupport.h"

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/widgets/ObjectTree.h"
#include "target/jtag/MSP430TargetInterface.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QTimer>
#include <QToolTip>

namespace {

class BreakpointJourney : public Journey {
protected:
    void TearDown() override
    {
        if (main
            && (main->ideState() == VindleWindow::Running
                || main->ideState() == VindleWindow::Stopped))
            main->stopDebugging();
        if (main)
            main->connectTargetInterface(nullptr, false);
        Journey::TearDown();
    }

    // The example's source, opened by a double click on its row in the explorer.
    VindleCodeEdit* openSource()
    {
        auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
        if (!explorer)
            return nullptr;
        auto* rows = explorer->findChild<QTreeWidget*>();
        const QList<QTreeWidgetItem*> found = rows
            ? rows->findItems(QStringLiteral("sum.s"), Qt::MatchExactly | Qt::MatchRecursive)
            : QList<QTreeWidgetItem*>();
        if (found.isEmpty())
            return nullptr;
        rows->scrollToItem(found.first());
        const QPoint at = rows->visualItemRect(found.first()).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        VindleCodeEdit* editor = nullptr;
        (void)QTest::qWaitFor([&] {
            editor = qobject_cast<VindleCodeEdit*>(
                main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
            return editor && editor->isVisible();
        });
        return editor;
    }

    static int lineOf(VindleCodeEdit* editor, const QString& text)
    {
        const QStringList lines = editor->text().split(QLatin1Char('\n'));
        for (int line = 0; line < lines.size(); ++line)
            if (lines.at(line).contains(text))
                return line;
        return -1;
    }

    // A point in the breakpoint margin of the line (from 0), in the editor's coordinates.
    static QPoint margin(VindleCodeEdit* editor, int line)
    {
        return QPoint(editor->contentsRect().left() + 5,
            (line - editor->topLine()) * editor->lineHeight() + editor->lineHeight() / 2);
    }

    static void clickMargin(VindleCodeEdit* editor, int line)
    {
        QTest::mouseClick(editor, Qt::LeftButton, {}, margin(editor, line));
    }

    // What the margin of the line (from 0) shows when it is painted now.
    static int shownMark(VindleCodeEdit* editor, int line)
    {
        return editor->lineMarkerKind(line, editor->buffer().line(line));
    }

    // The margin of the line as the editor shows it now, and as the editor paints it
    // afresh once it is laid out again.
    static QImage shownMargin(VindleCodeEdit* editor, int line)
    {
        const QRect contents = editor->contentsRect();
        return editor
            ->grab(QRect(contents.left(),
                contents.top() + (line - editor->topLine()) * editor->lineHeight(),
                editor->marginWidth(), editor->lineHeight()))
            .toImage();
    }
    static QImage freshMargin(VindleCodeEdit* editor, int line)
    {
        const QSize size = editor->size();
        editor->resize(size + QSize(1, 0));
        editor->resize(size);
        return shownMargin(editor, line);
    }

    // The tip that the margin of the line shows where the mouse rests.
    static QString marginTip(VindleCodeEdit* editor, int line)
    {
        const QPoint at = margin(editor, line);
        QTest::mouseMove(editor, at);
        QHelpEvent help(QEvent::ToolTip, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &help);
        QCoreApplication::processEvents();
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000))
            return QString();
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

    // The program counter as the Registers window shows it.
    int64_t shownPC()
    {
        auto* registers
            = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
        return registers ? shownRegister(registers, QStringLiteral("PC")) : -1;
    }

    // Selects the row of the Targets window with a click and connects it by its key.
    void connectTarget(const QString& name)
    {
        auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
        ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
        TargetPropertyView* tree = targets->propertyView();
        const QList<QTreeWidgetItem*> rows
            = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(rows.isEmpty()) << name.toStdString();
        QTreeWidgetItem* row = rows.first();
        for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        ASSERT_EQ(tree->currentItem(), row);
        main->setFocus();
        press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_C)));
        ASSERT_TRUE(main->isTargetConnected()) << otherQuestions.join('\n').toStdString();
    }

    // The target over the FET library, its library set in its properties to the stand-in.
    void connectFetTarget()
    {
        auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        auto* fet = targets->findChild<MSP430TargetInterface*>();
        if (!fet)
            for (QTreeWidgetItemIterator it(targets->propertyView()); *it && !fet; ++it)
                if (auto* row = dynamic_cast<ObjectTreeItem*>(*it))
                    fet = qobject_cast<MSP430TargetInterface*>(row->object());
        ASSERT_NE(fet, nullptr);
        fet->setTargetDllPath(QStringLiteral(ORV_BUILD_DIR "/tests/lib/libmsp430fet.so"));
        ASSERT_NO_FATAL_FAILURE(connectTarget(QStringLiteral("TI MSP430.dll Interface")));
    }

    // The Breakpoints window opened by its key and the breakpoint's row clicked: what the
    // Properties window then shows of it, as "name=value".
    QStringList reasonShown(const Path& file, int line)
    {
        QStringList texts;
        BreakpointWindow* breakpoints = BreakpointWindow::instance();
        auto* properties
            = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
        if (!breakpoints || !properties)
            return texts;
        press(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
        if (!QTest::qWaitFor([&] { return breakpoints->isVisible(); }))
            return texts;
        QTreeWidget* list = breakpoints->listView();
        BreakpointListItem* row = breakpoints->findBreakpoint(file, line, 0);
        if (!row)
            return texts;
        // The group's row first: the breakpoint's row may be the current one already.
        for (QTreeWidgetItem* click : { row->parent(), static_cast<QTreeWidgetItem*>(row) }) {
            list->scrollToItem(click);
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(click).center());
        }
        if (const PropertySet* shown
            = properties->propertySet(QStringLiteral("breakpoint-properties")))
            for (PropertyValue* value : *shown->list)
                texts << value->propertyClass()->shortName() + QStringLiteral("=") + value->value();
        return texts;
    }

    void showRegisters()
    {
        pressEnabled("ShowRegister1Window",
            QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
                QKeyCombination(Qt::Key_1)));
    }

    // The session is stopped at a breakpoint once the window says so.
    bool waitStopped(int milliseconds = 30000)
    {
        return waitState(VindleWindow::Stopped, milliseconds);
    }
};

// ---- A breakpoint the debugger cannot set

TEST_F(BreakpointJourney, WithoutDebugInformationMarginBreakpointsShowInvalidAtOnceWithTheReason)
{
    ASSERT_NE(start(), nullptr);
    auto* box
        = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildConfigurationComboBox")));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
    const int release = box->findText(QStringLiteral("Release"));
    ASSERT_GE(release, 0);
    box->setFocus();
    while (box->currentIndex() < release)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(main->buildConfiguration(), QStringLiteral("Release"));
    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return main->ideState() == VindleWindow::Idle
                && QFileInfo::exists(work.filePath(QStringLiteral("Release/Sum.hzx")));
        },
        30000));
    ASSERT_NO_FATAL_FAILURE(connectTarget(QStringLiteral("MSP430 Core Simulator")));

    VindleCodeEdit* editor = openSource();
    ASSERT_NE(editor, nullptr);
    const int first = lineOf(editor, QStringLiteral("clr.w r4"));
    const int store = lineOf(editor, QStringLiteral("&total"));
    ASSERT_GT(first, 0);
    ASSERT_GT(store, first);
    clickMargin(editor, first);
    clickMargin(editor, store);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    std::map<int, QImage> set;
    for (int line : { first, store }) {
        BreakpointListItem* row = breakpoints->findBreakpoint(editor->sourcePath(), line + 1, 0);
        ASSERT_NE(row, nullptr) << line;
        EXPECT_EQ(row->state(), BreakpointEnabled) << line;
        set[line] = freshMargin(editor, line);
        EXPECT_EQ(shownMark(editor, line), BreakpointEnabled) << line;
    }

    // F5: the program has no line information, so neither breakpoint can be set, and
    // the initial breakpoint goes unset without a word. The program runs on; the margins,
    // their tips and the Breakpoints window are looked at while it runs, then Ctrl+.
    // breaks it.
    std::map<int, int> marks;
    std::map<int, QImage> shown;
    std::map<int, QImage> fresh;
    std::map<int, QString> tips;
    QStringList properties;
    bool looked = false;
    TargetInterface* target = main->targetInterface();
    ASSERT_NE(target, nullptr);
    QObject::connect(target, &TargetInterface::stateChanged, main,
        [&](const TargetInterface::TargetState& state) {
            if (state != TargetInterface::Running || looked)
                return;
            looked = true;
            QTimer::singleShot(0, main, [&] {
                for (int line : { first, store }) {
                    shown[line] = shownMargin(editor, line);
                    fresh[line] = freshMargin(editor, line);
                    marks[line] = shownMark(editor, line);
                    tips[line] = marginTip(editor, line);
                }
                properties = reasonShown(editor->sourcePath(), store + 1);
                pressEnabled("DebugBreak", QKeySequence(Qt::CTRL | Qt::Key_Period));
            });
        });
    // Should the program never be seen running, it is stopped after a while, so the test
    // ends and says so.
    QTimer hang;
    QObject::connect(&hang, &QTimer::timeout, main, [&] {
        if (main->ideState() == VindleWindow::Running && theDebugger)
            theDebugger->stop();
    });
    hang.start(60000);
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped()) << otherQuestions.join('\n').toStdString();
    hang.stop();
    ASSERT_TRUE(looked);
    for (int line : { first, store }) {
        // The margin shows the invalid mark, not the one of a set breakpoint.
        EXPECT_EQ(marks[line], BreakpointInvalid) << line;
        EXPECT_NE(fresh[line], set[line]) << line;
        EXPECT_EQ(shown[line], fresh[line]) << line;
        EXPECT_EQ(tips[line], QStringLiteral("No code for breakpoint")) << line;
    }
    EXPECT_TRUE(properties.contains(QStringLiteral("Reason=No code for breakpoint")))
        << properties.join('|').toStdString();

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

// ---- The program's first instruction

struct StartCase {
    const char* name;
    bool fet;
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class FirstInstruction : public BreakpointJourney,
                         public ::testing::WithParamInterface<StartCase> { };

TEST_P(FirstInstruction, StartDebuggingAndRestartStopAtABreakpointOnIt)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    if (GetParam().fet)
        ASSERT_NO_FATAL_FAILURE(connectFetTarget());
    else
        ASSERT_NO_FATAL_FAILURE(connectTarget(QStringLiteral("MSP430 Core Simulator")));

    VindleCodeEdit* editor = openSource();
    ASSERT_NE(editor, nullptr);
    const int first = lineOf(editor, QStringLiteral("mov.w #0x0A00, sp"));
    const int store = lineOf(editor, QStringLiteral("&total"));
    ASSERT_GT(first, 0);
    ASSERT_GT(store, first);
    clickMargin(editor, first);
    clickMargin(editor, store);
    const uint32_t entry = symbol(QStringLiteral("start"));
    ASSERT_EQ(entry, 0x1100u);

    // F5 stops at the first instruction, where the breakpoint is.
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped()) << otherQuestions.join('\n').toStdString();
    showRegisters();
    EXPECT_EQ(shownPC(), entry);
    EXPECT_EQ(editor->executionPointLine(), first);

    // On to the store, then Restart by its key: back at the first instruction.
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(editor->executionPointLine(), store);
    pressEnabled("DebugRestart", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(shownPC(), entry);
    EXPECT_EQ(editor->executionPointLine(), first);

    // Restart from the Debug menu, stopped at the first instruction itself: it stops there
    // again.
    QAction* restart = menuBarEntry(QStringLiteral("&Debug"), QStringLiteral("&Restart"));
    ASSERT_NE(restart, nullptr);
    ASSERT_TRUE(restart->isEnabled());
    restart->trigger();
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(shownPC(), entry);
    EXPECT_EQ(editor->executionPointLine(), first);
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(editor->executionPointLine(), store);

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, FirstInstruction,
    ::testing::Values(StartCase { "Simulator", false }, StartCase { "FetLibrary", true }),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// ---- Clear All Breakpoints

TEST_F(BreakpointJourney, ClearAllBreakpointsClearsEveryMarginAtOnceTheStoppedLineToo)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectTarget(QStringLiteral("MSP430 Core Simulator")));
    VindleCodeEdit* editor = openSource();
    ASSERT_NE(editor, nullptr);
    const int first = lineOf(editor, QStringLiteral("clr.w r4"));
    const int store = lineOf(editor, QStringLiteral("&total"));
    ASSERT_GT(first, 0);
    ASSERT_GT(store, first);
    clickMargin(editor, first);
    clickMargin(editor, store);
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped()) << otherQuestions.join('\n').toStdString();
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped());
    pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitStopped());
    ASSERT_EQ(editor->executionPointLine(), store);
    std::map<int, QImage> set;
    for (int line : { first, store }) {
        ASSERT_EQ(shownMark(editor, line), BreakpointEnabled) << line;
        set[line] = freshMargin(editor, line);
    }

    // Ctrl+Shift+F9: every margin loses its mark at once, the stopped line's too.
    pressEnabled("BreakpointDeleteAll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    for (int line : { first, store }) {
        const QImage shown = shownMargin(editor, line);
        const QImage fresh = freshMargin(editor, line);
        EXPECT_NE(fresh, set[line]) << line;
        EXPECT_EQ(shown, fresh) << line;
        EXPECT_NE(shownMark(editor, line), BreakpointEnabled) << line;
    }
    EXPECT_EQ(BreakpointWindow::instance()->breakpointRows().size(), 0u);

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
