/*
 * Checks which texts the clipboard ring window keeps, how its selection moves, and how its
 * contents go to and from the settings. Texts go in through addClipboardItem and are read back
 * both from the window's buttons and from the stored setting. The fixture sets the maximum to 5,
 * turns saving on and removes the stored contents before each test, and removes all three values
 * afterwards, so no test starts with another's texts. A second window on the same settings plays
 * the part of a restart.
 */
#include "ide/toolwindows/ClipboardRingWindow.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/widgets/VindleAction.h"

#include "core/EnvironmentSettings.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ClipboardRingTest : public ::testing::Test {
protected:
    ClipboardRingTest()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        settings.clipboardRingMaxEntries->setValue(5);
        settings.clipboardRingSave->setValue(true);
        settings.clipboardRingContents->remove();
    }
    ~ClipboardRingTest() override
    {
        settings.clipboardRingMaxEntries->remove();
        settings.clipboardRingSave->remove();
        settings.clipboardRingContents->remove();
    }

    static QStringList texts(const ClipboardRingWindow& ring)
    {
        // Oldest first, as fragments() has them; the layout shows them the other way round.
        QStringList t;
        for (const ClipboardToolButton* b : ring.fragments())
            t << b->fragment();
        return t;
    }
    // The stored contents as the next run would read them, not the value's cache.
    QStringList stored()
    {
        PropertyClass* definition = settings.clipboardRingContents->propertyClass();
        return SimplePropertyValue(definition, settings.readValue(definition)).toStringList();
    }
    static void add(ClipboardRingWindow& ring, const char* letters)
    {
        // Each character becomes an item of its own: "ABC" adds three, and C is the newest.
        for (const char* c = letters; *c; ++c)
            ring.addClipboardItem(QString(QLatin1Char(*c)));
    }

    EnvironmentSettings settings;
};

} // namespace

TEST_F(ClipboardRingTest, KeepsOneMoreThanMaxEntriesNewestOnTopAndRestoresThem)
{
    {
        // The inner scope destroys this window before the stored contents are read and a new
        // window restores them.
        ClipboardRingWindow ring;
        add(ring, "12345678");
        // With a maximum of 5 the ring holds six: adding 7 pushes out 1, and adding 8 pushes out
        // 2.
        EXPECT_EQ(texts(ring), QStringList({ "3", "4", "5", "6", "7", "8" }));
        EXPECT_EQ(settings.clipboardRingContents->toStringList(), texts(ring));
        EXPECT_EQ(ring.selectedText(), "8");
        auto* layout = ring.fragmentGroup()->layout();
        EXPECT_EQ(layout->itemAt(0)->widget(), ring.fragments().last()) << "newest on top";
    }
    EXPECT_EQ(stored(), QStringList({ "3", "4", "5", "6", "7", "8" }));
    ClipboardRingWindow restarted;
    EXPECT_EQ(texts(restarted), QStringList({ "3", "4", "5", "6", "7", "8" }));
    EXPECT_EQ(restarted.selectedText(), "8");

    restarted.clearRing();
    EXPECT_TRUE(restarted.fragments().isEmpty());
    // clearRing has to empty the stored contents as well, or this window would restore the six
    // texts.
    ClipboardRingWindow afterClear;
    EXPECT_TRUE(afterClear.fragments().isEmpty());
}

TEST_F(ClipboardRingTest, IgnoresRepeatsAndLineEndsCyclesAndJoins)
{
    ClipboardRingWindow ring;
    for (const char* ignored : { "", "\n", "\r" })
        ring.addClipboardItem(QString::fromLatin1(ignored));
    EXPECT_TRUE(ring.fragments().isEmpty());
    add(ring, "ABBA");
    // The second B is dropped because B is selected at that moment. The last A stays, although the
    // ring already has an A, because B is still the selected one.
    EXPECT_EQ(texts(ring), QStringList({ "A", "B", "A" })) << "only a repeat of the selected one";

    // Each ring below starts empty, not with what the one before stored.
    settings.clipboardRingSave->setValue(false);
    ClipboardRingWindow abc;
    add(abc, "ABC");
    EXPECT_EQ(abc.allText(), "ABC");
    CodeEdit editor;
    // The editor is given no ring. It pastes the joined texts of abc, the window made last,
    // although the earlier ring with A, B, A still exists.
    editor.pasteAll();
    EXPECT_EQ(editor.buffer().lineText(0), "ABC") << "the editors paste from the ring";
    QStringList visited;
    // Adding leaves C selected. Each step goes to the next older text, and from the oldest back to
    // the newest: B, A, then C.
    for (int i = 0; i < 3; ++i) {
        abc.cycle();
        visited << abc.selectedText();
    }
    EXPECT_EQ(visited, QStringList({ "B", "A", "C" }));

    ClipboardRingWindow lines;
    // Six lines, one of them blank, but the button grows no higher than three; the single line
    // below gets the height of one.
    lines.addClipboardItem(QStringLiteral("1\n2\n\n3\n4\n5"));
    lines.addClipboardItem(QStringLiteral("one"));
    const int spacing = QFontMetrics(lines.fragments().first()->font()).lineSpacing();
    EXPECT_EQ(lines.fragments().at(0)->height(), spacing * 3 + 4);
    EXPECT_EQ(lines.fragments().at(1)->height(), spacing + 4);
}

TEST_F(ClipboardRingTest, PasteAndDeleteWorkFromTheFragmentsMenu)
{
    ClipboardRingWindow ring;
    add(ring, "ABC");
    QSignalSpy pasted(&ring, &ClipboardRingWindow::pasteText);
    // This is the button of B, while C is the selected text, so Paste has to send the button's own
    // text and not the selection.
    QMenu* menu = ring.fragments().at(1)->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "&Paste");
    menu->actions().at(0)->trigger();
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.at(0).at(0).toString(), "B");

    // Delete takes the button out at once and its text out of the stored contents, and
    // later trimming never reaches the button that went.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(texts(ring), QStringList({ "A", "C" }));
    EXPECT_EQ(settings.clipboardRingContents->toStringList(), QStringList({ "A", "C" }));
    // A and C with five more make seven, one over the bound of six, so only A is pushed out.
    add(ring, "DEFGH");
    QApplication::processEvents();
    EXPECT_EQ(settings.clipboardRingContents->toStringList(),
        QStringList({ "C", "D", "E", "F", "G", "H" }));
    EXPECT_EQ(texts(ring), QStringList({ "C", "D", "E", "F", "G", "H" }));
    ring.clearRing();
    // Trimming and adding go on from an empty ring, with nothing left over from the buttons that
    // were cleared.
    add(ring, "IJ");
    QApplication::processEvents();
    EXPECT_EQ(texts(ring), QStringList({ "I", "J" }));
}

TEST_F(ClipboardRingTest, WithSaveOffNothingIsStoredAndTheBoundStillHolds)
{
    // Stored while saving is still on, so that there is something to drop once it is turned off.
    settings.clipboardRingContents->setValue(QStringList({ "secret from before" }));
    settings.clipboardRingSave->setValue(false);
    ClipboardRingWindow ring;
    EXPECT_TRUE(ring.fragments().isEmpty()) << "nothing restored";
    EXPECT_TRUE(stored().isEmpty()) << "and what was stored is gone";
    // The bound is kept in the window itself and does not depend on anything being stored.
    add(ring, "12345678");
    EXPECT_EQ(texts(ring), QStringList({ "3", "4", "5", "6", "7", "8" }));
    EXPECT_TRUE(stored().isEmpty());

    // Turning saving back on stores the present texts at once; no new item is needed to set it
    // off.
    settings.clipboardRingSave->setValue(true);
    EXPECT_EQ(stored(), QStringList({ "3", "4", "5", "6", "7", "8" }));
}
