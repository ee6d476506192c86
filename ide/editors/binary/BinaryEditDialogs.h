#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>

class BinaryEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpinBox;

// Searches the editor for a text or hexadecimal bytes; stays open between searches.
class BinaryEditFindDialog : public QDialog {
    Q_OBJECT

public:
    BinaryEditFindDialog(BinaryEdit* editor, const char* name);

    QRadioButton* textButton() const { return radioText; }
    QRadioButton* hexButton() const { return radioHex; }
    QLineEdit* valueEdit() const { return text1; }
    QLabel* valueLabel() const { return label; }

public slots:
    void findNext();
    void upDateSearchType();

private:
    void warn(const QString& text);

    BinaryEdit* editor;
    QRadioButton* radioText = nullptr;
    QRadioButton* radioHex = nullptr;
    QLabel* label = nullptr;
    QLineEdit* text1 = nullptr;
};

// Moves the caret to an address, or shows a line at the top; stays open.
class BinaryEditGotoDialog : public QDialog {
    Q_OBJECT

public:
    BinaryEditGotoDialog(BinaryEdit* editor, const char* name, std::uint32_t highestAddress,
        std::uint32_t lineCount);

    QRadioButton* addressButton() const { return radioAddresses; }
    QRadioButton* lineButton() const { return radioLines; }
    SpinBox* spinBox() const { return spin; }

public slots:
    void gotoValue();
    void upDateSearchType();

private:
    BinaryEdit* editor;
    int highest;
    int lines;
    QRadioButton* radioAddresses = nullptr;
    QRadioButton* radioLines = nullptr;
    SpinBox* spin = nullptr;
};

// Asks which of the clipboard's formats to paste; the answer goes to chosen.
class BinaryEditPasteDialog : public QDialog {
    Q_OBJECT

public:
    BinaryEditPasteDialog(
        BinaryEdit* editor, const char* name, const QStringList& formats, QString& chosen);

    QComboBox* comboBox() const { return combo; }

public slots:
    void selectedType();

private:
    QString& chosen;
    QComboBox* combo = nullptr;
};
