// Feeds arbitrary bytes to the object-file reader. A file that reads must also list, write
// and read back: the writer must never produce a file that its own reader rejects. Read for
// its image only, a file must fail as the full read does or give the same section images.
#include "core/HException.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each section's extent and, when it is of a size a target can hold, its bytes; then the
// failure that measuring one gave (an .INIT image beyond the address space), if any.
std::vector<int64_t> images(ZelkModule* module)
{
    std::vector<int64_t> result;
    try {
        for (const auto& [name, section] : module->sections) {
            section->computeExtent();
            const uint32_t size = section->size();
            result.insert(result.end(), { section->lowestAddress, section->highestAddress, size });
            if (size > zelkAddressSpaceBytes)
                continue;
            std::vector<unsigned char> bytes(size, 0xEE);
            section->fillImage(bytes.data());
            result.insert(result.end(), bytes.begin(), bytes.end());
        }
    } catch (const HException& e) {
        result.push_back(-1);
        result.insert(result.end(), e.message.begin(), e.message.end());
    }
    return result;
}

// The images of the image-only read, or its failure.
std::string imageOnlyRead(const uint8_t* data, size_t size, std::vector<int64_t>& result)
{
    try {
        ZelkMSP430Reader reader(data, data + size, true);
        reader.setImageOnly(true);
        ZelkModule* module = reader.read(false);
        if (module)
            result = images(module);
        releaseModulePool(module);
    } catch (const HException& e) {
        return e.message;
    }
    return std::string();
}

void exercise(ZelkModule* module)
{
    module->mark(1);
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                (void)item->byteCount();
                try {
                    (void)item->listingLine();
                } catch (const HException&) {
                }
            }
        }
    }
    for (const auto& [name, section] : module->sections)
        section->mark(2);
    for (ZelkSymbol* symbol : module->allSymbols) {
        symbol->mark(3);
        ZelkValue value;
        symbol->evaluate(value);
        if (symbol->objectType)
            (void)symbol->objectType->name();
    }
}

} // namespace

namespace {

// Whatever an input makes outside its module's pool goes with this one.
struct InputPool {
    ObjectPool pool;
    CurrentPoolScope current { &pool };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputPool inputPool;
    ZelkModule* module = nullptr;
    std::vector<int64_t> imageOnly;
    const std::string imageOnlyFailure = imageOnlyRead(data, size, imageOnly);
    try {
        ZelkMSP430Reader reader(data, data + size, true);
        module = reader.read(false);
    } catch (const HException& e) {
        if (e.message != imageOnlyFailure)
            std::abort();
        return 0;
    }
    if (!imageOnlyFailure.empty()
        || (module ? images(module) : std::vector<int64_t>()) != imageOnly)
        std::abort();
    if (!module)
        return 0;
    exercise(module);
    std::vector<unsigned char> written;
    bool wrote = false;
    try {
        ZelkWriter writer;
        writer.writeModule(module);
        written = writer.finish();
        wrote = true;
    } catch (const HException&) {
    }
    releaseModulePool(module);
    if (!wrote)
        return 0;
    try {
        ZelkMSP430Reader again(written.data(), written.data() + written.size(), true);
        ZelkModule* copy = again.read(false);
        releaseModulePool(copy);
    } catch (const HException&) {
        std::abort();
    }
    return 0;
}
