/*
 * Checks the console's input line: editing by keys, submitting, history, pasting, clearing and
 * scrolling to a wide input. The Console helper opens the first input with the prompt "> " and
 * records what inputReady delivers. A submission closes the input, so a test must call
 * startInput() before it can type again. The input stands on the last line of the log after the
 * prompt, which is why columns in the log are two higher than positions in the input.
 */
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// A console whose owner answers every input and opens the next one.
struct Console {
    Console()
    {
        console.startInput(QStringLiteral("> "));
        QObject::connect(&console, &ConsoleWidget::inputReady, &console,
            [this](const QString& input) { submitted << input; });
    }

    void type(const QString& text) { QTest::keyClicks(&console, text); }
    void key(Qt::Key key) { QTest::keyClick(&console, key); }
    // The last line includes the prompt, unlike inputString(), which is the input alone.
    QString lastLine() const { return console.text(console.lineCount() - 1); }

    ConsoleWidget console;
    QStringList submitted;
};

} // namespace

TEST(Console, EditsTheInputLineByKeys)
{
    struct Case {
        const char* name;
        // A string is typed character by character and a Qt::Key is one key press, so a row reads
        // as the sequence a user would enter.
        std::vector<std::variant<const char*, Qt::Key>> input;
        const char* line; // the input after the keys
        int cursor;
    };
    // In "backspace in the middle" the cursor goes from 3 to 1, and the backspace removes "a",
    // leaving "bc" with the cursor at 0. In "overwrite" the "xy" typed from the start replaces
    // "ab", giving "xyc" and cursor 2. Without history Up keeps the text, but Down empties it.
    const std::vector<Case> cases = {
        { "typing", { "abc" }, "abc", 3 },
        { "backspace in the middle", { "abc", Qt::Key_Left, Qt::Key_Left, Qt::Key_Backspace }, "bc",
            0 },
        { "backspace at the start", { "ab", Qt::Key_Home, Qt::Key_Backspace }, "ab", 0 },
        { "delete at the cursor", { "abc", Qt::Key_Home, Qt::Key_Delete }, "bc", 0 },
        { "delete at the end", { "abc", Qt::Key_Delete }, "abc", 3 },
        { "insert in the middle", { "ac", Qt::Key_Left, "b" }, "abc", 2 },
        { "end", { "abc", Qt::Key_Home, Qt::Key_End, "d" }, "abcd", 4 },
        { "left stops at 0", { "a", Qt::Key_Left, Qt::Key_Left, "b" }, "ba", 1 },
        { "right stops at the end", { "a", Qt::Key_Right, "b" }, "ab", 2 },
        { "overwrite", { "abc", Qt::Key_Home, Qt::Key_Insert, "xy" }, "xyc", 2 },
        { "overwrite at the end appends", { "ab", Qt::Key_Insert, "c" }, "abc", 3 },
        { "escape empties", { "abc", Qt::Key_Escape }, "", 0 },
        { "modifiers do nothing", { "a", Qt::Key_Shift, Qt::Key_Control }, "a", 1 },
        { "up without history", { "a", Qt::Key_Up }, "a", 1 },
        { "down without history empties", { "a", Qt::Key_Down }, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new console, since overwrite mode or text left by one case would change
        // the next.
        Console console;
        for (const auto& step : c.input) {
            if (std::holds_alternative<Qt::Key>(step))
                console.key(std::get<Qt::Key>(step));
            else
                console.type(QString::fromLatin1(std::get<const char*>(step)));
        }
        EXPECT_EQ(console.console.inputString(), QString::fromLatin1(c.line));
        EXPECT_EQ(console.console.inputCursor(), c.cursor);
        EXPECT_EQ(console.lastLine(), "> " + QString::fromLatin1(c.line));
        // The cursor of the log counts the two columns of the prompt: "abc" with the input cursor
        // at 3 puts it in column 5.
        EXPECT_EQ(console.console.cursorPosition(),
            TextLogPosition({ console.console.lineCount() - 1, 2 + c.cursor }));
        EXPECT_TRUE(console.submitted.isEmpty());
    }

    // Insert flips overwrite and shows it in the cursor's shape.
    Console console;
    console.key(Qt::Key_Insert);
    EXPECT_TRUE(console.console.overwrite());
    EXPECT_EQ(console.console.cursorShape(), TextLogWidget::BlockCursor);
    console.key(Qt::Key_Insert);
    EXPECT_FALSE(console.console.overwrite());
    EXPECT_EQ(console.console.cursorShape(), TextLogWidget::UnderlineCursor);
}

TEST(Console, SubmitsAndRecallsTheHistory)
{
    Console console;
    console.type(QStringLiteral("one"));
    console.key(Qt::Key_Return);
    EXPECT_EQ(console.submitted, QStringList { "one" });
    EXPECT_FALSE(console.console.isInputActive());
    // Until the owner opens the next input, the submitted text stays and keys do nothing.
    EXPECT_EQ(console.console.inputString(), QStringLiteral("one"));
    console.type(QStringLiteral("ignored"));
    console.key(Qt::Key_Return);
    EXPECT_EQ(console.submitted.size(), 1);
    console.console.appendText(QStringLiteral("result"));
    console.console.startInput(QStringLiteral("> "));
    EXPECT_EQ(console.console.inputString(), QString());
    EXPECT_EQ(console.console.text(0), QStringLiteral("> one"));
    EXPECT_EQ(console.console.text(1), QStringLiteral("result"));
    EXPECT_EQ(console.lastLine(), QStringLiteral("> "));

    // Every submission reaches the owner, the empty one included, but the history takes neither an
    // empty input nor a repeat of the entry before it. With the "one" from above, five submissions
    // leave just "one" and "two".
    for (const char* text : { "one", "two", "two", "" }) {
        console.type(QString::fromLatin1(text));
        console.key(Qt::Key_Enter);
        console.console.startInput(QStringLiteral("> "));
    }
    EXPECT_EQ(console.submitted, QStringList({ "one", "one", "two", "two", "" }));
    EXPECT_EQ(console.console.history(), QStringList({ "one", "two" }));

    struct Step {
        Qt::Key key;
        const char* input;
    };
    // Recall starts past the newest entry. Up stops at the oldest, so the second "one" repeats;
    // Down past the newest gives an empty input and stays there, and Up then returns to "two".
    const std::vector<Step> steps = {
        { Qt::Key_Up, "two" },
        { Qt::Key_Up, "one" },
        { Qt::Key_Up, "one" },
        { Qt::Key_Down, "two" },
        { Qt::Key_Down, "" },
        { Qt::Key_Down, "" },
        { Qt::Key_Up, "two" },
    };
    for (const Step& step : steps) {
        console.key(step.key);
        EXPECT_EQ(console.console.inputString(), QString::fromLatin1(step.input));
        // A recalled entry leaves the cursor at its end, ready for more typing.
        EXPECT_EQ(console.console.inputCursor(), console.console.inputString().size());
    }

    // The history submenu lists the newest first and recalls the chosen entry.
    QMenu menu;
    console.console.addHistoryMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* history = menu.actions().first()->menu();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("History"));
    ASSERT_EQ(history->actions().size(), 2);
    EXPECT_EQ(history->actions().at(0)->text(), QStringLiteral("two"));
    // Index 1 is the older entry because the submenu runs from newest to oldest; choosing it
    // replaces the input without submitting it.
    history->actions().at(1)->trigger();
    EXPECT_EQ(console.console.inputString(), QStringLiteral("one"));

    ConsoleWidget fresh;
    EXPECT_TRUE(fresh.historyIsEmpty());
    QMenu empty;
    // Without history no submenu is added at all, rather than an empty one.
    fresh.addHistoryMenu(&empty);
    EXPECT_TRUE(empty.actions().isEmpty());
}

TEST(Console, PastedTextSubmitsAtCarriageReturnsAndDropsLineFeeds)
{
    Console console;
    // The carriage return submits "one" and closes the input. The "two" behind it is lost: it is
    // not carried into the next input, which starts empty.
    QApplication::clipboard()->setText(QStringLiteral("one\rtwo"));
    console.console.paste();
    EXPECT_EQ(console.submitted, QStringList { "one" });
    EXPECT_FALSE(console.console.isInputActive());
    console.console.startInput(QStringLiteral("> "));
    EXPECT_EQ(console.console.inputString(), QString());

    // Line feeds and tabs are both left out and the pieces join directly. With no carriage return
    // nothing is submitted, so the count stays at 1.
    QApplication::clipboard()->setText(QStringLiteral("first\nsecond\tthird"));
    console.console.paste();
    EXPECT_EQ(console.console.inputString(), QStringLiteral("firstsecondthird"));
    EXPECT_EQ(console.submitted.size(), 1);

    // Clearing while an input is open drops the typed text and the older lines but keeps the
    // prompt, so that typing can go on.
    console.console.clear();
    EXPECT_EQ(console.console.lineCount(), 1);
    EXPECT_EQ(console.console.text(0), QStringLiteral("> "));
    EXPECT_TRUE(console.console.isInputActive());
}

TEST(Console, AnInputWiderThanTheLogWidensIt)
{
    TestHost host;
    Console console;
    console.console.resize(200, 100);
    console.console.show();
    (void)QTest::qWaitForWindowExposed(&console.console);
    const QString wide(60, QLatin1Char('w'));
    console.console.setInputString(wide);
    // The width is 2 columns of prompt, 60 of text and 1 more past the end. As 60 letters do not
    // fit in 200 pixels, the view has to scroll right.
    EXPECT_EQ(console.console.maximumLineWidth(), 63);
    EXPECT_GT(console.console.leftColumn(), 0);
    console.key(Qt::Key_Home);
    // Home puts the cursor in column 2, right after the prompt, and the view scrolls back just far
    // enough to show it, not to column 0.
    EXPECT_EQ(console.console.leftColumn(), 2);
}
