#pragma once

#include <QDialog>

#include <vector>

class BreakpointListItem;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class VindleLabel;
class VindleListView;

// Defines a new breakpoint or edits a breakpoint row: the fields that do not apply to the
// chosen kind are disabled, and a help text explains the kind.
class BreakpointDialog : public QDialog {
    Q_OBJECT

public:
    explicit BreakpointDialog(QWidget* parent);

    // Shows the row's definition.
    void fillFrom(const BreakpointListItem* row);
    // Writes the definition into the row's fields, without a state change.
    void applyTo(BreakpointListItem* row) const;

    QComboBox* type = nullptr;
    QComboBox* action = nullptr;
    QLineEdit* count = nullptr;
    QLineEdit* expression = nullptr;
    QLineEdit* filename = nullptr;
    QLineEdit* line = nullptr;
    QCheckBox* useHW = nullptr;
    QLineEdit* size = nullptr;
    QComboBox* trigger = nullptr;
    QComboBox* comparison = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* mask = nullptr;
    VindleLabel* help = nullptr;

public slots:
    void activated(int kind);
};

// Picks the breakpoint that a breakpoint is chained from.
class ChainFromDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChainFromDialog(QWidget* parent);

    // The chained row as the root, the other breakpoint rows as its choices; the one that
    // the row is chained from now is chosen.
    void fill(const BreakpointListItem* row, const std::vector<BreakpointListItem*>& rows);
    // The text of the first chosen entry; null when none is.
    QString chosenText() const;
    QTreeWidgetItem* root() const;

    VindleListView* list = nullptr;
};
