#pragma once

#include "ide/widgets/PropertyControls.h"

#include <QList>
#include <QString>
#include <QWidget>

class EnvironmentPropertyValue;
class QToolButton;

// One entry of a find box's shortcut menu; an empty menu text makes a separator.
struct FindComboBoxShortcut {
    QString menuText;
    QString insertText;
    // Added to the caret after the insertion: -1 puts it before the last inserted character.
    int cursorOffset = 0;
};

// A search or replacement text field: an editable history box over a string-list setting,
// with an arrow button that inserts regular-expression pieces at the caret. The button is
// usable only while "Text Editor/Find/Use RegExp" is on, in every box at once, and every
// box of one history shows the same entries because the history is a setting.
class FindComboBox : public QWidget {
    Q_OBJECT

public:
    FindComboBox(EnvironmentPropertyValue* history, QWidget* parent = nullptr);

    QString currentText() const;
    QString text() const { return currentText(); }
    // Puts the text into the edit field; the history is not changed.
    void setText(const QString& text);
    // Puts the current text first in the history; an empty text is not kept.
    void addCurrentToHistory();

    EnvironmentPropertyValue* history() const;
    PropertyHistoryComboBox* historyBox() const { return box; }
    QToolButton* shortcutButton() const { return button; }
    const QList<FindComboBoxShortcut>& shortcuts() const { return shortcutList; }

signals:
    void textChanged(const QString& text);

protected slots:
    void buttonClicked();
    void shortcutSelected(int id);
    void regexpPropertyChanged();

protected:
    void addShortcut(const QString& menuText, const QString& insertText, int cursorOffset = 0);
    void addSeparator();

private:
    PropertyHistoryComboBox* box = nullptr;
    QToolButton* button = nullptr;
    QList<FindComboBoxShortcut> shortcutList;
};

// The search text, over "Text Editor/Find/History", with the regular-expression pieces.
class FindStringComboBox : public FindComboBox {
public:
    explicit FindStringComboBox(QWidget* parent = nullptr);
};

// The replacement text, over "Text Editor/Replace/History", with the captured-text
// references \0 to \9.
class ReplaceStringComboBox : public FindComboBox {
public:
    explicit ReplaceStringComboBox(QWidget* parent = nullptr);
};
