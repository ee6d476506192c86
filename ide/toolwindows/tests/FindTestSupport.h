/*
 * Gives tests of tool windows a main window to work in and files to work on. MainWindowDouble
 * registers itself as main window services and as host for as long as it lives, so it has to be
 * made before the windows that use these and destroyed after them. open loads a file into a real
 * editor and makes it the active one, and findEditor finds it again by path.
 */
#pragma once

#include "ide/editors/code/CodeEdit.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/VindleHost.h"

#include "core/Path.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <memory>
#include <ostream>

// googletest finds this overload through the argument's type and uses it to print a QString in a
// failure message.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A main window for the tool windows: code editors are its children, the active one is
// chosen by the test, and located results and messages are recorded.
class MainWindowDouble : public MainWindowServices, public VindleHost {
public:
    MainWindowDouble()
    {
        setMainWindowServices(this);
        setVindleHost(this);
    }
    ~MainWindowDouble() override
    {
        setMainWindowServices(nullptr);
        setVindleHost(nullptr);
    }

    // An editor of the file, loaded from disk.
    CodeEdit* open(const QString& fileName)
    {
        // The window is the editor's parent and deletes it, so callers must not.
        auto* editor = new CodeEdit(&window);
        editor->load(Path(fileName));
        active = editor;
        return editor;
    }

    QWidget* findEditor(const Path& path) const override
    {
        // Compares the paths' keys, not their texts; a file without an editor gives null.
        for (CodeEdit* editor : window.findChildren<CodeEdit*>())
            if (editor->path().key() == path.key())
                return editor;
        return nullptr;
    }
    QWidget* activeCodeEdit(bool) const override { return active; }
    void locateOutputLogResult(const DiagnosticData&) override { ++located; }
    void showMessage(const QString& text) override { messages << text; }
    void showWindow(QWidget* w, bool) override { shown << w; }

    // The method is const but hands out a widget that can be changed, hence the cast.
    QWidget* mainWindow() const override { return const_cast<QWidget*>(&window); }
    int currentWorkspace() const override { return 1; }
    bool isSwitchingWorkspace() const override { return false; }
    void focusWindow(QWidget* w) override { focused << w; }
    QList<QWidget*> documentWindows() const override { return documents; }
    QWidget* activeEdit() const override { return activeDocument; }

    QWidget window;
    CodeEdit* active = nullptr;
    QList<QWidget*> documents;
    QWidget* activeDocument = nullptr;
    QList<QWidget*> focused;
    QList<QWidget*> shown;
    QStringList messages;
    int located = 0;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing folders are created first, so "t/sub/d.c" needs no preparation. WriteOnly empties a
    // file that already exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
