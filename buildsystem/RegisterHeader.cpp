// C headers with one macro per register and bit field of a memory map.
#include "buildsystem/MemoryMap.h"
#include "buildsystem/StandardBuildSystem.h"
#include "core/AtomicFile.h"

#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "core/XmlPP.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Only the digits go through toUpper(), so the prefix keeps its small x: 0x4000ab comes out as
// 0x4000AB. Nothing is padded, and zero gives 0x0.
QString hex(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// Builds a run of length one bits and moves it up to offset. Length 3 at offset 4 gives 7 shifted
// by 4, that is 0x70. A length of 0 would give an empty mask, which is why
// writeBitFieldDefinitions skips such fields before calling.
std::uint32_t fieldMask(std::uint32_t length, std::uint32_t offset)
{
    // Computed in 64 bits, so a field of the register's whole 32 bits gets every bit.
    const unsigned width = length >= 32 ? 32 : length;
    const std::uint64_t ones = (std::uint64_t(1) << width) - 1;
    // The modulo keeps the shift below 32, and the cast drops whatever passes bit 31: length 4 at
    // offset 30 leaves 0xC0000000.
    return static_cast<std::uint32_t>(ones << (offset % 32));
}

} // namespace

// Failure is reported only through error, as nothing is returned. The steps run from load to parse
// to removal to writing, so a map that cannot be loaded or parsed leaves the existing header
// untouched.
void StandardBuildSystem::makeRegisterHeader(const QString& directory, const QString& mapFile,
    const QString& headerFile, const QString& title, bool baseOffsets, QString& error)
{
    const QString mapPath = resolveCommandPath(directory, mapFile);
    const QString headerPath = resolveCommandPath(directory, headerFile);
    XmlPP preprocessor;
    if (!preprocessor.load(mapPath, QString(), true, &error)) {
        // The preprocessor's parser says nothing about a file it could not read.
        if (error.isEmpty())
            error = QStringLiteral("mkhdr failed to load ") + mapPath
                + (preprocessor.readRefusal().isEmpty()
                        ? QString()
                        : QStringLiteral(": ") + preprocessor.readRefusal());
        return;
    }
    // The map is parsed from the preprocessed document turned back into text, not from the file on
    // disk, so it sees the result of the preprocessing.
    MemoryMap map;
    if (!map.setContent(preprocessor.document().toString())) {
        error = QStringLiteral("mkhdr failed to load ") + mapPath;
        return;
    }
    // The old header goes first, as the command always did; a device or FIFO under the
    // name is no old header and takes the text directly. The new one is put in place whole.
    const QFileInfo existing(headerPath);
    // isFile() follows a link, so this case is a link to a regular file. QFile::remove takes away
    // the link itself and leaves its target alone.
    if (existing.isFile() && existing.isSymLink())
        QFile::remove(headerPath);
    else if (existing.isFile())
        removeFile(headerPath);
    AtomicFile file(headerPath, AtomicFile::Kind::Output);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("mkhdr can't create ") + headerPath;
        return;
    }
    QTextStream out(&file);
    if (!title.isEmpty())
        out << "// " << title << " register and bit definitions.\n//\n";
    // The year is that of the run, so the same map can give a different header text in another
    // year.
    out << "// Copyright (c) " << QDate::currentDate().year() << ' ' << makerName()
        << ". All rights reserved.\n"
        << "//\n"
        << "// This file may be used, copied and changed freely, provided that this\n"
        << "// notice is kept in every copy.\n"
        << "//\n"
        << "// This file is provided as is, without warranty of any kind, express or\n"
        << "// implied, including any warranty of fitness for a particular purpose.\n"
        << '\n';
    // Cut at the first dot, with the case kept: regs.v2.h gives regs, and the guard becomes
    // regs_h.
    const QString guard = QFileInfo(headerPath).fileName().section(u'.', 0, 0);
    out << "#ifndef " << guard << "_h\n#define " << guard << "_h\n\n";
    writeDefinitions(out, map.root(), baseOffsets);
    out << "\n#endif\n";
    // The stream holds text in its own buffer. It has to reach the file before the commit below,
    // or the end of the header could be missing.
    out.flush();
    // The order matters: after a stream error commit() is not called, so a header that was cut
    // short is not put in place.
    if (out.status() != QTextStream::Ok || !file.commit())
        error = QStringLiteral("mkhdr can't create ") + headerPath;
}

// Turns a register into an lvalue macro: CTRL of size 2 at 0x4000 becomes (*(volatile unsigned
// short *)0x4000). The volatile keeps the C compiler from dropping or merging accesses to the
// hardware.
void StandardBuildSystem::writeRegisterDefinition(
    QTextStream& stream, MemoryMapElement* reg, bool baseOffsets)
{
    // Stays in force when the map gives no size, and also for a size other than 1, 2 or 4.
    QString type = QStringLiteral("unsigned");
    if (reg->hasSize()) {
        switch (reg->sizeValue()) {
        case 1:
            type = QStringLiteral("unsigned char");
            break;
        case 2:
            type = QStringLiteral("unsigned short");
            break;
        case 4:
            type = QStringLiteral("unsigned long");
            break;
        default:
            break;
        }
    }
    stream << "#define " << reg->name() << " (*(volatile " << type << " *)" << hex(reg->address())
           << ")\n";
    MemoryMapElement* parent = reg->parentElement();
    // The offset is counted from the direct parent, whatever its kind, provided it has a start: a
    // register at 0x4010 under a parent at 0x4000 gets 0x10.
    if (baseOffsets && parent && parent->hasStart())
        stream << "#define " << reg->name() << "_OFFSET " << hex(reg->address() - parent->address())
               << '\n';
}

// Walks element and its following siblings in a loop and goes down into children by recursion, so
// definitions come out in map order. A null element ends the walk, which lets containers without
// children pass through with no check.
void StandardBuildSystem::writeDefinitions(
    QTextStream& stream, MemoryMapElement* element, bool baseOffsets)
{
    for (; element; element = element->nextElement()) {
        switch (element->kind()) {
        case MemoryMapElement::Root:
        case MemoryMapElement::Processor:
        case MemoryMapElement::MemorySegment:
            writeDefinitions(stream, element->firstChildElement(), baseOffsets);
            break;
        case MemoryMapElement::RegisterGroup:
            // Written before the descent, so a group's base stands above the registers it
            // contains.
            if (baseOffsets && element->hasStart())
                stream << "#define " << element->name() << "_BASE " << hex(element->address())
                       << "\n\n";
            writeDefinitions(stream, element->firstChildElement(), baseOffsets);
            break;
        case MemoryMapElement::Register: {
            writeRegisterDefinition(stream, element, baseOffsets);
            // The alias expands to the register's name and not to a second copy of the address, so
            // the address is stated in one place.
            const char* aka = element->attribute("aka");
            if (aka)
                stream << "#define " << aka << ' ' << element->name() << '\n';
            writeBitFieldDefinitions(stream, element);
            stream << '\n';
            break;
        }
        default:
            break;
        }
    }
}

// For a one-bit field EN at offset 3 of CTRL this writes CTRL_EN_MASK 0x8, CTRL_EN 0x8 and
// CTRL_EN_BIT 3. When the register has an aka, each macro gets a twin under that name which refers
// to the full one.
void StandardBuildSystem::writeBitFieldDefinitions(QTextStream& stream, MemoryMapElement* reg)
{
    const char* aka = reg->attribute("aka");
    for (MemoryMapElement* field = reg->firstChildElement(); field; field = field->nextElement()) {
        // On a bit field, sizeValue() counts bits and address() is the position of the lowest bit,
        // unlike on a register.
        const std::uint32_t length = field->sizeValue();
        if (field->kind() != MemoryMapElement::BitField || length == 0)
            continue;
        const QString full = reg->name() + u'_' + field->name();
        const QString alias = aka ? QString::fromLatin1(aka) + u'_' + field->name() : QString();
        const std::uint32_t offset = field->address();
        const std::uint32_t mask = fieldMask(length, offset);
        stream << "#define " << full << "_MASK " << hex(mask) << '\n';
        if (aka)
            stream << "#define " << alias << "_MASK " << full << "_MASK\n";
        // Only a one-bit field gets a macro under its plain name, usable directly as a flag; a
        // wider field has just the mask and the bit position.
        if (length == 1) {
            stream << "#define " << full << ' ' << hex(mask) << '\n';
            if (aka)
                stream << "#define " << alias << ' ' << full << '\n';
        }
        stream << "#define " << full << "_BIT " << offset << '\n';
        if (aka)
            stream << "#define " << alias << "_BIT " << full << "_BIT\n";
    }
}
