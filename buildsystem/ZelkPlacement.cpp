// The linker options that place a project's sections: symbols for segment addresses and
// sizes, fixed and movable section placements, and section flags.
#include "buildsystem/MemoryMap.h"
#include "buildsystem/ZelkBuildSystem.h"

#include "core/Builder.h"

#include <algorithm>

namespace {

// Gives bare digits without a 0x prefix, as the -T options below are written: 4352 becomes "1100".
QString hex(std::uint32_t value)
{
    return QString::number(value, 16);
}

} // namespace

// Narrows start and size, which come in as the whole segment, to its largest gap. For a segment at
// 0x1000 of size 0x1000 with 0x200 bytes used at 0x1000 and 0x100 at 0x1800, the gaps are 0x600
// bytes at 0x1200 and 0x700 at 0x1900, so the result is 0x1900 and 0x700.
void ZelkBuildSystem::largestFreeRange(
    std::uint32_t& start, std::uint32_t& size, QList<UsedRange> used)
{
    if (used.isEmpty())
        return;
    // The pass below finds gaps between neighbours, which needs the ranges in address order. The
    // list is taken by value, so the caller's order is kept.
    std::sort(used.begin(), used.end(), [](const UsedRange& a, const UsedRange& b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    });
    QList<UsedRange> gaps;
    std::uint32_t cursor = start;
    for (const UsedRange& r : std::as_const(used)) {
        if (r.start > cursor)
            gaps.append({ cursor, r.start - cursor });
        cursor = r.start + r.length;
    }
    const std::uint32_t end = start + size;
    if (cursor < end)
        gaps.append({ cursor, end - cursor });
    // If no gap was found, size stays 0 and start keeps its value; the caller tests for that 0.
    size = 0;
    for (const UsedRange& gap : std::as_const(gaps)) {
        // The strict comparison lets the lowest of equally large gaps win.
        if (gap.length > size) {
            start = gap.start;
            size = gap.length;
        }
    }
}

// Collects the options in a local list and appends them only at the end, so a false return, which
// follows an error message, leaves the command as it was.
bool ZelkBuildSystem::placementOptions(
    ProjectElement* node, const QString& configuration, QStringList& command, Builder* builder)
{
    MemoryMap* placement = nullptr;
    MemoryMap* map = nullptr;
    QString path;
    QString reason;
    if (sectionPlacementFile(node, configuration, path)) {
        placement = MemoryMap::shared(path, reason);
        if (!placement) {
            builder->error(QStringLiteral("Cannot load section placement file: ") + path
                + QStringLiteral(" (") + reason + u')');
            return false;
        }
    }
    if (memoryMapFile(node, configuration, path)) {
        map = MemoryMap::shared(path, reason);
        if (!map) {
            builder->error(QStringLiteral("Cannot load memory map file: ") + path
                + QStringLiteral(" (") + reason + u')');
            return false;
        }
    }
    // This must come before the check for a missing map and the choice of source, since both
    // depend on whether the placement file still counts.
    if (map && placement) {
        // A map that places sections itself makes the placement file unused.
        for (MemoryMapElement* segment : map->memorySegments(true)) {
            if (!MemoryMap::programSections(segment, true).isEmpty()) {
                placement = nullptr;
                break;
            }
        }
    }
    if (placement && !map) {
        builder->error(QStringLiteral("memory map file is required."));
        return false;
    }
    // With neither file there is nothing to place, which counts as success.
    if (!map)
        return true;

    QStringList options;
    const MemoryMap* source = placement ? placement : map;
    for (MemoryMapElement* s : source->memorySegments(true)) {
        // s lists the sections and m supplies address, size and symbols. They differ only when a
        // placement file is in use, where segments are matched by name.
        MemoryMapElement* m = s;
        if (placement) {
            m = map->findSegment(s->name());
            if (!m) {
                builder->explain(QStringLiteral("section placement file referenced segment ")
                    + s->name() + QStringLiteral(" not in memory map file"));
                // Only explained, not an error: the sections placed in this segment get no options
                // at all.
                continue;
            }
        }
        // Symbol values are written in decimal, unlike the hexadecimal addresses of -T.
        if (m->hasAddressSymbol())
            options.append(
                QStringLiteral("-D") + m->addressSymbol() + u'=' + QString::number(m->address()));
        if (m->hasSizeSymbol())
            options.append(
                QStringLiteral("-D") + m->sizeSymbol() + u'=' + QString::number(m->sizeValue()));
        std::uint32_t freeStart = m->address();
        std::uint32_t freeSize = m->sizeValue();
        const std::uint32_t segmentEnd = m->address() + m->sizeValue();
        QList<UsedRange> used;
        QString names;
        for (MemoryMapElement* p : MemoryMap::programSections(s, true)) {
            if (p->hasStart()) {
                options.append(QStringLiteral("-T") + p->name() + u'=' + hex(p->address()));
                // A fixed section that starts outside the segment still gets its -T option but
                // takes no room from the movable ones.
                if (m->address() <= p->address() && p->address() <= segmentEnd) {
                    if (p->hasSize()) {
                        if (p->address() + p->sizeValue() > segmentEnd)
                            builder->explain(QStringLiteral("section ") + p->name()
                                + QStringLiteral(" is larger than the segment ") + s->name());
                        used.append({ p->address(), p->sizeValue() });
                    } else {
                        // Without a known size the section is taken to reach the segment's end: at
                        // 0x1800 in a segment ending at 0x2000 it reserves 0x800 bytes.
                        used.append({ p->address(), segmentEnd - p->address() });
                    }
                }
            } else {
                // Movable sections are gathered into one comma-separated list, which shares a
                // single address range.
                names = names.isEmpty() ? p->name() : names + u',' + p->name();
            }
            if (p->isLoaded())
                options.append(QStringLiteral("-G") + p->name() + QStringLiteral("=L"));
        }
        largestFreeRange(freeStart, freeSize, used);
        if (!names.isEmpty()) {
            // The fixed sections fill the segment: the movable ones have nowhere to go.
            if (freeSize == 0) {
                builder->error(QStringLiteral("no free space in segment ") + s->name()
                    + QStringLiteral(" for sections ") + names);
                return false;
            }
            // The range names its last address, hence the minus one: 0x700 bytes free at 0x1900
            // become "1900-1fff". The check above keeps a size of 0 from reaching this
            // subtraction.
            options.append(QStringLiteral("-T") + names + u'=' + hex(freeStart) + u'-'
                + hex(freeStart + freeSize - 1));
        }
    }
    command += options;
    return true;
}
