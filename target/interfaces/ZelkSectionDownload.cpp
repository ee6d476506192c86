/*
 * Sends the bytes of one section to a target's program memory, and checks separately that a
 * section lies inside that memory. downloadSections walks the fragments and their items in order,
 * gathers bytes in a block buffer and writes it out when the addresses stop being consecutive or
 * the buffer is full. checkZelkSectionFits does not depend on it and probes the whole extent, gaps
 * included, without writing.
 */
#include "target/interfaces/ZelkSectionDownload.h"

#include "core/HException.h"
#include "core/TextUtils.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>
#include <vector>

void downloadSections(TargetInterface& target, ZelkSection& section)
{
    TargetMemoryInterface* memory = target.programMemoryInterface();
    if (!memory)
        return;
    if (!section.extentKnown)
        section.computeExtent();
    if (section.lowestAddress < 0 || section.highestAddress < 0)
        return;

    // 1023 becomes 1020 below, 2 stays 2, and 0 becomes 1, which keeps the buffer from being
    // empty.
    const uint32_t limit = std::min<uint32_t>(memory->transferBlockSize(), 0x2000);
    // A memory that takes fewer than four bytes at once gets what it takes, not nothing.
    const uint32_t blockSize = limit >= 4 ? limit & ~3u : std::max<uint32_t>(limit, 1);
    std::vector<uint8_t> buffer(blockSize);

    // Items without an address of their own have no place to go.
    auto placed = [](ZelkInsn* item) { return item->address != -1 && item->byteCount() > 0; };
    uint64_t total = 0;
    for (ZelkFragment* fragment : section.fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (placed(item))
                total += uint64_t(item->byteCount());
        }
    }
    const std::string name = section.objectName ? section.objectName->str() : std::string();
    const QByteArray task = (QStringLiteral("Programming %1 of ").arg(formatSize(section.size()))
        + QString::fromStdString(name))
                                .toLocal8Bit();
    // The total counts just the bytes that will be sent, so the written sum reaches it at the end;
    // both are capped to fit the signal's int.
    emit target.progress(0, int(std::min<uint64_t>(total, INT32_MAX)), task.constData(), "bytes");

    bool open = false;
    uint32_t blockStart = 0;
    uint32_t blockLength = 0;
    uint64_t written = 0;
    auto flush = [&]() {
        memory->downloadBytes(blockStart, blockLength, buffer.data());
        written += blockLength;
        emit target.progress(int(std::min<uint64_t>(written, INT32_MAX)), -1, nullptr, nullptr);
    };
    for (ZelkFragment* fragment : section.fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (!placed(item))
                continue;
            const int32_t n = item->byteCount();
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t address = uint32_t(item->address) + uint32_t(i);
                // Tested before the byte is stored, so a full buffer is written only when another
                // byte follows, and the last block is left for the flush after the loops. Items
                // that adjoin share a block, even across fragments.
                if (open && (address != blockStart + blockLength || blockLength == blockSize)) {
                    flush();
                    open = false;
                }
                if (!open) {
                    open = true;
                    blockStart = address;
                    blockLength = 0;
                }
                buffer[blockLength++] = item->byteAt(i);
            }
        }
    }
    if (open && blockLength > 0)
        flush();
}

void checkZelkSectionFits(TargetInterface& target, ZelkSection& section)
{
    TargetMemoryInterface* memory = target.programMemoryInterface();
    if (!memory)
        return;
    section.computeExtent();
    if (section.lowestAddress < 0)
        return;
    const uint32_t size = section.size();
    if (size == 0)
        return;
    const std::string name = section.objectName ? section.objectName->str() : std::string();
    // A transfer size below 4 gives 0 after masking, with which the loop would never advance, so 4
    // is used.
    uint32_t block = std::min<uint32_t>(memory->transferBlockSize(), 8192) & ~3u;
    if (block == 0)
        block = 4;
    const uint32_t base = uint32_t(section.lowestAddress);
    for (uint32_t done = 0; done < size;) {
        const uint32_t n = std::min(block, size - done);
        if (!memory->isValidRange(base + done, n))
            throw HException("Section " + name + " is too big for target");
        done += n;
    }
}
