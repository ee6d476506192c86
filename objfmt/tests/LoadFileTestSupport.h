#pragma once

// Helpers of the load-file tests: records with their checksums, files in a scratch
// folder, and srec_cat as the independent reading of a load file.

#include "objfmt/LoadFiles.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace loadfiletest {

using Bytes = std::vector<uint8_t>;

inline std::string dataPath(const std::string& name)
{
    return std::string(ORV_TEST_DATA) + "/loadfiles/" + name;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string hexBytes(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// One Intel hex record with a correct checksum.
inline std::string intelRecord(uint8_t type, uint16_t offset, const Bytes& data)
{
    Bytes record { uint8_t(data.size()), uint8_t(offset >> 8), uint8_t(offset), type };
    record.insert(record.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : record)
        sum = uint8_t(sum + b);
    record.push_back(uint8_t(256 - sum));
    return ":" + hexBytes(record);
}

// One S-record with a correct checksum; the address takes addressBytes bytes.
inline std::string sRecord(char type, int addressBytes, uint32_t address, const Bytes& data)
{
    Bytes record { uint8_t(addressBytes + data.size() + 1) };
    for (int i = addressBytes - 1; i >= 0; --i)
        record.push_back(uint8_t(address >> (8 * i)));
    record.insert(record.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : record)
        sum = uint8_t(sum + b);
    record.push_back(uint8_t(255 - sum));
    return std::string("S") + type + hexBytes(record);
}

// The memory image that the first list describes, from address 0 to the highest end,
// zero where no section lies; later sections overwrite earlier ones.
inline Bytes imageOf(const LoadFileSections& sections)
{
    uint64_t end = 0;
    for (const LoadFileSectionInterface* s : sections.list())
        end = std::max<uint64_t>(end, uint64_t(s->address()) + s->size());
    Bytes image(end, 0);
    for (const LoadFileSectionInterface* s : sections.list()) {
        for (uint32_t i = 0; i < s->size(); ++i)
            image[s->address() + i] = s->data()[i];
    }
    return image;
}

// Runs srec_cat with the arguments; answers its exit status and what it printed.
inline int runSrecCat(const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("srec_cat", arguments);
    if (!process.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The bytes that srec_cat -binary writes for the file: offset = address, gaps zero.
inline Bytes srecCatImage(
    const std::string& path, const QStringList& format, const QTemporaryDir& scratch)
{
    const QString out = scratch.filePath("srec_cat_image.bin");
    QStringList arguments { QString::fromStdString(path) };
    arguments << format << "-o" << out << "-binary";
    QString messages;
    if (runSrecCat(arguments, &messages) != 0)
        return Bytes { 0xDE, 0xAD };
    const std::string text = readFile(out.toStdString());
    return Bytes(text.begin(), text.end());
}

} // namespace loadfiletest
