#pragma once

#include "ide/debugwindows/OrvaneWindow.h"

#include <memory>

class ObjectFileInterface;

// The object-format layer of the main window: the symbols of object files and
// executables, and the code and data sizes a project build reports.
class ZelkOrvaneWindow : public OrvaneWindow {
    Q_OBJECT

public:
    ZelkOrvaneWindow();
    ~ZelkOrvaneWindow() override;

    // A symbol source for an object file or executable; null for any other file.
    std::unique_ptr<ObjectFileInterface> symbolSourceFor(const Path& path);
    std::unique_ptr<ObjectFileInterface> objectFileInterface(const Path& path) override;
    // ": <code> bytes code, <data> bytes data" for an executable.
    QString loadFileSummary(const Path& path) override;
    // The debugger's disassembly of a load file's section.
    void disassembleLoadSection(uint32_t address, uint32_t size, const uint8_t* data,
        QStringList& lines, CodeTextBlock& entry) override;
};
