#pragma once

#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class Path;

// An executable of the object format seen as a load file: the placed bytes of its
// loadable sections, cut into runs of contiguous addresses. EEPROM sections go to the
// second list. The module stays with the object-format cache, so the debugger can bind
// the program's symbols from it.
class ZelkLoadFile : public LoadFileInterface {
public:
    // Throws HException when the file cannot be read.
    explicit ZelkLoadFile(const Path& file);
    ~ZelkLoadFile() override;

    bool hasStartAddress() const override { return true; }
    void setStartAddress(uint32_t) override { }
    // The lowest start of a loadable section that is not EEPROM and holds bytes (an
    // unplaced one counts as 0); 0xFFFFFFFF when there is none.
    uint32_t startAddress() const override;
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }
    ZelkModule* module() const override { return zelkModule; }

    // Section flags: the low four bits are the type; this bit marks a section to load.
    static constexpr uint32_t loadFlag = 0x80000;
    static constexpr uint32_t eepromType = 6;
    static bool isLoadable(const ZelkSection* section) { return section->flags & loadFlag; }

protected:
    bool readSections() override;

private:
    ZelkModule* zelkModule;
    // Every run's bytes, in one buffer sized before the first run is made.
    std::unique_ptr<uint8_t[]> buffer;
    // The second list does not own its sections; they are kept here.
    std::vector<std::unique_ptr<LoadFileSectionInterface>> eepromSections;
};
