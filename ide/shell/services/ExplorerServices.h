#pragma once

#include <QString>

#include <cstdint>

// What the project explorer asks of the main window.
class ExplorerServices {
public:
    // Opens the file in a text editor with the caret at the line and column (from 0),
    // scrolled into view and nothing selected.
    virtual void openTextEditorAt(const QString& path, int line, int column) = 0;
    // The configuration the main window builds.
    virtual QString buildConfiguration() const = 0;
    // Adds a link to the Favorites window.
    virtual void addFavorite(const QString& text, const QString& link) = 0;
    // The code and data sizes of an object file or executable; false for any other file.
    virtual bool objectFileSizes(const QString& path, std::uint32_t& code, std::uint32_t& data)
    {
        (void)path;
        (void)code;
        (void)data;
        return false;
    }
    // Opens the file in the viewer its type chooses.
    virtual void openFile(const QString& path) { (void)path; }
    // Shows the IDE's state again after the explorer took rows out.
    virtual void refreshIdeState() { }

protected:
    ~ExplorerServices() = default;
};
