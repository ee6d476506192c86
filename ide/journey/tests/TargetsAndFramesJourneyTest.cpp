// A target's settings changed in the Properties window and kept over the next start, and
// the frames of a stopped program picked in the Call Stack window and in the call-frame box,
// met as a user meets them.

#include "JourneySupport.h"

#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/JavaScriptConsoleWindow.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/VindleListView.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <iterator>

namespace {

// The simulator's row in the Targets window, clicked.
TargetInterface* clickSimulator(TargetWindow* targets)
{
    TargetPropertyView* tree = targets->propertyView();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        if (row->text(0) != QLatin1String("MSP430 Core Simulator"))
            continue;
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        return qobject_cast<TargetInterface*>(tree->currentObject());
    }
    return nullptr;
}

PropertyListViewItem* propertyRow(PropertyListView* grid, const QString& text)
{
    for (QTreeWidgetItemIterator it(grid); *it; ++it)
        if ((*it)->text(0).trimmed() == text)
            return dynamic_cast<PropertyListViewItem*>(*it);
    return nullptr;
}

TEST_F(Journey, ATargetPropertyChangedInThePropertiesWindowIsThereAgainAfterTheNextStart)
{
    ASSERT_NE(start(), nullptr);
    auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
    TargetInterface* simulator = clickSimulator(targets);
    ASSERT_NE(simulator, nullptr);
    const int before = simulator->property("traceBufferSize").toInt();

    // The Properties button of the Targets window's tool bar.
    VindleAction* properties = targets->action("TargetProperties");
    ASSERT_TRUE(properties->isEnabled());
    auto* bar = targets->findChild<QToolBar*>(QStringLiteral("target-toolbar"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(properties);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->chooser()->currentText(), QStringLiteral("MSP430 Core Simulator Properties"));
    PropertyListView* grid = window->propertyListView();
    PropertyListViewItem* row = propertyRow(grid, QStringLiteral("Trace Buffer Size"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QString::number(before));
    grid->scrollToItem(row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(row).center());
    ASSERT_EQ(grid->currentItem(), row);
    QLineEdit* edit = row->lineEdit();
    ASSERT_NE(edit, nullptr);
    const int wanted = before * 2;
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = edit->text().size(); i > 0; --i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(wanted));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(simulator->property("traceBufferSize").toInt(), wanted);
    EXPECT_TRUE(targets->propertyView()->isModified());

    // File > Exit: the list goes to the user's folder, the installation cannot be written.
    QAction* exit = menuBarEntry(QStringLiteral("&File"), command("FileExit")->text());
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }));
    EXPECT_EQ(snapshot(install.path()), installed);
    EXPECT_TRUE(QFileInfo::exists(TargetWindow::userTargetsFile()));

    // The next start.
    startUp.reset();
    main = nullptr;
    ASSERT_NE(start(), nullptr);
    targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
    simulator = clickSimulator(targets);
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->property("traceBufferSize").toInt(), wanted);
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

// main calls outer, outer calls inner, which stops at its nop.
const char* const callChain = R"(; Three frames deep.
        .code
start::
main::  .proc
        .root
        mov.w #0x0A00, sp
        call #outer
done:   jmp done
        .endproc

outer:  .proc
        push.w r4
        mov.w #7, r4
        call #inner
        pop.w r4
        ret
        .endproc

inner:  .proc
        mov.w #0x5555, r5
        nop             ; stop here
        ret
        .endproc

        .rseg INTVEC:CONST
        .keep
        .org 0x1E
        .dw start
)";

int lineOf(CodeEdit* editor, const QString& text)
{
    const QStringList lines = editor->text().split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line)
        if (lines.at(line).contains(text))
            return line;
    return -1;
}

// What the main window shows of its selected frame: the call-frame box, the line the
// editor marks and the register context the debug windows evaluate in.
struct FrameShown {
    QString box;
    int line = -1;
    FrameContext* context = nullptr;
    bool operator==(const FrameShown&) const = default;
};

void PrintTo(const FrameShown& shown, std::ostream* out)
{
    *out << '"' << shown.box.toStdString() << "\" line " << shown.line << " context "
         << shown.context;
}

class Frames : public Journey {
protected:
    // The call chain built and started on the simulator, then run by F5 to a breakpoint on
    // inner's nop set in the margin: three frames, the editor and the line it stopped on.
    void stopInTheInnermostFrame(VindleCodeEdit** editorShown, int* stopLine)
    {
        QFile source(work.filePath(QStringLiteral("sum.s")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(callChain);
        source.close();
        ASSERT_NE(start(), nullptr);
        ASSERT_NO_FATAL_FAILURE(buildWithF7());
        ASSERT_NO_FATAL_FAILURE(connectSimulator());
        pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000))
            << otherQuestions.join('\n').toStdString();

        // A breakpoint on inner's nop, set in the margin, and F5 to it.
        auto* editor = qobject_cast<VindleCodeEdit*>(
            main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
        ASSERT_NE(editor, nullptr);
        const int stop = lineOf(editor, QStringLiteral("stop here"));
        ASSERT_GT(stop, 0);
        editor->goToPosition(stop, 0);
        editor->ensureCaretVisible();
        const QPoint margin(editor->contentsRect().left() + 5,
            editor->contentsRect().top() + (stop - editor->topLine()) * editor->lineHeight()
                + editor->lineHeight() / 2);
        QTest::mouseClick(editor, Qt::LeftButton, {}, margin);
        pressEnabled("DebugGo", QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return main->ideState() == VindleWindow::Stopped
                    && editor->executionPointLine() == stop;
            },
            10000));
        ASSERT_EQ(theDebugger->frameCount(), 3);
        *editorShown = editor;
        *stopLine = stop;
    }

    FrameShown shown() const
    {
        FrameShown result;
        result.box = main->callFrameComboBox()->currentText();
        if (VindleCodeEdit* code = main->lastCodeEdit())
            result.line = code->executionPointLine();
        result.context = main->currentContext();
        return result;
    }
};

TEST_F(Frames, ADoubleClickOnAFrameOfTheCallStackSelectsItAsFrameUpAndDownDo)
{
    VindleCodeEdit* editor = nullptr;
    int stop = 0;
    ASSERT_NO_FATAL_FAILURE(stopInTheInnermostFrame(&editor, &stop));

    // What Frame Up shows of each frame, from the innermost out.
    const QKeySequence up(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_Up));
    const QKeySequence down(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_Down));
    std::vector<FrameShown> byKey { shown() };
    for (int frame = 1; frame < 3; ++frame) {
        pressEnabled("DebugFrameUp", up);
        byKey.push_back(shown());
    }
    EXPECT_EQ(byKey[0].line, stop);
    EXPECT_EQ(byKey[2].line, lineOf(editor, QStringLiteral("jmp done")));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(byKey[size_t(frame)].context, theDebugger->frame(frame)) << frame;
    pressEnabled("DebugFrameDown", down);
    pressEnabled("DebugFrameDown", down);
    ASSERT_EQ(shown(), byKey[0]);

    // The Call Stack window lists main at the top; a double click on a row selects its frame.
    pressEnabled("ShowCallsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    auto* calls = qobject_cast<CallWindow*>(findGuiObject(QStringLiteral("CallsWindow")));
    ASSERT_NE(calls, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls->isVisible(); }));
    VindleListView* list = calls->frameList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int frame : { 2, 1, 0 }) {
        SCOPED_TRACE(frame);
        QTreeWidgetItem* row = list->topLevelItem(2 - frame);
        list->scrollToItem(row);
        // The row's first click makes it current, the second one's double click picks it.
        const QPoint on = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, on);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, on);
        EXPECT_EQ(shown(), byKey[size_t(frame)]);
        EXPECT_TRUE(dynamic_cast<CallStackItem*>(row)->isCurrent);
        EXPECT_EQ(command("DebugFrameUp")->isEnabled(), frame < 2);
        EXPECT_EQ(command("DebugFrameDown")->isEnabled(), frame > 0);
    }

    // The call-frame box, opened by a click on its arrow, takes outer's row by a click.
    QComboBox* box = main->callFrameComboBox();
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->count(), 3);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_All;
    const QRect arrow
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(
        box, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : box->rect().center());
    QAbstractItemView* frames = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames->isVisible(); }));
    ASSERT_EQ(frames->model()->rowCount(frames->rootIndex()), 3);
    const QModelIndex outer = frames->model()->index(1, box->modelColumn(), frames->rootIndex());
    const QPoint on = frames->visualRect(outer).center();
    QTest::mouseMove(frames->viewport(), on);
    // A release too soon after the opening is not taken for a choice: the user clicks again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (frames->isVisible())
            QTest::mouseClick(frames->viewport(), Qt::LeftButton, {}, on);
        return !frames->isVisible();
    }));
    EXPECT_EQ(shown(), byKey[1]);
    EXPECT_TRUE(dynamic_cast<CallStackItem*>(list->topLevelItem(1))->isCurrent);

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace

// Debug.evaluate typed into the JavaScript console reads the registers of the frame the
// user selected, as Quick Watch does.
TEST_F(Frames, DebugEvaluateInTheJavaScriptConsoleReadsTheSelectedFramesRegisters)
{
    VindleCodeEdit* editor = nullptr;
    int stop = 0;
    ASSERT_NO_FATAL_FAILURE(stopInTheInnermostFrame(&editor, &stop));

    pressEnabled("ShowJavaScriptConsoleWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    auto* window = main->findChild<JavaScriptConsoleWindow*>();
    ASSERT_NE(window, nullptr);
    ConsoleWidget* console = window->consoleWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return console->isVisible(); }));
    console->setFocus(Qt::MouseFocusReason);
    // Types the text and Return into the console; the line it prints.
    const auto typed = [&](const QString& text) {
        QTest::keyClicks(console, text);
        QTest::keyClick(console, Qt::Key_Return);
        const int last = console->lineCount() - 1;
        EXPECT_EQ(console->text(last), QStringLiteral(">"));
        return last > 0 ? console->text(last - 1) : QString();
    };
    const auto number = [](uint32_t value) { return QString::number(value); };

    FrameContext* inner = main->currentContext();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->registers, nullptr);
    EXPECT_EQ(typed(QStringLiteral("Debug.evaluate(\"r5\")")), number(0x5555));
    EXPECT_EQ(typed(QStringLiteral("Debug.evaluate(\"r4\")")), number(7));
    const QString innerPc = typed(QStringLiteral("Debug.evaluate(\"PC\")"));
    EXPECT_EQ(innerPc, number(inner->registers->pc()));

    // Frame Up: the caller's frame, whose PC is after its call.
    editor->setFocus(Qt::MouseFocusReason);
    pressEnabled("DebugFrameUp",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_Up)));
    FrameContext* outer = main->currentContext();
    ASSERT_NE(outer, inner);
    ASSERT_NE(outer, nullptr);
    console->setFocus(Qt::MouseFocusReason);
    const QString outerPc = typed(QStringLiteral("Debug.evaluate(\"PC\")"));
    EXPECT_EQ(outerPc, number(outer->registers->pc()));
    EXPECT_NE(outerPc, innerPc);
}

// At each stop of F11 through the assembly program, the Autos window lists the names and
// registers of the line, never its mnemonic or a directive.
TEST_F(Frames, TheAutosOfAnAssemblyLineAreItsOperandsAndNotItsMnemonic)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(callChain);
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
    const auto rows = [autos] {
        QStringList names;
        QTreeWidget* view = autos->variableView();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            names.append(view->topLevelItem(i)->text(0));
        names.sort();
        return names;
    };
    // Each stop's line, the names it shows and the words of the language it leaves out.
    struct Stop {
        const char* line;
        QStringList names;
        QStringList words;
    };
    const Stop stops[] = {
        { "mov.w #0x0A00, sp", { "sp" }, { "mov", "mov.w", "w" } },
        { "call #outer", { "outer" }, { "call" } },
        { "push.w r4", { "r4" }, { "push", "push.w", "w" } },
        { "mov.w #7, r4", { "r4" }, { "mov", "mov.w", "w" } },
        { "call #inner", { "inner" }, { "call" } },
        { "mov.w #0x5555, r5", { "r5" }, { "mov", "mov.w", "w" } },
    };
    for (size_t i = 0; i < std::size(stops); ++i) {
        const Stop& stop = stops[i];
        SCOPED_TRACE(stop.line);
        if (i > 0) {
            editor->setFocus(Qt::MouseFocusReason);
            pressEnabled("DebugStepInto", QKeySequence(Qt::Key_F11));
            ASSERT_TRUE(waitState(VindleWindow::Stopped, 10000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const int line = editor->executionPointLine();
            return line >= 0 && editor->buffer().lineText(line).contains(QLatin1String(stop.line));
        })) << "stopped at line "
            << editor->executionPointLine();
        QApplication::processEvents();
        const QStringList shown = rows();
        for (const QString& name : stop.names)
            EXPECT_TRUE(shown.contains(name))
                << name.toStdString() << " in " << shown.join(u' ').toStdString();
        for (const QString& word : stop.words)
            EXPECT_FALSE(shown.contains(word))
                << word.toStdString() << " in " << shown.join(u' ').toStdString();
    }
}
