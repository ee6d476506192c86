#pragma once

#include "core/Path.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Builds a module with the object model and writes it as a real file, so the code under
// test reads it through the object-format cache as it reads a linked executable.
class ExecutableFixture : public ::testing::Test {
protected:
    ExecutableFixture() { previous = setCurrentPool(module->pool); }
    ~ExecutableFixture() override
    {
        setCurrentPool(previous);
        releaseModulePool(module);
    }

    static const InternedString* in(const char* text) { return internCString(text, 2); }

    ZelkSection* section(const char* name, uint32_t flags)
    {
        ZelkSection* s = module->newSection(in(name));
        s->flags = flags;
        return s;
    }
    // Data items of up to four bytes each, placed one after the other from address.
    void bytes(ZelkSection* s, int32_t address, const std::vector<uint8_t>& data)
    {
        for (size_t i = 0; i < data.size();) {
            const size_t n = std::min<size_t>(data.size() - i, i % 2 == 0 ? 2 : 1);
            int64_t value = 0;
            for (size_t k = 0; k < n; ++k)
                value |= int64_t(data[i + k]) << (8 * k);
            auto* item = new ZelkDefBytesInsn(newConstExpr(value), uint32_t(n));
            item->computeBytes();
            item->address = address + int32_t(i);
            s->addInsn(item);
            i += n;
        }
    }
    ZelkFillInsn* fill(ZelkSection* s, int32_t address, uint32_t count, uint8_t value)
    {
        auto* item = new ZelkFillInsn(count, value);
        item->address = address;
        s->addInsn(item);
        return item;
    }
    ZelkMarker* label(ZelkSection* s, int32_t address)
    {
        auto* marker = new ZelkMarker;
        marker->address = address;
        s->addInsn(marker);
        return marker;
    }
    ZelkLocus* locus(ZelkSection* s, const char* file, int line)
    {
        auto* l = new ZelkLocus(line, fileName(file), locusKindItem);
        s->addInsn(l);
        return l;
    }
    // A symbol of the module's pool, not yet added to the module.
    ZelkSymbol* symbol(const char* name, ZelkExpr* value, ZelkType* type, ZelkScope* scope)
    {
        auto* s = new ZelkSymbol(in(name));
        s->objectType = type;
        if (value)
            s->setValue(value);
        s->setScope(scope);
        return s;
    }
    ZelkFilename* fileName(const char* file)
    {
        for (ZelkFilename* f : fileNames) {
            if (f->fileName->str() == file)
                return f;
        }
        fileNames.push_back(new ZelkFilename(in(file)));
        return fileNames.back();
    }

    // Writes the module; the file's name is unique within the test.
    Path write(const char* name = "program.hzx")
    {
        const std::string file = dir.path().toStdString() + "/" + name;
        ZelkWriter writer;
        writer.writeModule(module);
        writer.saveToFile(file);
        return Path(QString::fromStdString(file));
    }

    QTemporaryDir dir;
    ZelkModule* module = new ZelkModule;
    ObjectPool* previous = nullptr;
    std::vector<ZelkFilename*> fileNames;
};

// Section flags as a linker writes them.
constexpr uint32_t loadBit = 0x80000;
constexpr uint32_t codeSection = 1 | loadBit;
constexpr uint32_t dataSection = 2 | loadBit;
constexpr uint32_t constSection = 4 | loadBit;
constexpr uint32_t eepromSection = 6 | loadBit;
