/*
 * Drives the find and replace boxes against a settings object that is built anew for each test.
 * Influence runs both ways: adding a text in a box writes the history setting, and a changed
 * setting refills the boxes or switches their arrow buttons. The tests therefore act on one box or
 * setting and look at the others. Shortcuts are chosen by identifier through the box's slot,
 * without opening a menu.
 */
#include "ide/widgets/FindComboBoxes.h"

#include "core/EnvironmentSettings.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct FindBoxes : public ::testing::Test {
    EnvironmentSettings settings;
    FindBoxes()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        // The tests count entries and expect disabled buttons at first, so they need an empty
        // history and regular expressions off.
        settings.findHistory->setValue(QStringList());
        settings.findUseRegExp->setValue(false);
    }
    ~FindBoxes() override
    {
        // This body runs before the members are destroyed, so the settings object is still alive
        // here.
        settings.findHistory->remove();
        settings.replaceHistory->remove();
        settings.findUseRegExp->remove();
    }

    static void choose(FindComboBox& box, int id)
    {
        // The slot is looked up by name at run time. A changed name or parameter type still
        // compiles, but then the call does nothing except warn.
        QMetaObject::invokeMethod(&box, "shortcutSelected", Q_ARG(int, id));
    }
};

} // namespace

TEST_F(FindBoxes, HistoryIsSharedByEveryBoxOfItsKindAndKeepsTenEntries)
{
    FindStringComboBox window;
    FindStringComboBox dialog;
    ReplaceStringComboBox replace;
    replace.setText(QStringLiteral("untouched"));

    // Eleven texts compete for ten places: the history ends as text 11 down to text 2.
    for (int i = 1; i <= 11; ++i) {
        window.setText(QStringLiteral("text %1").arg(i));
        window.addCurrentToHistory();
    }
    QStringList history = settings.findHistory->toStringList();
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), "text 11");
    EXPECT_FALSE(history.contains("text 1")) << "the eleventh text drops the oldest";
    EXPECT_EQ(dialog.currentText(), "text 11") << "the other box refills itself";
    EXPECT_EQ(replace.currentText(), "untouched") << "the replace history is another setting";

    // A text already in the list moves to the front instead of being added twice: 11, 10, 9
    // becomes 9, 11, 10 and the size stays 10.
    window.setText(QStringLiteral("text 9"));
    window.addCurrentToHistory();
    history = settings.findHistory->toStringList();
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.mid(0, 3), QStringList({ "text 9", "text 11", "text 10" }));

    window.setText(QString());
    window.addCurrentToHistory();
    EXPECT_EQ(settings.findHistory->toStringList(), history) << "an empty text changes nothing";
}

TEST_F(FindBoxes, ShortcutsInsertAtTheCaretAndPlaceItInside)
{
    FindStringComboBox box;
    ASSERT_EQ(box.shortcuts().size(), 25);
    EXPECT_EQ(box.shortcuts().at(8).menuText, "Character in Range");
    EXPECT_TRUE(box.shortcuts().at(7).menuText.isEmpty()) << "separators take identifiers";
    EXPECT_EQ(box.shortcuts().at(15).insertText, "(?!)");

    QLineEdit* edit = box.historyBox()->lineEdit();
    QSignalSpy changed(&box, &FindComboBox::textChanged);
    box.setText(QStringLiteral("abc"));
    // With all of abc selected, the shortcut replaces it. Only the brackets remain, with the caret
    // at 1 between them.
    edit->selectAll();
    choose(box, 8);
    EXPECT_EQ(box.currentText(), "[]");
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(changed.last().at(0).toString(), "[]");

    // Each pair is a shortcut identifier and the caret position expected after inserting it into
    // an empty box.
    const struct {
        int id;
        int caret;
    } braces[] = { { 21, 1 }, { 22, 2 }, { 20, 1 }, { 0, 1 } };
    for (const auto& c : braces) {
        box.setText(QString());
        choose(box, c.id);
        EXPECT_EQ(edit->cursorPosition(), c.caret)
            << box.shortcuts().at(c.id).menuText.toStdString();
    }

    ReplaceStringComboBox replace;
    ASSERT_EQ(replace.shortcuts().size(), 10);
    replace.setText(QStringLiteral("x"));
    // Nothing is selected here and the caret stands behind the x, so the inserted text follows it.
    choose(replace, 3);
    EXPECT_EQ(replace.currentText(), "x\\3");
    EXPECT_EQ(replace.shortcuts().at(0).menuText, "Entire Match");
}

TEST_F(FindBoxes, ArrowButtonsFollowUseRegExpInEveryBox)
{
    FindStringComboBox find;
    ReplaceStringComboBox replace;
    EXPECT_FALSE(find.shortcutButton()->isEnabled());
    EXPECT_FALSE(replace.shortcutButton()->isEnabled());
    settings.findUseRegExp->setValue(true);
    EXPECT_TRUE(find.shortcutButton()->isEnabled());
    EXPECT_TRUE(replace.shortcutButton()->isEnabled());
    // This box is made after the change and hears no signal of it, so it has to read the setting
    // when it is built.
    FindStringComboBox later;
    EXPECT_TRUE(later.shortcutButton()->isEnabled());
    settings.findUseRegExp->setValue(false);
    EXPECT_FALSE(find.shortcutButton()->isEnabled());
    EXPECT_FALSE(later.shortcutButton()->isEnabled());
}
