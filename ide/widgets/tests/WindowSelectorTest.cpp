/*
 * Drives the window selector with key events and clicks and watches which window it asks the host
 * to focus. A fixture fills a SelectorHost with tool windows and documents, and each selector
 * reads those lists, so they must be filled before it is built. The selection is then read from
 * the checked button and the labels, and the outcome from the recorded focus requests.
 */
#include "ide/widgets/WindowSelector.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One key event as the platform delivers it: QTest's key functions would also press and
// release the modifier keys, and a release of Ctrl is what the selector waits for.
void sendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

void pressTab(QWidget* widget, bool back = false)
{
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still among the modifiers.
    const int key = back ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers
        = back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    sendKey(widget, QEvent::KeyPress, key, modifiers);
    // The release still carries Ctrl. Without it the selector would take this as the release of
    // Ctrl and close.
    sendKey(widget, QEvent::KeyRelease, key, modifiers);
}

// Answers the selector's questions from plain members that a test fills. Focus requests are
// recorded in place of calling TestHost's raised function, and a window without an entry in paths
// has an empty path.
class SelectorHost : public TestHost {
public:
    void focusWindow(QWidget* window) override { focusRequests.push_back(window); }
    QList<QWidget*> activeToolWindows() const override { return tools; }
    QList<QWidget*> documentWindows() const override { return documents; }
    QWidget* activeEdit() const override { return active; }
    QString documentPath(QWidget* window) const override { return paths.value(window); }
    QStringList fileTypeFilters() const override { return filters; }

    QList<QWidget*> tools;
    QList<QWidget*> documents;
    QWidget* active = nullptr;
    QMap<QWidget*, QString> paths;
    QStringList filters;
    std::vector<QWidget*> focusRequests;
};

class WindowSelectorTest : public ::testing::Test {
protected:
    QWidget* addWindow(QList<QWidget*>& list, const QString& caption, const QString& path = {})
    {
        // The fixture owns the window, while the host's lists hold bare pointers. These stay valid
        // as the vector grows, because only the unique_ptr moves.
        windows.push_back(std::make_unique<QWidget>());
        QWidget* window = windows.back().get();
        window->setWindowTitle(caption);
        if (!path.isEmpty())
            host.paths.insert(window, path);
        list.append(window);
        return window;
    }

    void addDocuments(int count)
    {
        // Names count from 1 and indices from 0, so documents[1] is "doc2.c".
        for (int i = 0; i < count; ++i)
            addWindow(host.documents, QStringLiteral("doc%1.c").arg(i + 1),
                QStringLiteral("/src/app/doc%1.c").arg(i + 1));
    }

    static QList<QToolButton*> documentButtons(WindowSelector& selector)
    {
        QList<QToolButton*> buttons;
        for (QToolButton* button : selector.findChildren<QToolButton*>()) {
            // Tells the two kinds of button apart: those for documents are checkable, those for
            // tool windows are not.
            if (button->isCheckable())
                buttons.append(button);
        }
        return buttons;
    }

    static int selected(WindowSelector& selector)
    {
        const QList<QToolButton*> buttons = documentButtons(selector);
        // Stays -1 when nothing is checked. The loop goes on after the first hit in order to
        // notice a second one.
        int found = -1;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                EXPECT_EQ(found, -1) << "two documents selected";
                found = i;
            }
        }
        return found;
    }

    static QString label(WindowSelector& selector, const char* name)
    {
        // The label must exist under this object name, as the result is used without a null check.
        return selector.findChild<QLabel*>(QLatin1String(name))->text();
    }

    SelectorHost host;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace

TEST_F(WindowSelectorTest, TheSelectionStartsBesideTheActiveDocument)
{
    struct Case {
        int active; // -1: none
        int direction;
        int expected;
    };
    // The start is one step from the active document and wraps round: with three documents, 2 and
    // direction 1 gives 0, and 0 and direction -1 gives 2. With none active, direction 1 starts at
    // 0.
    const Case cases[] = { { 1, 1, 2 }, { 1, -1, 0 }, { -1, 1, 0 }, { 2, 1, 0 }, { 0, -1, 2 } };
    addDocuments(3);
    for (const Case& c : cases) {
        host.active = c.active < 0 ? nullptr : host.documents[c.active];
        WindowSelector selector(host.mainWindow(), "selector", c.direction);
        EXPECT_EQ(selected(selector), c.expected)
            << "active " << c.active << " direction " << c.direction;
    }
}

TEST_F(WindowSelectorTest, TabWalksTheDocumentsAndReleasingCtrlFocusesTheChoice)
{
    addDocuments(3);
    host.active = host.documents[1];
    WindowSelector selector(host.mainWindow(), "selector", 1);
    showAndActivate(&selector);
    ASSERT_EQ(selected(selector), 2);

    // Starting from 2, Tab wraps to 0, the first Shift+Tab wraps back to 2 and the second moves to
    // 1.
    pressTab(&selector);
    EXPECT_EQ(selected(selector), 0);
    pressTab(&selector, true);
    EXPECT_EQ(selected(selector), 2);
    pressTab(&selector, true);
    EXPECT_EQ(selected(selector), 1);
    EXPECT_EQ(label(selector, "name"), "doc2.c");

    // Releasing Shift while Ctrl is held must not end the choice, or walking back would close the
    // selector.
    sendKey(&selector, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(selector.isVisible());
    EXPECT_TRUE(host.focusRequests.empty());

    // The event for Ctrl's own release still lists Ctrl as a modifier here, so the key itself has
    // to be recognised.
    sendKey(&selector, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(selector.isVisible());
    ASSERT_EQ(host.focusRequests.size(), 1u);
    EXPECT_EQ(host.focusRequests[0], host.documents[1]);
}

TEST_F(WindowSelectorTest, ExecReturnsWhenCtrlIsReleased)
{
    addDocuments(2);
    auto* selector = new WindowSelector(host.mainWindow(), "selector", 1);
    // exec() blocks, so the keys are queued beforehand and run inside its event loop. With no
    // active document the selection starts at 0 and the Tab moves it to 1.
    QTimer::singleShot(0, selector, [selector] {
        pressTab(selector);
        // A release whose modifiers lack Ctrl counts as Ctrl's release.
        sendKey(selector, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    });
    selector->exec();
    // Closing only hides the selector; the object is still there to be asked and is deleted by the
    // test.
    EXPECT_FALSE(selector->isVisible());
    ASSERT_EQ(host.focusRequests.size(), 1u);
    EXPECT_EQ(host.focusRequests[0], host.documents[1]);
    delete selector;
}

TEST_F(WindowSelectorTest, WithoutDocumentsKeysOnlyClose)
{
    addWindow(host.tools, QStringLiteral("Output"));
    WindowSelector selector(host.mainWindow(), "selector", 1);
    showAndActivate(&selector);
    // With no document to move to, Tab must leave the selector open and do no harm. Releasing Ctrl
    // then closes it without choosing the tool window.
    pressTab(&selector);
    EXPECT_TRUE(selector.isVisible());
    sendKey(&selector, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(selector.isVisible());
    EXPECT_TRUE(host.focusRequests.empty());
}

TEST_F(WindowSelectorTest, AClickFocusesAToolWindow)
{
    QWidget* output = addWindow(host.tools, QStringLiteral("Output"));
    addDocuments(1);
    WindowSelector selector(host.mainWindow(), "selector", 1);
    showAndActivate(&selector);
    QToolButton* button = nullptr;
    for (QToolButton* candidate : selector.findChildren<QToolButton*>()) {
        if (candidate->text() == "Output")
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isCheckable());
    // doc1.c is in the list as well, yet the click leads to a single request, for the clicked
    // window.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(selector.isVisible());
    ASSERT_EQ(host.focusRequests.size(), 1u);
    EXPECT_EQ(host.focusRequests[0], output);
}

TEST_F(WindowSelectorTest, FifteenButtonsFillAColumn)
{
    for (int i = 0; i < 16; ++i)
        addWindow(host.tools, QStringLiteral("Tool %1").arg(i));
    WindowSelector selector(host.mainWindow(), "selector", 1);
    // The buttons get their final positions from the layout once the selector is shown.
    showAndActivate(&selector);
    QList<QToolButton*> buttons = selector.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 16);
    // Buttons 0 to 14 share a column, each below the one before. Button 15 starts the next column,
    // level with button 0.
    for (int i = 1; i < 15; ++i) {
        EXPECT_EQ(buttons[i]->x(), buttons[0]->x());
        EXPECT_GT(buttons[i]->y(), buttons[i - 1]->y());
    }
    EXPECT_GT(buttons[15]->x(), buttons[0]->x());
    EXPECT_EQ(buttons[15]->y(), buttons[0]->y());
}

TEST_F(WindowSelectorTest, TheInformationBoxNamesTypeAndFolder)
{
    // Each filter is a plural name, a bar and its extensions. "c" is in both of the first two; "C
    // Files" has two extensions against four, so it wins and is shown in the singular.
    host.filters = { QStringLiteral("Source Files|c;h;s;asm"), QStringLiteral("C Files|c;h"),
        QStringLiteral("Assembler Files|s;asm") };
    addWindow(host.documents, QStringLiteral("main.c"), QStringLiteral("/src/app/main.c"));
    addWindow(host.documents, QStringLiteral("Help"));
    // Help is active at index 1, so direction 1 wraps to main.c at index 0.
    host.active = host.documents[1];
    WindowSelector selector(host.mainWindow(), "selector", 1);
    EXPECT_EQ(label(selector, "name"), "main.c");
    EXPECT_EQ(label(selector, "type"), "C File");
    EXPECT_EQ(label(selector, "path"), "/src/app");

    pressTab(&selector);
    EXPECT_EQ(label(selector, "name"), "Help");
    // Help has no path, so type and folder are cleared and don't keep main.c's texts.
    EXPECT_EQ(label(selector, "type"), "");
    EXPECT_EQ(label(selector, "path"), "");
}

TEST(FileTypeNameTest, TheNarrowestEntryNamesTheType)
{
    const QStringList filters
        = { QStringLiteral("Source Files|c;h;s;asm"), QStringLiteral("Header Files|h;hpp"),
              QStringLiteral("Include Files|h;inc"), QStringLiteral("Text Files|txt") };
    struct Case {
        const char* extension;
        const char* type;
    };
    // "h" is in three filters; Header Files and Include Files tie at two extensions and the
    // earlier one is taken. An extension in no filter names itself, which for an empty one leaves
    // ". File".
    const Case cases[] = {
        { "c", "Source File" },
        { "h", "Header File" }, // a tie keeps the first
        { "txt", "Text File" },
        { "xyz", ".xyz File" },
        { "", ". File" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileTypeName(QString::fromLatin1(c.extension), filters), c.type) << c.extension;
}

TEST_F(WindowSelectorTest, BothFramesAreDrawnInTheDarkAccent)
{
    addDocuments(3);
    addWindow(host.tools, QStringLiteral("Output"));
    addWindow(host.tools, QStringLiteral("Project Explorer"));
    host.filters = { QStringLiteral("C Files|c;h") };
    WindowSelector selector(host.mainWindow(), "selector", 1);
    showAndActivate(&selector);
    const QImage image = grabImage(&selector);
    // The colour name puts alpha first, so "ff" is full opacity. The corner and the middle of the
    // right edge lie on the outer frame, while (3, 3) is already inside it.
    EXPECT_EQ(colourName(pixelColour(image, 0, 0)), "#ff0a246a");
    EXPECT_EQ(colourName(pixelColour(image, image.width() - 1, image.height() / 2)), "#ff0a246a");
    EXPECT_EQ(colourName(pixelColour(image, 3, 3)),
        colourName(roleColour(&selector, QPalette::Midlight)));
    QWidget* info = selector.findChild<QWidget*>(QStringLiteral("info"));
    // Grabbing the box by itself makes x = 0 its own left edge, where its frame is drawn.
    const QImage box = grabImage(info);
    EXPECT_EQ(colourName(pixelColour(box, 0, box.height() / 2)), "#ff0a246a");
}
