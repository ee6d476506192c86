/*
 * Gives tests a target without hardware: a memory that does real reads, writes and erases on a
 * byte array, a target over it, a load file with made-up sections, and a recorder of signals.
 * RecordingMemory and SignalLog both turn what happens into lines of text in the order it happens,
 * so a test drives the code through TestTarget and then compares vectors of strings. Sizes,
 * failure switches and counters are public members, which a test sets before the run and reads
 * after it.
 */
#pragma once

#include "core/HException.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QObject>
#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A memory of 1 MB that logs every call of its primitives as text ("W 1000 16").
// Addresses beyond the end throw, as a failing target would.
class RecordingMemory : public TargetMemoryInterface {
public:
    // Memory starts as 0xFF throughout, the same value that eraseBytes leaves behind, so by
    // content alone fresh and erased bytes look alike.
    explicit RecordingMemory(bool bigEndian = false, bool needsErase = true)
        : TargetMemoryInterface(bigEndian, 2, needsErase)
        , bytes(0x100000, 0xFF)
    {
    }

    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        // The check comes before the log entry, so a refused access appears nowhere in calls and
        // copies nothing.
        check(address, count);
        calls.push_back("W " + hex(address) + " " + std::to_string(count));
        std::memcpy(bytes.data() + address, data, count);
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override
    {
        check(address, count);
        calls.push_back("R " + hex(address) + " " + std::to_string(count));
        std::memcpy(out, bytes.data() + address, count);
    }
    void downloadBlock(uint32_t address, uint32_t count, const uint8_t* data, bool last) override
    {
        // Logged before the base class takes over, so the primitive calls it makes for this block
        // follow the "B" line.
        calls.push_back("B " + hex(address) + " " + std::to_string(count) + (last ? " last" : ""));
        TargetMemoryInterface::downloadBlock(address, count, data, last);
    }
    // These two only log. The erase itself takes place at once in eraseBytes, not when endErase is
    // called.
    void beginErase() override { calls.push_back("beginErase"); }
    void endErase() override { calls.push_back("endErase"); }
    // Erases whole segments of segmentSize bytes, as flash does.
    void eraseBytes(uint32_t address, uint32_t count, uint32_t* start, uint32_t* erased) override
    {
        // Logged before the failure switch and the range check, so a failed erase still shows up
        // in calls, unlike a refused read or write.
        calls.push_back("E " + hex(address) + " " + std::to_string(count));
        if (failErase)
            throw HException("erase failed");
        // Rounds outward to whole segments. With 512-byte segments, address 0x1010 and count 0x200
        // give first 0x1000 and end 0x1400, so 0x400 bytes are erased.
        const uint32_t first = address / segmentSize * segmentSize;
        const uint32_t end = (address + count + segmentSize - 1) / segmentSize * segmentSize;
        // Checks the rounded range, not the requested one. A throw here leaves the bytes and both
        // output values untouched.
        check(first, end - first);
        std::memset(bytes.data() + first, 0xFF, end - first);
        if (start)
            *start = first;
        if (erased)
            *erased = end - first;
    }
    // Only the call is recorded; the bytes keep their contents.
    void eraseAll() override { calls.push_back("eraseAll"); }
    uint32_t writeBlockSize() const override { return writeBlock; }
    uint32_t verifyBlockSize() const override { return verifyBlock; }
    uint32_t readBlockSize() const override { return readBlock; }

    void addRange(uint32_t low, uint32_t high) { rangeList().add(low, high, true); }
    // The calls that start with the prefix.
    std::vector<std::string> callsOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The prefix "W 100" therefore also selects "W 1000 16".
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    // Lower case without "0x" or padding: 0x1000 becomes "1000". Expected log lines must be
    // written the same way.
    static std::string hex(uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", unsigned(v));
        return text;
    }

    std::vector<uint8_t> bytes;
    std::vector<std::string> calls;
    // Must not be 0, because eraseBytes divides by it.
    uint32_t segmentSize = 512;
    uint32_t writeBlock = noLimit;
    uint32_t verifyBlock = noLimit;
    uint32_t readBlock = noLimit;
    bool failErase = false;

private:
    void check(uint32_t address, uint32_t count)
    {
        // Added in 64 bits, since address 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and
        // pass as valid.
        if (uint64_t(address) + count > bytes.size())
            throw HException("cannot access target memory at " + hex(address));
    }
};

// A target over one RecordingMemory.
class TestTarget : public TargetInterface {
public:
    explicit TestTarget(uint32_t capabilities = 0x57F, const char* name = "Test Target")
        : TargetInterface(capabilities, nullptr, name)
    {
    }

    void connect() override
    {
        connected = true;
        emitState(Connected);
    }
    void disconnect() override
    {
        connected = false;
        emitState(Disconnected);
    }
    bool isConnected() const override { return connected; }
    // Program and data memory are the same object, so accesses through either one land in a single
    // log, in order.
    TargetMemoryInterface* programMemoryInterface() override { return &memory; }
    TargetMemoryInterface* dataMemoryInterface() override { return &memory; }
    // Null until a test fills the eeprom member.
    TargetMemoryInterface* eepromMemoryInterface() override { return eeprom.get(); }
    bool reset(bool) override
    {
        // Counted before the script runs, so a reset whose script fails is counted as well.
        ++resets;
        return runResetScript();
    }
    void go() override { ++runs; }
    void start(uint32_t, bool) override { }
    void step() override { }
    bool waitForStop(int, int, int) override { return true; }

    RecordingMemory memory;
    std::unique_ptr<RecordingMemory> eeprom;
    bool connected = false;
    int resets = 0;
    int runs = 0;
};

// A load file whose sections the test gives; it keeps their bytes.
class TestLoadFile : public LoadFileInterface {
public:
    // data empty with size > 0 gives a section without contents.
    void add(const char* name, uint32_t address, std::vector<uint8_t> data, uint32_t size = 0,
        bool second = false)
    {
        // Each byte vector lives in its own heap object, so the data pointer handed to the section
        // stays valid when buffers grows.
        buffers.push_back(std::make_unique<std::vector<uint8_t>>(std::move(data)));
        const std::vector<uint8_t>& b = *buffers.back();
        // The length of the data wins over the size argument: 4 bytes with size 16 give a section
        // of 4 bytes.
        auto section = std::make_unique<StandardLoadFileSection>(
            name, address, b.empty() ? size : uint32_t(b.size()), b.empty() ? nullptr : b.data());
        // addSection takes over the section, while addSection2 gets a bare pointer, so seconds has
        // to keep that section alive.
        if (second) {
            sectionLists.addSection2(section.get());
            seconds.push_back(std::move(section));
        } else {
            sectionLists.addSection(std::move(section));
        }
    }

    bool hasStartAddress() const override { return false; }
    void setStartAddress(uint32_t) override { }
    uint32_t startAddress() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }

protected:
    // The sections are already in place through add, so there is nothing to parse.
    bool readSections() override { return true; }

private:
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;
    std::vector<std::unique_ptr<StandardLoadFileSection>> seconds;
};

// Everything a target reports, as lines: "group[256]: title", "message: text",
// "message[256]: text", "progress 0/48 Programming bytes", "progress 16", "endGroup".
class SignalLog {
public:
    // The lambdas capture this and the connections have no context object. The log must therefore
    // stay at its address and live for as long as the target can emit.
    explicit SignalLog(TargetInterface& target)
    {
        QObject::connect(
            &target, &TargetInterface::beginGroup, [this](const QString& t, int level) {
                lines.push_back("group[" + std::to_string(level) + "]: " + t.toStdString());
            });
        QObject::connect(&target, &TargetInterface::endGroup,
            [this](const QString&) { lines.push_back("endGroup"); });
        // The message signal is overloaded, so qOverload picks one form for each connection; the
        // form with a level gets its own line format.
        QObject::connect(&target, qOverload<const QString&>(&TargetInterface::message),
            [this](const QString& t) { lines.push_back("message: " + t.toStdString()); });
        QObject::connect(&target, qOverload<const QString&, int>(&TargetInterface::message),
            [this](const QString& t, int level) {
                lines.push_back("message[" + std::to_string(level) + "]: " + t.toStdString());
            });
        QObject::connect(&target, &TargetInterface::progress,
            [this](int done, int total, const char* task, const char* unit) {
                std::string line = "progress " + std::to_string(done);
                // A total of -1 means that none was given, so the line is "progress 16" rather
                // than "progress 16/-1".
                if (total != -1)
                    line += "/" + std::to_string(total);
                if (task)
                    line += std::string(" ") + task;
                if (unit)
                    line += std::string(" ") + unit;
                lines.push_back(line);
            });
        QObject::connect(
            &target, &TargetInterface::stateChanged, [this](const TargetInterface::TargetState& s) {
                // The state is logged as the number of its enumerator, so expected lines depend on
                // the order in the enumeration.
                lines.push_back("state " + std::to_string(int(s)));
            });
    }

    // The lines that start with the prefix.
    std::vector<std::string> linesOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    std::vector<std::string> lines;
};
