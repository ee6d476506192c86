#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <QWidget>

class FontCombo;
class PropertyValue;
class QToolButton;

// An editor bound to one property value: it shows the value when made and writes the
// edited state back only in accept, which the options dialog calls on every acceptor
// when the user confirms. The value is not owned and must outlive the editor.
class PropertyAcceptorInterface {
public:
    explicit PropertyAcceptorInterface(PropertyValue* value)
        : bound(value)
    {
    }
    virtual ~PropertyAcceptorInterface() = default;

    virtual void accept() = 0;
    PropertyValue* propertyValue() const { return bound; }

protected:
    PropertyValue* bound;
};

// The short description with its first character unchanged and the rest lower-cased.
QString capitalisedShortText(const PropertyValue* value);

class StringLineEditPropertyAcceptor : public QLineEdit, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    StringLineEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
};

// The allowed values, not editable; a stored text that is none of them shows the first.
class StringComboBoxPropertyAcceptor : public QComboBox, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    StringComboBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
};

// One radio button per allowed value, side by side or stacked.
class StringRadioButtonGroupPropertyAcceptor : public QGroupBox, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    StringRadioButtonGroupPropertyAcceptor(QWidget* parent, PropertyValue* value, bool vertical);
    void accept() override;
};

// One list element a line; empty lines are no elements.
class StringListEditPropertyAcceptor : public QTextEdit, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    StringListEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
};

class BooleanCheckBoxPropertyAcceptor : public QCheckBox, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    BooleanCheckBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
};

// A check-box row of a list view, under the given row.
class BooleanCheckListItemPropertyAcceptor : public QTreeWidgetItem,
                                             public PropertyAcceptorInterface {
public:
    BooleanCheckListItemPropertyAcceptor(
        QTreeWidgetItem* parent, const QString& text, PropertyValue* value);
    void accept() override;
};

class IntegerSpinBoxPropertyAcceptor : public QSpinBox, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    IntegerSpinBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
};

// A font family and a point size.
class FontComboPropertyAcceptor : public QFrame, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    FontComboPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;

    FontCombo* fontCombo() const { return combo; }
    QSpinBox* sizeSpinBox() const { return size; }

private:
    FontCombo* combo;
    QSpinBox* size;
};

// A path with a Browse button and, when asked, an Open button that opens the file in
// the IDE.
class PathEditPropertyAcceptor : public QWidget, public PropertyAcceptorInterface {
    Q_OBJECT

public:
    PathEditPropertyAcceptor(bool directoryMode, bool showOpen, const QString& filter,
        const QString& caption, QWidget* parent, PropertyValue* value);
    void accept() override;

    QLineEdit* lineEdit() const { return edit; }
    QToolButton* browseButton() const { return browseButton_; }
    QToolButton* openButton() const { return openButton_; }

public slots:
    // Enables or disables the editors; the acceptor keeps its own enabled state.
    void setEnabled(bool enabled);
    void browse();
    void open();

private:
    bool directoryMode;
    QString filter;
    QString caption;
    QLineEdit* edit;
    QToolButton* browseButton_;
    QToolButton* openButton_ = nullptr;
};
