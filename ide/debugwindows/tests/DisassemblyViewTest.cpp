// The disassembly and intermixed views and their colouring, on the call-chain program
// stopped on the simulator by the real main window's debugger.
#include "CallStackProgram.h"
#include "TargetTestSupport.h"

#include "debugger/CodeTextBlock.h"
#include "debugger/MSP430Debugger.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QMenu>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Where the fixture stops the program. It must lie within 0xf000-0xf040, the range the tests show,
// and on a NOP, which the execution point test looks for.
constexpr uint32_t stopAddress = 0xF02E;

// The colour classes a parser gives a line: one per character, in order.
std::vector<int> classesOf(CodeEditParser& parser, const QString& line)
{
    // The output is longer than the line, because class markers are written between the
    // characters; the parser itself says how much room it may need.
    std::vector<QChar> out(CodeEditParser::outputCapacity(size_t(line.size())));
    QString text = line;
    // A null string is passed on as a null pointer, since constData() would give a pointer to an
    // empty text instead. That way parsers are also tried without any text.
    const QChar* end = parser.parseLine(text.isNull() ? nullptr : text.constData(), out.data());
    std::vector<int> classes;
    // Characters that come before the first marker count as class 0.
    int current = 0;
    for (const QChar* c = out.data(); c < end && !c->isNull(); ++c) {
        // A marker and the class after it take two places in the output but stand for no character
        // of the line. Marker, Keyword, "x", "=" therefore gives two entries, both Keyword.
        if (c->unicode() == CodeEditParser::classMarker) {
            current = (++c)->unicode();
            continue;
        }
        classes.push_back(current);
    }
    return classes;
}

// A language parser that colours every character as a keyword.
class KeywordParser : public CodeEditParser {
public:
    // Writes one marker pair, the unchanged text and a terminating null, and returns the position
    // after that null. A null text gives a line with no characters.
    QChar* parseLine(const QChar* text, QChar* out) override
    {
        *out++ = QChar(classMarker);
        *out++ = QChar(Keyword);
        while (text && !text->isNull())
            *out++ = *text++;
        *out++ = QChar(0);
        // Counts the lines this parser was given, which lets a test see whether its state is
        // carried from line to line.
        ++state_;
        return out;
    }
};

TEST(DisassemblyColouring, OnlyLinesThatBeginWithANoBreakSpaceAreDisassembly)
{
    const QString code = QChar(0xA0) + QStringLiteral("f000  MOV.W #1, R4");
    // One entry per character of the line, the no-break space included.
    const std::vector<int> disassembly(size_t(code.size()), CodeEditParser::Disassembly);
    // Seven is the length of "x = 1;" with its tab.
    const std::vector<int> keyword(7, CodeEditParser::Keyword);
    const std::vector<int> text(7, CodeEditParser::Text);

    DisassemblyCodeEditParser plain;
    EXPECT_EQ(classesOf(plain, code), disassembly);
    EXPECT_EQ(classesOf(plain, QStringLiteral("x = 1;\t")), text);
    EXPECT_TRUE(classesOf(plain, QString()).empty());

    KeywordParser language;
    IntermixedCodeEditParser mixed(&language);
    EXPECT_EQ(classesOf(mixed, code), disassembly);
    // Set after the disassembly line, so the count starts at 5 and the single source line that
    // follows brings it to 6.
    mixed.setState(5);
    EXPECT_EQ(classesOf(mixed, QStringLiteral("x = 1;\t")), keyword);
    // The language parser's state goes on across the lines it colours.
    EXPECT_EQ(mixed.state(), 6);
    // Without a language parser, source lines fall back to plain text instead of failing on the
    // null pointer.
    IntermixedCodeEditParser withoutLanguage(nullptr);
    EXPECT_EQ(classesOf(withoutLanguage, QStringLiteral("x = 1;\t")), text);
}

// The breakpoints window as the views see it.
class RecordedBreakpoints : public BreakpointAccess {
public:
    int breakpointState(const Path&, int, int) override { return 1; }
    // Answers 2 for the one text held in enabled and 1 for every other text.
    int breakpointStateByText(const QString& text) override { return text == enabled ? 2 : 1; }
    // Each call is kept as one string, with the line, mode and state after the file, so a test can
    // compare kinds, arguments and order in a single list.
    void setBreakpoint(const Path& file, int line, int mode, int state) override
    {
        calls.append(QStringLiteral("source %1 %2 %3 %4")
                         .arg(file.toString())
                         .arg(line)
                         .arg(mode)
                         .arg(state));
    }
    void setBreakpointByText(const QString& text, int state) override
    {
        calls.append(QStringLiteral("text %1 %2").arg(text).arg(state));
    }
    void addExpressionBreakpoint(const QString& text) override
    {
        calls.append(QStringLiteral("expression ") + text);
    }
    // Toggling is not recorded, so an empty call list says nothing about it.
    void toggleBreakpoint(const Path&, int, int) override { }

    QString enabled;
    QStringList calls;
};

// Puts a program stopped at stopAddress behind each test, together with an empty view of 600 by
// 300 pixels. The helpers ask the debugger for the same range the view shows, so the tests compare
// the two without fixed disassembly text.
class DisassemblyView : public TargetWindowFixture {
protected:
    void SetUp() override
    {
        // Comes before the view is made, so that the view finds the recorder from the start.
        setBreakpointAccess(&breakpoints);
        std::string failure;
        const QString executable = linkTestProgram(scratch.path(), "callchain.s", failure);
        // A failed assertion here leaves SetUp early and the test body is skipped, but TearDown
        // still runs and must cope with what was not yet set up.
        ASSERT_FALSE(executable.isEmpty()) << failure;
        window().connectTargetInterface(&simulator, true);
        loadFile
            = ZelkLoadFileFactory::instance().create(executable.toLocal8Bit().constData(), "hzx");
        ASSERT_NE(loadFile, nullptr);
        // Needs the connected simulator and the created load file; only after it are there lines
        // and an execution point to show.
        ASSERT_TRUE(
            runProgramTo(simulator, *theDebugger, executable, *loadFile, 0xF000, stopAddress));
        view = std::make_unique<DisassemblyCodeEdit>(nullptr, QString());
        view->resize(600, 300);
    }
    // Undoes SetUp from the inside out: the view goes while the debugger and the recorder still
    // exist, then the program, then the connection. The recorder is withdrawn last, as it is a
    // member that dies with the fixture.
    void TearDown() override
    {
        view.reset();
        // There may be no debugger if SetUp stopped before connecting.
        if (theDebugger)
            theDebugger->clearProgram();
        window().connectTargetInterface(nullptr, false);
        setBreakpointAccess(nullptr);
    }

    QStringList documentLines() const
    {
        QStringList lines;
        for (int i = 0; i < view->buffer().lineCount(); ++i)
            lines.append(view->buffer().line(i)->text);
        return lines;
    }
    // Asks the debugger directly, past the view, so the result is what the view ought to show for
    // the range.
    QStringList debuggerLines(uint32_t low, uint32_t high)
    {
        QStringList lines;
        theDebugger->displayLines(SymbolicDebuggerInterface::disassemblyMode, nullptr,
            theDebugger->rangeToString(low, high, QString()), lines);
        return lines;
    }
    // The debugger counts lines from 1 while the view's buffer counts from 0, so callers subtract
    // 1 before comparing with a caret or execution line.
    int lineOf(uint32_t address, uint32_t low, uint32_t high)
    {
        QString file = theDebugger->rangeToString(low, high, QString());
        return theDebugger->lineOfAddress(
            SymbolicDebuggerInterface::disassemblyMode, address, nullptr, file);
    }

    CountingSimulator simulator;
    std::unique_ptr<LoadFileInterface> loadFile;
    RecordedBreakpoints breakpoints;
    std::unique_ptr<DisassemblyCodeEdit> view;
};

TEST_F(DisassemblyView, ShowsTheDebuggersLinesWithTheCaretAndExecutionPointOnTheirAddresses)
{
    // The caret goes to 0xF020 while the execution point is at stopAddress, so a mix-up of the two
    // addresses would show.
    view->locate(Path(QStringLiteral("0xf000-0xf040")), 0xF020, true, stopAddress);
    EXPECT_EQ(view->path().toString(), "disassembly");
    EXPECT_EQ(view->sourcePath().toString(), "0xf000-0xf040");
    EXPECT_TRUE(view->isReadOnly());
    const QStringList lines = documentLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines, debuggerLines(0xF000, 0xF040));
    // Counts the code lines. If no line began with a no-break space, each would be expected as
    // plain text and the loop could pass without testing disassembly at all.
    int code = 0;
    ASSERT_NE(view->parser(), nullptr);
    for (const QString& line : lines) {
        const std::vector<int> classes = classesOf(*view->parser(), line);
        const bool isCode = line.startsWith(QChar(0xA0));
        code += isCode ? 1 : 0;
        EXPECT_EQ(classes,
            std::vector<int>(
                size_t(line.size()), isCode ? CodeEditParser::Disassembly : CodeEditParser::Text))
            << line.toStdString();
    }
    EXPECT_GT(code, 5);
    EXPECT_EQ(view->caret().line, lineOf(0xF020, 0xF000, 0xF040) - 1);
    EXPECT_EQ(view->executionPointLine(), lineOf(stopAddress, 0xF000, 0xF040) - 1);
    // Checks the line by its text as well, independently of the debugger's own line numbers.
    EXPECT_TRUE(view->buffer().line(view->executionPointLine())->text.contains("NOP"));
}

TEST_F(DisassemblyView, ScrollingUpAtTheTopPrependsTheTwoHundredAndFiftySixBytesBelow)
{
    view->locate(Path(QStringLiteral("0xf000-0xf040")), 0xF000, false, 0);
    const QStringList before = documentLines();
    // Located without an execution point, the view reports line -1.
    EXPECT_EQ(view->executionPointLine(), -1);
    ASSERT_TRUE(view->isAtTop());
    // Saved as line and column, not as an address.
    const QCodeBufferPosition caret = view->caret();

    // The scroll bar's up arrow.
    QScrollBar* bar = nullptr;
    // Both scroll bars can be children of the view, so the vertical one is picked by orientation.
    for (QScrollBar* b : view->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    // The bar already stands at its minimum, so its value cannot change. The action is signalled
    // all the same, which a plain setValue() would not do.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // 0xF000 less 0x100 is 0xEF00; the upper end of the range stays.
    EXPECT_EQ(view->lowAddress(), 0xEF00u);
    EXPECT_EQ(view->sourcePath().toString(), "0xef00-0xf040");
    const QStringList after = documentLines();
    EXPECT_EQ(after, debuggerLines(0xEF00, 0xF040));
    ASSERT_GT(after.size(), before.size());
    // The range grew at its lower end only, so the last line is still the same.
    EXPECT_EQ(after.mid(after.size() - before.size()).last(), before.last());
    // The caret keeps its line and column although lines were put in above it, so it now stands on
    // a lower address.
    EXPECT_EQ(view->caret(), caret);

    // Line-up at the top does the same before moving.
    view->setTopLine(0);
    view->lineUp();
    EXPECT_EQ(view->lowAddress(), 0xEE00u);
}

TEST_F(DisassemblyView, RoomBelowTheLastLineFetchesTheNextBytes)
{
    view->locate(Path(QStringLiteral("0xf000-0xf010")), 0xF000, false, 0);
    // Showing the view, handling pending events and repainting give it a real layout and a paint
    // before the range is checked.
    view->show();
    QCoreApplication::processEvents();
    view->repaint();
    // A 300-pixel view has room for more than the few lines of 16 bytes.
    EXPECT_GE(view->highAddress(), 0xF110u);
    // One fetch moves the end from 0xF010 to 0xF110, but more may follow until the view is full.
    // The comparison therefore uses the end the view reports, not a fixed one.
    EXPECT_EQ(documentLines(), debuggerLines(0xF000, view->highAddress()));
}

TEST_F(DisassemblyView, BreakpointsGoByAddressWhenSetAndAsSourceRowsOtherwise)
{
    view->locate(Path(QStringLiteral("0xf000-0xf040")), 0xF000, false, 0);
    // Back to the buffer's count from 0; the expected source rows below add the 1 again.
    const int line = lineOf(0xF00A, 0xF000, 0xF040) - 1;
    ASSERT_GE(line, 0);
    // State 2 becomes an expression breakpoint on the line's address, while states 1 and 3 go out
    // as a source row with the range as its file. In "2 1" and "2 3" the first number is the mode,
    // the second the state.
    view->setBreakpointAtLine(line, 2);
    view->setBreakpointAtLine(line, 1);
    view->setBreakpointAtLine(line, 3);
    EXPECT_EQ(breakpoints.calls,
        QStringList(
            { "expression 0xf00a", QStringLiteral("source 0xf000-0xf040 %1 2 1").arg(line + 1),
                QStringLiteral("source 0xf000-0xf040 %1 2 3").arg(line + 1) }));

    // A line with no code sets nothing.
    breakpoints.calls.clear();
    // Looks for the first line without the leading no-break space and tries to set a breakpoint
    // there, using the state that would otherwise go by address.
    const QStringList lines = documentLines();
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].startsWith(QChar(0xA0))) {
            view->setBreakpointAtLine(i, 2);
            break;
        }
    EXPECT_TRUE(breakpoints.calls.isEmpty());
}

TEST_F(DisassemblyView, TheIntermixedViewColoursSourceByItsLanguageAndSetsByAddress)
{
    IntermixedCodeEdit mixed(nullptr);
    const QString source = QStringLiteral(ORV_TEST_DATA "/callchain.s");
    // The path comes first, because the parser examined next has to know the language of this
    // file.
    mixed.setPath(Path(source), true);
    auto* parser = dynamic_cast<IntermixedCodeEditParser*>(mixed.parser());
    ASSERT_NE(parser, nullptr);
    EXPECT_NE(parser->languageParser, nullptr);
    QStringList lines;
    // Taken from the debugger in the interlisting mode, so entry i of the list is line i + 1 in
    // later questions to the debugger.
    theDebugger->displayLines(SymbolicDebuggerInterface::interlistingMode, nullptr, source, lines);
    mixed.setLines(lines);
    int codeLine = -1;
    // The second condition ends the search at the first code line.
    for (int i = 0; i < lines.size() && codeLine < 0; ++i)
        if (lines[i].startsWith(QChar(0xA0)))
            codeLine = i;
    ASSERT_GE(codeLine, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(classesOf(*parser, lines[codeLine]),
        std::vector<int>(size_t(lines[codeLine].size()), CodeEditParser::Disassembly));
    // Takes a line counted from 1. The value 0xFFFFFFFF means that the line has no address, which
    // would make the expected expression below meaningless.
    const uint32_t address = theDebugger->addressOfLine(
        SymbolicDebuggerInterface::interlistingMode, nullptr, source, codeLine + 1);
    ASSERT_NE(address, 0xFFFFFFFFu);
    // As in the disassembly view, state 2 goes by address and state 1 as a source row, but here
    // the recorded mode is 1 and the file is the source itself.
    mixed.setBreakpointAtLine(codeLine, 2);
    mixed.setBreakpointAtLine(codeLine, 1);
    EXPECT_EQ(breakpoints.calls,
        QStringList({ QStringLiteral("expression 0x%1").arg(address, 0, 16),
            QStringLiteral("source %1 %2 1 1").arg(source).arg(codeLine + 1) }));
}

TEST_F(DisassemblyView, TheMsp430HasNoAlternativeModesToOffer)
{
    view->locate(Path(QStringLiteral("0xf000-0xf040")), 0xF000, false, 0);
    VindlePopupMenu menu;
    view->addContextMenuItems(&menu);
    // With no mode names from the debugger, not even an empty submenu is added.
    EXPECT_TRUE(menu.actions().isEmpty());
}

// A debugger that offers two alternative disassembly modes.
class TwoModeDebugger : public MSP430Debugger {
public:
    // The order of the names is the order of the menu entries: "Plain" first, "Symbolic" second.
    QStringList disassemblyModeNames() override { return { "Plain", "Symbolic" }; }
};

TEST_F(DisassemblyView, AlternativeModesAreOfferedCheckedAndChosen)
{
    TwoModeDebugger twoModes;
    // Puts the real debugger back even when an assertion leaves the test early. Declared after
    // twoModes, it is destroyed first, so theDebugger does not point to a dead object, and
    // TearDown finds the debugger it expects.
    struct Restore {
        SymbolicDebuggerInterface* real = theDebugger;
        ~Restore() { theDebugger = real; }
    } restore;
    theDebugger = &twoModes;
    // The mode name follows the range after a space, and the view takes its mode from there.
    view->locate(Path(QStringLiteral("0xf000-0xf040 Symbolic")), 0xF000, false, 0);
    EXPECT_EQ(view->modeName(), "Symbolic");
    EXPECT_EQ(view->sourcePath().toString(), "0xf000-0xf040 Symbolic");
    VindlePopupMenu menu;
    view->addContextMenuItems(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* modes = menu.actions().first()->menu();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->title(), "Disassembl&y Mode");
    ASSERT_EQ(modes->actions().size(), 2);
    EXPECT_FALSE(modes->actions()[0]->isChecked());
    EXPECT_TRUE(modes->actions()[1]->isChecked());
    // Choosing a mode also rewrites the path, so the range and the new mode can be located again
    // from it.
    modes->actions()[0]->trigger();
    EXPECT_EQ(view->modeName(), "Plain");
    EXPECT_EQ(view->sourcePath().toString(), "0xf000-0xf040 Plain");
}

TEST_F(DisassemblyView, ANewDisassemblySettingRebuildsWithTheCaretOnTheLocatedAddress)
{
    view->locate(Path(QStringLiteral("0xf000-0xf040")), 0xF020, false, 0);
    // Holds the source lines that the new setting is going to remove.
    const QStringList withSource = documentLines();
    // Moves the caret off the located address; otherwise its place after the rebuild would prove
    // nothing.
    view->setCaretPosition(QCodeBufferPosition { 0, 0 });
    // Changing the setting alone is not what is tested: the view takes it up in refreshSettings().
    setSetting("Environment/Debugger/Disassembly Show Source", "No");
    view->refreshSettings();
    // The cached block with its source lines is gone.
    EXPECT_EQ(documentLines(), debuggerLines(0xF000, 0xF040));
    // Fewer lines than before, so the equality above was not met by two lists that both still hold
    // the source.
    EXPECT_LT(documentLines().size(), withSource.size());
    EXPECT_EQ(view->caret().line, lineOf(0xF020, 0xF000, 0xF040) - 1);
}

} // namespace
