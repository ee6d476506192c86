#pragma once

#include "ide/services/ShellServices.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

class DiffDisplayWidget;
class QFile;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class VindleAction;

// The lines of an open text file, split at every line feed (a carriage return before one
// is dropped): a final line feed gives an empty last line, an empty file one empty line.
QStringList splitLines(QFile& file);

// The file compare document: two file names, compared on demand, swapped, stepped
// through and shown side by side or one above the other. The main window's compare
// commands reach its slots by name.
class DiffDocument : public QWidget, public VindleDocument {
    Q_OBJECT

public:
    explicit DiffDocument(QWidget* parent = nullptr, const char* name = nullptr);

    Kind documentKind() const override { return VindleDocument::DiffDocument; }

    QLineEdit* leftEdit() const { return leftFileEdit; }
    QLineEdit* rightEdit() const { return rightFileEdit; }
    QToolButton* leftButton() const { return leftBrowseButton; }
    QToolButton* rightButton() const { return rightBrowseButton; }
    DiffDisplayWidget* display() const { return diff; }

public slots:
    void setLeftFileName(const QString& name);
    void setRightFileName(const QString& name);
    void browseLeft();
    void browseRight();
    void refresh();
    void recompare();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void swapFiles();
    void focusLeftEdit();
    void focusRightEdit();

signals:
    void note(const QString& text);
    void message(const QString& text);

private:
    void browse(QLineEdit* edit, const QString& caption);

    QLineEdit* leftFileEdit;
    QLineEdit* rightFileEdit;
    QToolButton* leftBrowseButton;
    QToolButton* rightBrowseButton;
    DiffDisplayWidget* diff;
};

// Lets the main window's file comparison command make compare documents.
void registerFileCompare();

// The "File Difference" dialog: two titled texts compared, with commands to step and to
// change the layout. Its caller runs it modally.
class DiffDialog : public QDialog {
    Q_OBJECT

public:
    DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
        const QStringList& firstLines, const QStringList& secondLines);

    QToolBar* toolBar() const { return bar; }
    DiffDisplayWidget* display() const { return diff; }
    QList<VindleAction*> commands() const { return actions; }

private:
    QToolBar* bar;
    QList<VindleAction*> actions;
    DiffDisplayWidget* diff;
};

// Compares two files in the "File Difference" dialog, or says that they are identical.
// Nothing happens when either cannot be read.
void showFileDifference(const QString& firstFile, const QString& firstTitle,
    const QString& secondFile, const QString& secondTitle, QWidget* parent);
