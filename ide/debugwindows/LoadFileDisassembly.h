#pragma once

#include "core/gui/FileType.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"

#include <memory>
#include <utility>
#include <vector>

// A load file (binary, Intel hex, hex listing, TI hex text, Motorola S-record) as a file
// of the IDE: editing goes to the handler, and the open operation shows it as disassembly.
class LoadFileFileType : public FileType {
public:
    LoadFileFileType(FileTypeHandler* handler, bool binary, const QString& description,
        const char* loadFileType);

    bool open(const Path& path, ProjectFile* node) override;

    // The load-file factory's name of the format.
    const char* loadFileType;
};

// A read-only document that shows a load file as MSP430 disassembly, rebuilt whenever the
// file is read again (on opening and after every build).
class LoadFileDisassemblyCodeEdit : public DisassemblyCodeEdit2 {
    Q_OBJECT

public:
    LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path, const char* loadFileType);
    ~LoadFileDisassemblyCodeEdit() override;

    // Reads the file and disassembles its sections; a file that cannot be read leaves the
    // document empty, and with reportErrors one "Failure" box says why.
    void reload(bool reportErrors);
    void updateErrorMarks() override { reload(false); }

    const char* loadFileType;
};

// The seven load-file kinds by extension, each its own type object.
std::vector<std::pair<QString, std::unique_ptr<FileType>>> makeLoadFileTypes(
    FileTypeHandler* handler);
