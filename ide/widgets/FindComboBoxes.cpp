/*
 * Joins an editable history box with an arrow button whose menu inserts ready-made pieces into the
 * text. The two derived boxes fill the list of pieces in their constructors, one for search
 * expressions and one for references to captured text. buttonClicked builds the menu from that
 * list each time, and shortcutSelected uses the position in the list to find what to insert. The
 * button follows the regular expression setting and is enabled only while that is on.
 */
#include "ide/widgets/FindComboBoxes.h"

#include "ide/widgets/VindlePopupMenu.h"

#include "core/EnvironmentSettings.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Null when there are no settings; both callers test for that, and the button then stays disabled.
EnvironmentPropertyValue* useRegExpSetting()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    return settings ? settings->findUseRegExp : nullptr;
}

} // namespace

FindComboBox::FindComboBox(EnvironmentPropertyValue* history, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    box = new PropertyHistoryComboBox(history, this);
    layout->addWidget(box, 100);
    layout->addSpacing(4);
    button = new QToolButton(this);
    button->setArrowType(Qt::RightArrow);
    button->setAutoRepeat(false);
    button->setFixedWidth(18);
    connect(button, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    layout->addWidget(button);
    // Focus given to the whole widget goes on to the text field, so a dialog can treat this as a
    // single control.
    setFocusProxy(box);
    // A label's mnemonic gives its buddy the focus only when the buddy takes focus itself;
    // the tab chain still passes this box straight to the field inside.
    setFocusPolicy(box->focusPolicy());
    // Passes the field's signal on as this widget's own, so users need not know the inner box.
    connect(box, &QComboBox::editTextChanged, this, &FindComboBox::textChanged);
    if (EnvironmentPropertyValue* regExp = useRegExpSetting())
        connect(
            regExp, &EnvironmentPropertyValue::changed, this, &FindComboBox::regexpPropertyChanged);
    // The signal reports only later changes, so the button's first state is set by hand.
    regexpPropertyChanged();
}

QString FindComboBox::currentText() const
{
    return box->currentText();
}

void FindComboBox::setText(const QString& text)
{
    box->setEditText(text);
}

void FindComboBox::addCurrentToHistory()
{
    box->addCurrentToHistory();
}

EnvironmentPropertyValue* FindComboBox::history() const
{
    return box->history();
}

// cursorOffset is counted from the end of the inserted text, so 0 leaves the cursor behind it and
// a negative value moves it back inside.
void FindComboBox::addShortcut(const QString& menuText, const QString& insertText, int cursorOffset)
{
    shortcutList.append(FindComboBoxShortcut { menuText, insertText, cursorOffset });
}

void FindComboBox::addSeparator()
{
    // A separator is an entry with no menu text. It takes up a position in the list like any
    // other, so the ids in buttonClicked count separators too.
    shortcutList.append(FindComboBoxShortcut {});
}

void FindComboBox::regexpPropertyChanged()
{
    EnvironmentPropertyValue* regExp = useRegExpSetting();
    button->setEnabled(regExp && regExp->toBool());
}

void FindComboBox::buttonClicked()
{
    VindlePopupMenu menu(this);
    for (int id = 0; id < shortcutList.size(); ++id) {
        const FindComboBoxShortcut& shortcut = shortcutList.at(id);
        if (shortcut.menuText.isEmpty()) {
            menu.insertSeparator();
            continue;
        }
        QAction* item = menu.addAction(shortcut.menuText);
        // The id is captured by value because the loop variable is gone by the time an item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, id] { shortcutSelected(id); });
    }
    // Opens just past the button's right edge, where its arrow points. exec returns once the menu
    // has closed, so the menu can live on the stack.
    menu.exec(button->mapToGlobal(QPoint(button->width() + 1, 1)));
}

void FindComboBox::shortcutSelected(int id)
{
    if (id < 0 || id >= shortcutList.size())
        return;
    const FindComboBoxShortcut& shortcut = shortcutList.at(id);
    QLineEdit* edit = box->lineEdit();
    // insert replaces any selected text and leaves the cursor after the new piece. With "abc" and
    // the cursor at 3, "[]" moves it to 5, and the offset of -1 then puts it at 4, between the
    // brackets.
    edit->insert(shortcut.insertText);
    edit->setCursorPosition(edit->cursorPosition() + shortcut.cursorOffset);
}

// The settings must exist before this box is built, as the history is taken straight from them.
// The same holds for ReplaceStringComboBox.
FindStringComboBox::FindStringComboBox(QWidget* parent)
    : FindComboBox(EnvironmentSettings::current()->findHistory, parent)
{
    // The doubled backslashes below are C++ escapes: "\\d" inserts \d.
    addShortcut(QStringLiteral("Any Character"), QStringLiteral("."));
    addShortcut(QStringLiteral("Digit Character"), QStringLiteral("\\d"));
    addShortcut(QStringLiteral("Non-digit Character"), QStringLiteral("\\D"));
    addShortcut(QStringLiteral("Word Character"), QStringLiteral("\\w"));
    addShortcut(QStringLiteral("Non-word Character"), QStringLiteral("\\W"));
    addShortcut(QStringLiteral("Whitespace Character"), QStringLiteral("\\s"));
    addShortcut(QStringLiteral("Non-whitespace Character"), QStringLiteral("\\S"));
    addSeparator();
    // The pieces with brackets, braces or parentheses carry an offset that leaves the cursor where
    // the user goes on typing, here between the brackets.
    addShortcut(QStringLiteral("Character in Range"), QStringLiteral("[]"), -1);
    addShortcut(QStringLiteral("Character Not in Range"), QStringLiteral("[^]"), -1);
    addShortcut(QStringLiteral("Beginning of Line"), QStringLiteral("^"));
    addShortcut(QStringLiteral("End of Line"), QStringLiteral("$"));
    addShortcut(QStringLiteral("Word Boundry"), QStringLiteral("\\b"));
    addShortcut(QStringLiteral("Non-word Boundry"), QStringLiteral("\\B"));
    addShortcut(QStringLiteral("Positive Lookahead"), QStringLiteral("(?=)"), -1);
    addShortcut(QStringLiteral("Negative Lookahead"), QStringLiteral("(?!)"), -1);
    addSeparator();
    addShortcut(QStringLiteral("0 or 1 Matches"), QStringLiteral("?"));
    addShortcut(QStringLiteral("0 or More Matches"), QStringLiteral("*"));
    addShortcut(QStringLiteral("1 or More Matches"), QStringLiteral("+"));
    addShortcut(QStringLiteral("n Matches"), QStringLiteral("{}"), -1);
    // This entry and the next insert the same text and differ only in the cursor. Typing 3 gives
    // "{3,}" with -2 and "{,3}" with -1.
    addShortcut(QStringLiteral("At Least n Matches"), QStringLiteral("{,}"), -2);
    addShortcut(QStringLiteral("At Most n Matches"), QStringLiteral("{,}"), -1);
    addSeparator();
    addShortcut(QStringLiteral("Capture Text"), QStringLiteral("()"), -1);
    historyBox()->setWhatsThis(QStringLiteral("Provides a space for you to specify the search "
                                              "text or the regular expression to match."));
    shortcutButton()->setWhatsThis(
        QStringLiteral("Displays a list of regular expressions. When you select a regular "
                       "expression from the list, it is added to the search text."));
}

ReplaceStringComboBox::ReplaceStringComboBox(QWidget* parent)
    : FindComboBox(EnvironmentSettings::current()->replaceHistory, parent)
{
    addShortcut(QStringLiteral("Entire Match"), QStringLiteral("\\0"));
    // Both strings take the same number: for i = 3 the item "Captured Text 3" inserts \3. Stopping
    // at 9 keeps each reference to a single digit.
    for (int i = 1; i <= 9; ++i)
        addShortcut(QStringLiteral("Captured Text %1").arg(i), QStringLiteral("\\%1").arg(i));
    historyBox()->setWhatsThis(QStringLiteral("Provides a space for you to specify the string of "
                                              "characters to replace the characters found."));
    shortcutButton()->setWhatsThis(
        QStringLiteral("Displays a list expressions that can be used to refer to captured text "
                       "in a find regular expression."));
}
