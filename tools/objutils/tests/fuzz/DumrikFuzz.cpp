// Feeds arbitrary bytes to the object reader and every part of the dumper: whatever the
// reader accepts must dump without a crash.
#include "core/HException.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "tools/objutils/ObjectDumper.h"

#include <cstdint>
#include <ostream>
#include <streambuf>

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct InputPool {
    ObjectPool pool;
    CurrentPoolScope current { &pool };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputPool inputPool;
    ZelkModule* module = nullptr;
    try {
        ZelkMSP430Reader reader(data, data + size, false);
        module = reader.read(false);
    } catch (const HException&) {
        return 0;
    }
    if (!module)
        return 0;
    NullBuffer buffer;
    std::ostream out(&buffer);
    dumpAttributes(out, module);
    dumpPublics(out, module);
    dumpSymbols(out, module);
    dumpScopes(out, module);
    SourceLine sources;
    MyDumpSections lister(out);
    lister.dump(module, &sources, false, true);
    dumpSectionTable(out, module);
    dumpEntryPoints(out, module);
    dumpLinkPriority(out, module);
    releaseModulePool(module);
    return 0;
}
