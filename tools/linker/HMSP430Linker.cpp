#include "tools/linker/HMSP430Linker.h"

#include "core/HException.h"
#include "objfmt/CodeBuffer.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkWriter.h"
#include "platform/AtomicSave.h"
#include "tools/linker/MSP430Optimizer.h"

#include <iostream>

HMSP430Linker::HMSP430Linker(LinkerDiagnostics& diagnostics, std::ostream& out)
    : HLinker(diagnostics, out)
{
    optimizer = std::make_unique<MSP430Optimizer>(*this);
}

bool HMSP430Linker::handleOption(const std::string& word)
{
    if (word != "-fcpu6")
        return false;
    static_cast<MSP430Optimizer&>(*optimizer).avoidCpu6Bug = true;
    return true;
}

void HMSP430Linker::writeOutput()
{
    if (outputFormat == "hzx") {
        writeExecutable(outputFile);
        return;
    }
    std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(outputFormat, outputFile);
    if (!buffer) {
        diagnostics.fatal("format -F" + outputFormat + " not recognised");
        throw LinkerExit { 10 };
    }
    writeCodeImage(*buffer);
}

void HLinker::writeExecutable(const std::string& path)
{
    ZelkWriter writer;
    writer.writeModule(outputModule);
    writer.checkFinished();
    platform::AtomicSave file(path, platform::AtomicSave::Kind::Output);
    if (path.empty()) {
        diagnostics.fatal("can't open " + path + " for writing.");
        throw LinkerExit { 10 };
    }
    if (!file.open()) {
        diagnostics.fatal("can't open " + path + " for writing: " + file.errorText() + ".");
        throw LinkerExit { 10 };
    }
    const bool written = writer.writeParts([&file](const unsigned char* bytes, size_t size) {
        return file.write(reinterpret_cast<const char*>(bytes), size);
    });
    if (!written || !file.commit()) {
        diagnostics.fatal("can't write " + path + ": " + file.errorText());
        throw LinkerExit { 10 };
    }
}

void HLinker::writeCodeImage(CodeBuffer& buffer)
{
    for (const auto& [name, section] : outputModule->sections) {
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                buffer.setAddress(static_cast<uint32_t>(item->address));
                if (zelkCast<ZelkSpaceInsn>(item))
                    continue;
                const int32_t count = item->byteCount();
                for (int32_t i = 0; i < count; ++i)
                    buffer.putByte(item->byteAt(i));
            }
        }
    }
    buffer.end(entryAddress());
}

int ostrelMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    Diagnostics sink(argc > 0 ? argv[0] : "ostrel", err);
    LinkerDiagnostics diagnostics(sink);
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    try {
        HMSP430Linker linker(diagnostics, out);
        linker.run(words);
        out.flush();
        return 0;
    } catch (const LinkerExit& exit) {
        out.flush();
        return exit.status;
    } catch (const HException& failure) {
        diagnostics.fatal(failure.message);
    } catch (const std::bad_alloc&) {
        diagnostics.fatal("out of memory");
    } catch (...) {
        diagnostics.fatal("unknown exception");
    }
    out.flush();
    return 10;
}
