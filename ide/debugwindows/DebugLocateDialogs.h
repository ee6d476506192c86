#pragma once

#include "core/Path.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <cstdint>

class PathMapEdit;
class QPathListEdit;
class VindleListView;

// Reads a number as the user types it in the debug dialogs: C's unsigned long with
// automatic base ("0x" hexadecimal, a leading "0" octal, else decimal), 0 for no number.
uint32_t typedUnsignedNumber(const QString& text);

// Lists every register of the target with its value in the innermost frame and lets the
// user change the values; OK makes them the register set of the debugger's new current
// context.
class DebugLocateDialog : public QDialog {
    Q_OBJECT

public:
    explicit DebugLocateDialog(QWidget* parent = nullptr);

    VindleListView* registers() const { return registerList; }

public slots:
    void accept() override;

private:
    VindleListView* registerList;
};

// Edits where the debugger looks for source files: the global search path, the project
// session's search path and the session's file mappings. The owner takes the three back
// when the dialog is accepted.
class DebugSearchPathDialog : public QDialog {
    Q_OBJECT

public:
    DebugSearchPathDialog(const QStringList& globalPaths, const QStringList& sessionPaths,
        const QMap<Path, Path>& fileMap, QWidget* parent = nullptr, const char* name = nullptr);

    QStringList globalPaths() const;
    QStringList sessionPaths() const;
    // Recorded source path to the local path found for it (the path mapping editor's map).
    QMap<Path, Path> fileMap() const;

    QPathListEdit* globalPathEditor() const { return globalPathEdit; }
    QPathListEdit* sessionPathEditor() const { return sessionPathEdit; }
    PathMapEdit* fileMapEditor() const { return fileMapEdit; }

private:
    QPathListEdit* globalPathEdit;
    QPathListEdit* sessionPathEdit;
    PathMapEdit* fileMapEdit;
};

// After a window has made a new current context in the debugger: the main window takes it
// up as at a stop (hit breakpoint, call stack, autos, frame 0) and the debug windows show it.
void takeUpDebuggerContext();
