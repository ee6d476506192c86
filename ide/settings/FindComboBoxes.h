#pragma once

#include "ide/settings/PropertyControls.h"

// The search-text and replacement boxes of the find dialogs: history combo boxes over the
// find and replace histories of the environment settings.
class FindStringComboBox : public PropertyHistoryComboBox {
    Q_OBJECT

public:
    explicit FindStringComboBox(QWidget* parent = nullptr);

    QString text() const { return currentText(); }
    // Puts the text into the edit field; the history is not changed.
    void setText(const QString& text) { setEditText(text); }

signals:
    void textChanged(const QString& text);
};

class ReplaceStringComboBox : public PropertyHistoryComboBox {
    Q_OBJECT

public:
    explicit ReplaceStringComboBox(QWidget* parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }

signals:
    void textChanged(const QString& text);
};
