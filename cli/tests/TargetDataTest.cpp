#include "testsupport/Oracles.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The installed memory map agrees with the device data of Debian's msp430mcu package.
TEST(TargetData, MemoryMapMatchesTheDeviceData)
{
    const QString memory = readText("/usr/msp430/lib/ldscripts/msp430f449/memory.x");
    ORV_REQUIRE_ORACLE(!memory.isEmpty(), "msp430mcu");
    struct Extent {
        uint32_t start = 0;
        uint32_t size = 0;
    };
    QMap<QString, Extent> device;
    static const QRegularExpression line(QStringLiteral(
        R"((\w+)\s*(?:\([a-z]+\))?\s*:\s*ORIGIN\s*=\s*(0x[0-9a-fA-F]+),\s*LENGTH\s*=\s*(0x[0-9a-fA-F]+))"));
    for (auto it = line.globalMatch(memory); it.hasNext();) {
        const auto m = it.next();
        device[m.captured(1)]
            = { m.captured(2).toUInt(nullptr, 16), m.captured(3).toUInt(nullptr, 16) };
    }

    QDomDocument map;
    ASSERT_TRUE(
        bool(map.setContent(readText(QStringLiteral(ORV_BUILD_DIR "/targets/MSP430F449.xml")))));
    QMap<QString, Extent> ours;
    for (QDomElement e = map.documentElement().firstChildElement("MemorySegment"); !e.isNull();
         e = e.nextSiblingElement("MemorySegment"))
        ours[e.attribute("name")]
            = { e.attribute("start").toUInt(nullptr, 16), e.attribute("size").toUInt(nullptr, 16) };

    const std::pair<const char*, const char*> pairs[] = { { "RAM", "ram" }, { "INFO", "infomem" },
        { "FLASH", "rom" }, { "INTVEC", "vectors" }, { "SFR", "sfr" } };
    for (const auto& [segment, region] : pairs) {
        ASSERT_TRUE(ours.contains(segment)) << segment;
        ASSERT_TRUE(device.contains(region)) << region;
        EXPECT_EQ(ours[segment].start, device[region].start) << segment;
        EXPECT_EQ(ours[segment].size, device[region].size) << segment;
    }
}

// The placement puts every section in a segment of the map.
TEST(TargetData, PlacementNamesSegmentsOfTheMap)
{
    QDomDocument map;
    QDomDocument placement;
    ASSERT_TRUE(
        bool(map.setContent(readText(QStringLiteral(ORV_BUILD_DIR "/targets/MSP430F449.xml")))));
    ASSERT_TRUE(bool(placement.setContent(
        readText(QStringLiteral(ORV_BUILD_DIR "/targets/section_placement.xml")))));
    QStringList segments;
    for (QDomElement e = map.documentElement().firstChildElement("MemorySegment"); !e.isNull();
         e = e.nextSiblingElement("MemorySegment"))
        segments.append(e.attribute("name"));
    int sections = 0;
    for (QDomElement e = placement.documentElement().firstChildElement("MemorySegment");
         !e.isNull(); e = e.nextSiblingElement("MemorySegment")) {
        EXPECT_TRUE(segments.contains(e.attribute("name"))) << e.attribute("name").toStdString();
        sections += e.elementsByTagName("ProgramSection").count();
    }
    EXPECT_GE(sections, 3);
}
