#pragma once

#include "core/gui/FileType.h"

// The file kinds the main window registers. Each decides what opening, viewing, loading
// or running one of its files does; what a kind does not do itself goes to its handler,
// the main window.

// Solution files: opening one loads the solution.
class ProjectFileType : public FileType {
public:
    explicit ProjectFileType(FileTypeHandler* handler);
};

class PDFFileType : public FileType {
public:
    explicit PDFFileType(FileTypeHandler* handler);
    // Shows the file in its viewer, made the first time; false when it cannot be read.
    bool view(const Path& path, ProjectFile* node) override;
};

class HtmlFileType : public FileType {
public:
    explicit HtmlFileType(FileTypeHandler* handler);
    // In the help browser.
    bool view(const Path& path, ProjectFile* node) override;
    // In the HTML editor.
    bool edit(const Path& path, ProjectFile* node) override;
};

// Scripts are edited by default; running one takes the explicit run operation.
class JavaScriptFileType : public FileType {
public:
    explicit JavaScriptFileType(FileTypeHandler* handler);
    bool run(const Path& path, ProjectFile* node) override;
};

class BinaryFileType : public FileType {
public:
    explicit BinaryFileType(FileTypeHandler* handler);
};

class CFileType : public FileType {
public:
    explicit CFileType(FileTypeHandler* handler);
};

class CppFileType : public FileType {
public:
    explicit CppFileType(FileTypeHandler* handler);
};

class HFileType : public FileType {
public:
    explicit HFileType(FileTypeHandler* handler);
};

class AsmFileType : public FileType {
public:
    explicit AsmFileType(FileTypeHandler* handler);
};

class IncFileType : public FileType {
public:
    explicit IncFileType(FileTypeHandler* handler);
};
