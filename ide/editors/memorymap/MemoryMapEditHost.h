#pragma once

#include <QString>

#include <cstdint>

class MemoryMapEdit;
class Path;
class QWidget;

// What the memory-map editor needs of the windows around it besides the Properties
// window (the kit's PropertiesWindowInterface): the default watch and memory windows that
// its register commands fill, and the main window's side of opening a file. The main
// window installs its own; without one nothing is shown.
class MemoryMapEditHost {
public:
    virtual ~MemoryMapEditHost();

    virtual void addWatch(const QString& name, const QString& expression) = 0;
    // Shows the memory range in the default memory window, and that window.
    virtual void showMemory(std::uint32_t start, std::uint32_t size) = 0;

    // The main window's side of opening a file: its open editor of a file, bringing one
    // forward, taking a new one into the workspace (with its signals connected), and the
    // recent-files list. Without a main window there is no editor to find.
    virtual QWidget* mainWindow() const { return nullptr; }
    virtual QWidget* findEditor(const Path& path) const;
    virtual void focusEdit(QWidget* editor);
    virtual void addEditor(MemoryMapEdit* editor);
    virtual void addRecentFile(const Path& path);
};

MemoryMapEditHost* memoryMapEditHost();
void setMemoryMapEditHost(MemoryMapEditHost* host);
