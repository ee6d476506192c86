#pragma once

#include <QDialog>

class CodeEdit;
class FindStringComboBox;
class QButtonGroup;
class QLabel;
class QPushButton;
class ReplaceStringComboBox;

// The modal find and replace dialog of a code editor. It passes nothing to the editor but
// its signals: the texts go into the find and replace histories and the options into the
// settings, and the editor reads them back when a command runs.
class CodeEditFindDialog : public QDialog {
    Q_OBJECT

public:
    CodeEditFindDialog(CodeEdit* editor, bool replaceMode, QWidget* parent = nullptr,
        const char* name = "find-dialog", bool modal = true, Qt::WindowFlags flags = {});

    void applyMode();
    // True when "Search in" is the selection.
    bool searchInSelection() const;
    bool isReplaceMode() const { return replaceMode; }
    void focusFindText();

    FindStringComboBox* findCombo = nullptr;
    ReplaceStringComboBox* replaceCombo = nullptr;
    QPushButton* findNextButton = nullptr;
    QPushButton* expandReplaceButton = nullptr;
    QPushButton* replaceButton = nullptr;
    QPushButton* replaceAllButton = nullptr;
    QPushButton* markAllButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* replaceLabel = nullptr;
    QButtonGroup* searchInGroup = nullptr;

public slots:
    void update();
    void searchStringChanged(const QString& text);
    void expandReplace();
    void contractReplace();
    void toggleExpand();
    void updateButtons();
    void findClicked();
    void replaceClicked();
    void replaceAllClicked();
    void markAllClicked();
    void modeChanged(int id);
    void appendHistory();

signals:
    void find();
    void replace();
    void replaceAll();
    void markAll();

private:
    CodeEdit* editor;
    bool replaceMode = false;
};
