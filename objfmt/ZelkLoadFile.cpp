/*
 * Turns a module's loadable sections into runs of contiguous bytes. The constructor gets the
 * module or throws, so the other methods use zelkModule without a check. readSections walks the
 * items twice: first to add up sizes and allocate one buffer, then to copy bytes into it and cut
 * runs wherever addresses jump. Runs point into that buffer, so it must not be replaced while they
 * are in use.
 */
#include "objfmt/ZelkLoadFile.h"

#include "core/HException.h"
#include "core/Path.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkSectionOrder.h"

#include <new>
#include <string>

namespace {

// No device reaches 1 MiB of memory; a file whose items claim far more is damaged, and
// must not make the buffer an allocation of gigabytes.
constexpr uint64_t maximumLoadBytes = 16u * 1024 * 1024;

// A run under construction: its start moves and its size grows while items are added.
class ZelkLoadFileSection : public StandardLoadFileSection {
public:
    using StandardLoadFileSection::StandardLoadFileSection;
    void moveTo(uint32_t address) { sectionAddress = address; }
    void grow(uint32_t n) { sectionSize += n; }
};

uint32_t placedStart(ZelkSection* section)
{
    section->computeExtent();
    return section->lowestAddress < 0 ? 0 : uint32_t(section->lowestAddress);
}

bool holdsBytes(ZelkSection* section)
{
    for (ZelkFragment* fragment : section->fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (item->byteCount() > 0)
                return true;
        }
    }
    return false;
}

} // namespace

ZelkLoadFile::ZelkLoadFile(const Path& file)
    : zelkModule(loadZelkModule(file))
{
    if (!zelkModule)
        throw HException("cannot read " + file.toString().toStdString());
}

// Members are destroyed before the base class, so the lists are emptied here while buffer and
// eepromSections still exist.
ZelkLoadFile::~ZelkLoadFile()
{
    // The base's lists must not outlive the bytes they point into.
    sectionLists.clear();
}

uint32_t ZelkLoadFile::startAddress() const
{
    uint32_t lowest = 0xFFFFFFFF;
    bool found = false;
    for (ZelkSection* section : sectionsInNameOrder(zelkModule)) {
        // A section that loads no byte must not pull the start down to 0.
        if (!isLoadable(section) || (section->flags & 0xF) == eepromType || !holdsBytes(section))
            continue;
        const uint32_t start = placedStart(section);
        if (!found || start < lowest)
            lowest = start;
        found = true;
    }
    return lowest;
}

bool ZelkLoadFile::readSections()
{
    uint64_t total = 0;
    for (ZelkSection* section : sectionsInNameOrder(zelkModule)) {
        if (!isLoadable(section))
            continue;
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                const int32_t n = item->byteCount();
                // A negative count would turn into a huge unsigned number, so only positive ones
                // are added.
                if (n > 0)
                    total += uint64_t(n);
            }
        }
        // Items without an address are counted here though the copy skips them, so the total is an
        // upper bound on what is written.
        if (total > maximumLoadBytes)
            throw HException("bad object file: loadable sections hold more than "
                + std::to_string(maximumLoadBytes) + " bytes");
    }
    try {
        buffer.reset(new uint8_t[total ? total : 1]);
    } catch (const std::bad_alloc&) {
        throw HException("out of memory");
    }
    // The next free byte, shared by all sections; open captures it by reference, so a run's data
    // begins wherever copying has got to.
    uint8_t* end = buffer.get();

    for (ZelkSection* section : sectionsInNameOrder(zelkModule)) {
        if (!isLoadable(section))
            continue;
        // Flags 0x80006 mean loadable and EEPROM, so those runs take the second list; 0x80001 goes
        // to the first.
        const bool eeprom = (section->flags & 0xF) == eepromType;
        const std::string sectionName = section->objectName ? section->objectName->str() : "";
        auto open = [&](uint32_t address) {
            return std::make_unique<ZelkLoadFileSection>(sectionName.c_str(), address, 0, end);
        };
        auto close = [&](std::unique_ptr<ZelkLoadFileSection> run) {
            if (eeprom) {
                // The list takes the raw pointer first, because run is null once it has been moved
                // into eepromSections.
                sectionLists.addSection2(run.get());
                eepromSections.push_back(std::move(run));
            } else {
                sectionLists.addSection(std::move(run));
            }
        };
        std::unique_ptr<ZelkLoadFileSection> run = open(placedStart(section));
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                const int32_t n = item->byteCount();
                // An item without an address of its own has no place in memory.
                if (n <= 0 || item->address == -1)
                    continue;
                const uint32_t at = uint32_t(item->address);
                // A run at 0x4400 holding 6 bytes goes on at 0x4406; an item at 0x4410 closes it
                // and opens another.
                if (at != run->address() + run->size()) {
                    if (run->size() == 0) {
                        // Nothing has been copied since open, so the data pointer stays right and
                        // only the address changes.
                        run->moveTo(at);
                    } else {
                        close(std::move(run));
                        run = open(at);
                    }
                }
                for (int32_t i = 0; i < n; ++i)
                    *end++ = item->byteAt(i);
                run->grow(uint32_t(n));
            }
        }
        // A section that yielded no bytes leaves an empty run, which is dropped.
        if (run->size() != 0)
            close(std::move(run));
    }
    return true;
}
