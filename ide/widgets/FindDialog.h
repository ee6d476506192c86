#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class FindInterface;
class PropertyValue;
class QCheckBox;
class QComboBox;
class QPushButton;

// The text field of the Find dialog: an editable combo box over the find history, the
// search-text box of the find tool windows. The program installs its maker; without one
// the dialog uses a plain combo box over the same history setting.
class FindStringField {
public:
    virtual ~FindStringField() = default;
    // The field's widget, owned by the parent it was made with; the interface lives as long.
    virtual QComboBox* comboBox() = 0;
    // Puts the current text at the top of the history setting.
    virtual void addCurrentToHistory() = 0;
};
using FindStringFieldMaker = std::function<FindStringField*(QWidget* parent)>;
void setFindStringFieldMaker(FindStringFieldMaker maker);

// A check box bound to a Boolean setting that it writes as soon as it is toggled, as the
// options' check boxes do. The program installs its maker; without one the dialog uses a
// plain check box that does the same.
using PropertyCheckBoxMaker
    = std::function<QCheckBox*(PropertyValue* setting, const QString& text, QWidget* parent)>;
void setPropertyCheckBoxMaker(PropertyCheckBoxMaker maker);

// The modal Find dialog of read-only text views. The search options are the editor's
// find settings, so each choice is remembered and shared with the editor's find dialog.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    FindDialog(FindInterface* view, QWidget* parent = nullptr, const char* name = nullptr);
    ~FindDialog() override;

    FindStringField* findStringField() const { return field; }
    QPushButton* findNextButton() const { return findNext; }
    QCheckBox* optionCheckBox(int index) const;

public slots:
    void findClicked();
    void findStringChanged(const QString& text);

private:
    FindInterface* view;
    FindStringField* field;
    QPushButton* findNext;
    QCheckBox* options[4] = {};
};

// Makes FindDialog the dialog that the text views' find() opens. Start-up calls it once.
void installFindDialog();
