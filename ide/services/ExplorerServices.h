#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

class QWidget;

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

    // The explorer's row commands. How a file is opened: the way its type asks, in the
    // text, binary or HTML editor, or in the web browser.
    enum OpenKind { OpenAsText, OpenAsBinary, OpenAsHTML, OpenInWebBrowser };
    virtual void openFileAs(const QString& path, OpenKind kind)
    {
        (void)path;
        (void)kind;
    }
    virtual void editFile(const QString& path) { (void)path; }
    virtual void runFile(const QString& path) { (void)path; }
    // Saves the solution; false when it was not saved.
    virtual bool saveSolution() { return false; }
    // Whether the main window is busy (building, exporting or opening a solution).
    virtual bool busy() const { return false; }
    // The type's capabilities and default actions for the file; false for an unknown type.
    virtual bool fileTypeActions(const QString& path, quint32& capabilities, quint32& defaults)
    {
        (void)path;
        (void)capabilities;
        (void)defaults;
        return false;
    }
    // Brings an open editor of the file forward; false when none is open.
    virtual bool activateEditor(const QString& path)
    {
        (void)path;
        return false;
    }
    // Runs the type's disassembly of the file.
    virtual void disassembleFile(const QString& path) { (void)path; }
    // Shows the folder in the desktop's file manager; not waited for.
    virtual void showFolder(const QString& directory) { (void)directory; }
    // The window needs that width to show its rows whole: the main window widens the column
    // it is docked in as far as the documents can spare.
    virtual void giveRoom(QWidget* window, int width)
    {
        (void)window;
        (void)width;
    }

protected:
    ~ExplorerServices() = default;
};
