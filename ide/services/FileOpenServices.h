#pragma once

#include <QString>

// Opens a file the way the main window's Open command does: in the viewer its file type
// chooses.
class FileOpenServices {
public:
    virtual void openFile(const QString& path) = 0;
    virtual void showStatusMessage(const QString& text) = 0;

protected:
    ~FileOpenServices() = default;
};
