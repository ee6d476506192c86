/*
 * Reads the target XML files from the build directory and compares them with one another and with
 * the text files of a device package. Both sides end up as values in maps keyed by name: the XML
 * through QDomDocument, the package's files through regular expressions. A file that cannot be
 * opened gives an empty text and an unreadable memory map an empty table, so the tests check for
 * emptiness or for a key before they compare. ASSERT guards what later lines rely on and ends the
 * test, while EXPECT notes a mismatch and lets the walk go on. The tests share no state.
 */
#include "testsupport/Oracles.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The segments of an installed memory map by name.
QMap<QString, std::pair<uint32_t, uint32_t>> mapSegments(const QString& file)
{
    QMap<QString, std::pair<uint32_t, uint32_t>> segments;
    QDomDocument map;
    // A missing file reads as empty text, which does not parse either, so both cases return an
    // empty table and show up in the caller's checks.
    if (!map.setContent(readText(QStringLiteral(ORV_BUILD_DIR "/targets/") + file)))
        return segments;
    // Only direct children of the root are visited. Each value is start, then size, the same order
    // as ORIGIN and LENGTH in the device data, so that the pairs can be compared whole.
    for (QDomElement e = map.documentElement().firstChildElement("MemorySegment"); !e.isNull();
         e = e.nextSiblingElement("MemorySegment"))
        segments[e.attribute("name")]
            = { e.attribute("start").toUInt(nullptr, 16), e.attribute("size").toUInt(nullptr, 16) };
    return segments;
}

// The installed memory maps agree with the device data of Debian's msp430mcu package.
TEST(TargetData, MemoryMapMatchesTheDeviceData)
{
    // Pairs a map file with the package's folder for the same device. In segments the first name
    // is the one in our map and the second the region's name in the package.
    struct Case {
        const char* map;
        const char* device;
        std::vector<std::pair<const char*, const char*>> segments;
    };
    const Case cases[] = {
        { "MSP430F449.xml", "msp430f449",
            { { "RAM", "ram" }, { "INFO", "infomem" }, { "FLASH", "rom" }, { "INTVEC", "vectors" },
                { "SFR", "sfr" } } },
        { "MSP430FG4618.xml", "msp430fg4618",
            { { "RAM", "ram" }, { "INFO", "infomem" }, { "FLASH", "rom" }, { "INTVEC", "vectors" },
                { "SFR", "sfr" }, { "FAR_FLASH", "far_rom" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const QString memory = readText(
            QStringLiteral("/usr/msp430/lib/ldscripts/%1/memory.x").arg(QLatin1String(c.device)));
        ORV_REQUIRE_ORACLE(!memory.isEmpty(), "msp430mcu");
        QMap<QString, std::pair<uint32_t, uint32_t>> device;
        // Captures name, origin and length and skips the optional attributes: "ram (wx) : ORIGIN =
        // 0x0200, LENGTH = 0x0800" gives ram the pair 512, 2048.
        static const QRegularExpression line(QStringLiteral(
            R"((\w+)\s*(?:\([a-z]+\))?\s*:\s*ORIGIN\s*=\s*(0x[0-9a-fA-F]+),\s*LENGTH\s*=\s*(0x[0-9a-fA-F]+))"));
        for (auto it = line.globalMatch(memory); it.hasNext();) {
            const auto m = it.next();
            device[m.captured(1)]
                = { m.captured(2).toUInt(nullptr, 16), m.captured(3).toUInt(nullptr, 16) };
        }
        const auto ours = mapSegments(QLatin1String(c.map));
        for (const auto& [segment, region] : c.segments) {
            // Both keys must exist before the comparison: operator[] gives a pair of zeros for a
            // missing key, so two missing entries would compare as equal.
            ASSERT_TRUE(ours.contains(segment)) << segment;
            ASSERT_TRUE(device.contains(region)) << region;
            EXPECT_EQ(ours[segment], device[region]) << segment;
        }
    }
}

// Each processor of the property-group file names a memory map that the installation holds
// and a placement whose every section goes into a segment of that map.
TEST(TargetData, PlacementNamesSegmentsOfTheMap)
{
    QDomDocument groups;
    ASSERT_TRUE(bool(
        groups.setContent(readText(QStringLiteral(ORV_BUILD_DIR "/targets/propertyGroups.xml")))));
    QStringList processors;
    // Only the first group is walked. A missing element gives a null element, so the loop then
    // runs zero times and the comparison of processors at the end fails.
    for (QDomElement entry
         = groups.documentElement().firstChildElement("group").firstChildElement("groupEntry");
         !entry.isNull(); entry = entry.nextSiblingElement("groupEntry")) {
        processors.append(entry.attribute("name"));
        QMap<QString, QString> properties;
        for (QDomElement p = entry.firstChildElement("property"); !p.isNull();
             p = p.nextSiblingElement("property"))
            properties[p.attribute("name")] = p.attribute("value");
        // The macro is not expanded here. The prefix is cut off and the rest looked up under the
        // build directory, so "$(VindleDir)/targets/a.xml" is read as "a.xml" there.
        const QString prefix = QStringLiteral("$(VindleDir)/targets/");
        SCOPED_TRACE(entry.attribute("name").toStdString());
        const QString map = properties.value("linker_memory_map_file");
        const QString placementFile = properties.value("linker_section_placement_file");
        // mid() below drops as many characters as the prefix has, whatever they are, so both paths
        // must be known to begin with it.
        ASSERT_TRUE(map.startsWith(prefix) && placementFile.startsWith(prefix));
        EXPECT_EQ(properties.value("msp430_identify_string"), entry.attribute("name"));
        const auto segments = mapSegments(map.mid(prefix.size()));
        ASSERT_FALSE(segments.isEmpty()) << map.toStdString();
        QDomDocument placement;
        ASSERT_TRUE(bool(placement.setContent(readText(
            QStringLiteral(ORV_BUILD_DIR "/targets/") + placementFile.mid(prefix.size())))));
        int sections = 0;
        for (QDomElement e = placement.documentElement().firstChildElement("MemorySegment");
             !e.isNull(); e = e.nextSiblingElement("MemorySegment")) {
            EXPECT_TRUE(segments.contains(e.attribute("name")))
                << e.attribute("name").toStdString();
            sections += e.elementsByTagName("ProgramSection").count();
        }
        // Sections are counted at any depth below the segments. The minimum keeps a placement
        // without segments, whose loop checks nothing, from passing.
        EXPECT_GE(sections, 3);
    }
    // The order counts too: a processor added to the file, removed or moved needs the same change
    // here.
    EXPECT_EQ(processors, (QStringList { "MSP430F449", "MSP430FG4618" }));
}

// The register file's registers have the names, addresses and sizes that the device headers
// of Debian's msp430mcu package give them: a group named after a device on that device, the
// others on every installed device.
TEST(TargetData, RegisterFileMatchesTheDeviceHeaders)
{
    // The size is the letter after "sfr" in the header's declaration: b, w or a.
    struct Register {
        uint32_t address = 0;
        QString size;
    };
    const QStringList devices = { "MSP430F449", "MSP430FG4618" };
    QMap<QString, QMap<QString, Register>> headers;
    // The name is taken without its closing underscore: "#define WDTCTL_ 0x0120" gives WDTCTL the
    // address 288.
    static const QRegularExpression define(
        QStringLiteral(R"(#define\s+(\w+)_\s+(0x[0-9A-Fa-f]+))"));
    static const QRegularExpression declare(QStringLiteral(R"(sfr([bwa])\((\w+),\s*\w+_\))"));
    for (const QString& device : devices) {
        const QString header
            = readText(QStringLiteral("/usr/msp430/include/%1.h").arg(device.toLower()));
        ORV_REQUIRE_ORACLE(!header.isEmpty(), "msp430mcu");
        QMap<QString, Register>& registers = headers[device];
        // Two passes fill one entry per name, first the address and then the size. A name that is
        // defined but never declared keeps an empty size, which equals none of the letters
        // compared below.
        for (auto it = define.globalMatch(header); it.hasNext();) {
            const auto m = it.next();
            registers[m.captured(1)].address = m.captured(2).toUInt(nullptr, 16);
        }
        for (auto it = declare.globalMatch(header); it.hasNext();) {
            const auto m = it.next();
            registers[m.captured(2)].size = m.captured(1);
        }
    }

    QDomDocument file;
    ASSERT_TRUE(bool(
        file.setContent(readText(QStringLiteral(ORV_BUILD_DIR "/targets/cpu_registers.xml")))));
    ASSERT_EQ(file.documentElement().tagName(), QStringLiteral("Root"));
    // The whole text must match, with exactly four upper-case digits: "*(unsigned int*)0x0120"
    // gives the type "unsigned int" and the address 288.
    static const QRegularExpression expression(
        QStringLiteral(R"(^\*\((unsigned char|unsigned int|unsigned long)\*\)0x([0-9A-F]{4})$)"));
    const QMap<QString, QString> sizes
        = { { "unsigned char", "b" }, { "unsigned int", "w" }, { "unsigned long", "a" } };
    QStringList groups;
    int checked = 0;
    for (QDomElement group = file.documentElement().firstChildElement("RegisterGroup");
         !group.isNull(); group = group.nextSiblingElement("RegisterGroup")) {
        const QString name = group.attribute("name");
        EXPECT_FALSE(groups.contains(name)) << name.toStdString();
        groups.append(name);
        // A group counts for both devices unless its name ends in a device in brackets: "DMA
        // (MSP430FG4618)" is checked on that device alone.
        QStringList on = devices;
        for (const QString& device : devices)
            if (name.endsWith(QStringLiteral(" (") + device + QLatin1Char(')')))
                on = QStringList { device };
        for (QDomElement r = group.firstChildElement("Register"); !r.isNull();
             r = r.nextSiblingElement("Register")) {
            const QString registerName = r.attribute("name");
            SCOPED_TRACE((name + QLatin1Char('/') + registerName).toStdString());
            const auto m = expression.match(r.attribute("expr"));
            ASSERT_TRUE(m.hasMatch()) << r.attribute("expr").toStdString();
            for (const QString& device : on) {
                ASSERT_TRUE(headers[device].contains(registerName)) << device.toStdString();
                const Register& known = headers[device][registerName];
                EXPECT_EQ(m.captured(2).toUInt(nullptr, 16), known.address) << device.toStdString();
                EXPECT_EQ(sizes.value(m.captured(1)), known.size) << device.toStdString();
                // Counts pairs of register and device, so a register of a common group adds two.
                ++checked;
            }
        }
    }
    // Guards against a walk that found little or nothing to compare. The two names after it stand
    // for the two kinds of group, common and bound to one device.
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(groups.contains("Watchdog Timer"));
    EXPECT_TRUE(groups.contains("DMA (MSP430FG4618)"));
}
