#pragma once

// Driving Debian's mspdebug, whose "sim" driver is an MSP430 simulator independent of ours:
// a test writes the memory as an Intel hex file, runs mspdebug's commands on it and reads
// the registers from its output. Header-only, so that every test program can use it.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline bool mspdebugInstalled()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/mspdebug"));
}

// One Intel hex record of type over count bytes at address.
inline std::string intelHexRecord(
    uint32_t address, uint32_t type, const uint8_t* data, size_t count)
{
    std::vector<uint8_t> b
        = { uint8_t(count), uint8_t(address >> 8), uint8_t(address), uint8_t(type) };
    b.insert(b.end(), data, data + count);
    uint32_t sum = 0;
    std::string text = ":";
    char digits[3];
    for (uint8_t v : b) {
        sum += v;
        std::snprintf(digits, sizeof digits, "%02X", v);
        text += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return text + digits + "\n";
}

// The data records of count bytes from address, sixteen to a record.
inline void appendIntelHex(std::string& image, uint32_t address, const uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; i += 16)
        image
            += intelHexRecord(address + uint32_t(i), 0, data + i, std::min<size_t>(16, count - i));
}

inline std::string intelHexEnd()
{
    return intelHexRecord(0, 1, nullptr, 0);
}

inline bool writeHexFile(const QString& path, const std::string& image, std::string& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write the hex file";
        return false;
    }
    file.write(image.c_str());
    file.close();
    return true;
}

// Commands that set registers first to 15 to the values given; R3, the constant generator,
// is left alone.
inline QStringList mspdebugSetRegisters(const uint32_t (&registers)[16], int first)
{
    QStringList commands;
    for (int r = first; r < 16; ++r)
        if (r != 3)
            commands << QStringLiteral("set %1 0x%2").arg(r).arg(registers[r], 0, 16);
    return commands;
}

// Runs mspdebug's simulator on the hex file at hexPath with commands; its standard output,
// or false with the reason in error.
inline bool runMspdebugSim(
    const QString& hexPath, const QStringList& commands, QString& output, std::string& error)
{
    QStringList args
        = { QStringLiteral("-n"), QStringLiteral("sim"), QStringLiteral("prog ") + hexPath };
    args << commands;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/mspdebug"), args);
    if (!process.waitForFinished(20000)) {
        error = "mspdebug did not finish";
        return false;
    }
    output = QString::fromLatin1(process.readAllStandardOutput());
    return true;
}

// Where mspdebug's simulator leaves the program counter after one instruction from the
// registers given, on the memory of the hex file at hexPath; -1 with the reason in error.
inline int64_t mspdebugPCAfterOneStep(
    const QString& hexPath, const uint32_t (&registers)[16], std::string& error)
{
    QStringList commands = mspdebugSetRegisters(registers, 0);
    commands << QStringLiteral("step 1") << QStringLiteral("regs");
    QString output;
    if (!runMspdebugSim(hexPath, commands, output, error))
        return -1;
    static const QRegularExpression pcField(QStringLiteral("\\(\\s*PC:\\s*([0-9a-f]+)\\)"));
    int64_t last = -1;
    for (auto it = pcField.globalMatch(output); it.hasNext();)
        last = it.next().captured(1).toLongLong(nullptr, 16);
    if (last < 0)
        error = "no PC in mspdebug's output:\n" + output.toStdString();
    return last;
}

// The registers mspdebug's simulator holds at each of the stops in turn, running from the
// registers given on the memory of the hex file at hexPath; R3 reads as 0. Empty, with the
// reason in error, when a stop is not reached or the output cannot be read.
// The register listings in mspdebug's output, in order: each is a block of sixteen fields,
// four to a line, given as R0 to R15.
inline std::vector<std::vector<uint32_t>> mspdebugRegisterBlocks(const QString& output)
{
    static const QRegularExpression field(
        QStringLiteral("\\(\\s*(PC|SP|SR|R\\d+):\\s*([0-9a-f]+)\\)"));
    std::vector<std::vector<uint32_t>> blocks;
    std::vector<uint32_t> block(16, 0);
    int fields = 0;
    for (auto it = field.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const int r = name == QLatin1String("PC") ? 0
            : name == QLatin1String("SP")         ? 1
            : name == QLatin1String("SR")         ? 2
                                                  : name.mid(1).toInt();
        block[size_t(r & 15)] = m.captured(2).toUInt(nullptr, 16);
        if (++fields == 16) {
            blocks.push_back(block);
            fields = 0;
        }
    }
    return blocks;
}

inline std::vector<std::vector<uint32_t>> mspdebugRegistersAtStops(const QString& hexPath,
    const uint32_t (&registers)[16], const std::vector<uint32_t>& stops, std::string& error)
{
    QStringList commands = mspdebugSetRegisters(registers, 0);
    for (uint32_t stop : stops)
        commands << QStringLiteral("setbreak 0x%1").arg(stop, 0, 16) << QStringLiteral("run")
                 << QStringLiteral("regs") << QStringLiteral("delbreak");
    QString output;
    if (!runMspdebugSim(hexPath, commands, output, error))
        return {};
    const std::vector<std::vector<uint32_t>> blocks = mspdebugRegisterBlocks(output);
    // A stop's registers are those of the last listing there ("run" lists them too).
    std::vector<std::vector<uint32_t>> result;
    for (uint32_t stop : stops) {
        auto at = std::find_if(blocks.rbegin(), blocks.rend(),
            [stop](const std::vector<uint32_t>& b) { return b[0] == stop; });
        if (at == blocks.rend()) {
            error = "mspdebug did not stop at 0x" + QString::number(stop, 16).toStdString() + ":\n"
                + output.toStdString();
            return {};
        }
        result.push_back(*at);
    }
    return result;
}
