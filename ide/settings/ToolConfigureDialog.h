#pragma once

#include <QDialog>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

// The "External Tools" form: the Tools menu's entries on the left, one tool's description
// on the right. Nothing entered is kept, and no tool is stored or run: the form only keeps
// its controls consistent with one another.
class ToolConfigureDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolConfigureDialog(QWidget* parent = nullptr, const char* name = nullptr,
        bool modal = false, Qt::WindowFlags flags = {});

    QLabel* m_menuContentsLabel;
    QToolButton* m_deleteButton;
    QToolButton* m_moveUpButton;
    QToolButton* m_moveDownButton;
    QTreeWidget* m_menuListView;
    QTabWidget* tabWidget2;
    QWidget* m_generalTab;
    QGroupBox* m_titleGroupBox;
    QLineEdit* m_titleEdit;
    QGroupBox* m_toolOptionsGroupBox;
    QLabel* m_applyLabel;
    QComboBox* m_applyCombo;
    QFrame* m_fileFrame;
    QLabel* m_extensionLabel;
    QComboBox* m_extensionCombo;
    QFrame* m_projectFrame;
    QLabel* textLabel7;
    QRadioButton* m_recursiveRadioButton;
    QLabel* textLabel8;
    QRadioButton* m_commandRadioButton;
    QLabel* m_commandLabel;
    QLineEdit* m_commandEdit;
    QLabel* m_argumentsLabel;
    QLineEdit* m_argumentsEdit;
    QLabel* m_directoryLabel;
    QLineEdit* m_directoryEdit_2;
    QWidget* m_optionsTab;
    QGroupBox* m_diagnosticsGroupBox;
    QLabel* m_levelLabel;
    QComboBox* comboBox1;
    QCheckBox* m_generalRegexCheckBox;
    QLineEdit* m_generalRegexEdit;
    QCheckBox* m_fileRegexCheckBox;
    QLineEdit* m_fileRegexEdit;
    QLabel* m_fileNameCaptureLabel;
    QSpinBox* spinBox1;
    QLabel* m_fileLineCaptureLabel;
    QSpinBox* spinBox1_2;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;

public slots:
    virtual void languageChange();
    virtual void applyComboTextChanged(const QString& text);
    virtual void recursiveRadioClicked();
    virtual void commandRadioClicked();

private:
    // The command-line labels and edits are usable only while the command button is on.
    void enableCommandFields();
};
