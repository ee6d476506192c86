// The call stack, its register contexts and expressions evaluated in them, on a program
// built with has and ostrel and run on the simulator until it stops two calls deep.
#include "RecordingBuilder.h"
#include "SimulatorProgram.h"

#include "core/HException.h"
#include "objfmt/ZelkLoadFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// frames_program.s linked with its code at 0xF000 and .bss at 0x0200:
//   main  F000 (line 6 sets SP to 0x0A00), F00A call #outer, F00E done (line 9)
//   outer F010 (R4 = 7), F01A call #inner, F01E ret (line 16)
//   inner F020, F02A nop where the tests stop (line 22), F02C ret
//   counter 0x0200 (one word), table 0x0202 (four words)
constexpr uint32_t stopAddress = 0xF02A;

class SimulatorFrames : public SimulatorProgram {
protected:
    SimulatorFrames()
        : SimulatorProgram("frames_program.s", "frames")
    {
    }

    void SetUp() override
    {
        SimulatorProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        runToBreakpoint(simulator, debugger, 0xF000, stopAddress);
    }

    // The executable read through the debugger's own load file.
    std::unique_ptr<LoadFileInterface> makeLoadFile(ZelkModule*, bool) override
    {
        return std::make_unique<ZelkLoadFile>(Path(path.c_str()));
    }

    DebugValue value(int frame, const char* expression)
    {
        DebugValue result;
        try {
            EXPECT_TRUE(debugger.evaluateValue(DebugContext { debugger.frame(frame), QString(), 0 },
                QString::fromLatin1(expression), result))
                << expression;
        } catch (const ParserException& e) {
            ADD_FAILURE() << expression << ": " << e.message.toStdString();
        }
        return result;
    }
};

TEST_F(SimulatorFrames, EachFrameHasItsOwnPositionAndRegisters)
{
    // inner's caller is rebuilt from the return address on the stack; how far the walk
    // goes beyond it is the unwinder's business.
    ASSERT_GE(debugger.frameCount(), 2);
    EXPECT_EQ(debugger.frame(-1), nullptr);
    EXPECT_EQ(debugger.frame(debugger.frameCount()), nullptr);
    EXPECT_TRUE(debugger.frame(0)->targetOwned);
    EXPECT_FALSE(debugger.frame(1)->targetOwned);

    const struct {
        int frame;
        uint32_t pc;
        uint32_t sp;
        const char* function;
        int line;
    } cases[] = {
        { 0, stopAddress, 0x09FC, "inner", 22 },
        { 1, 0xF01E, 0x09FE, "outer", 16 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(c.frame, "@PC").toUnsigned(), c.pc) << "frame " << c.frame;
        EXPECT_EQ(value(c.frame, "@SP").toUnsigned(), c.sp) << "frame " << c.frame;
        // What the caller left in the registers the frames do not save.
        EXPECT_EQ(value(c.frame, "@R4").toUnsigned(), 7u) << "frame " << c.frame;

        Mode mode = SymbolicDebuggerInterface::sourceMode;
        QString file;
        QString function;
        int line = 0;
        uint32_t address = 0;
        ASSERT_TRUE(debugger.locateFrame(
            mode, debugger.frame(c.frame), nullptr, file, function, line, address))
            << "frame " << c.frame;
        EXPECT_EQ(address, c.pc);
        EXPECT_TRUE(file.endsWith("frames_program.s")) << file.toStdString();
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(line, c.line) << "frame " << c.frame;
    }
    Mode mode = SymbolicDebuggerInterface::sourceMode;
    QString file;
    QString function;
    int line = 0;
    uint32_t address = 0;
    EXPECT_FALSE(debugger.locateFrame(mode, nullptr, nullptr, file, function, line, address));

    EXPECT_EQ(debugger.registerNames(),
        QStringList({ "PC", "SP", "SR", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11",
            "R12", "R13", "R14", "R15" }));
}

TEST_F(SimulatorFrames, OnlyTheLiveFramesRegistersCanBeAssigned)
{
    const DebugContext caller { debugger.frame(1), QString(), 0 };
    for (const char* assignment : { "@R5", "@PC" }) {
        try {
            debugger.setExpressionValue(caller, assignment, DebugValue::makeUnsigned(1, 2));
            ADD_FAILURE() << assignment << " was changed in a caller's frame";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "cannot change the register value in this context");
        }
    }
    DebugValue result;
    EXPECT_THROW(debugger.evaluateValue(caller, "@R5 = 3", result), HException);
    EXPECT_EQ(live().value(5), 0x5555u);
    EXPECT_EQ(live().pc(), stopAddress);

    const DebugContext innermost { debugger.frame(0), QString(), 0 };
    debugger.setExpressionValue(innermost, "@R5", DebugValue::makeUnsigned(0x77, 2));
    EXPECT_EQ(live().value(5), 0x77u);
    ASSERT_TRUE(debugger.evaluateValue(innermost, "@R6 = @R5 + 1", result));
    EXPECT_EQ(result.toUnsigned(), 0x78u);
    EXPECT_EQ(live().value(6), 0x78u);
}

TEST_F(SimulatorFrames, GlobalsTheProgramWroteAreReadListedAndWritten)
{
    EXPECT_EQ(value(0, "counter[0]").toUnsigned(), 0x1234u);
    EXPECT_EQ(value(0, "table[0]").toUnsigned(), 0x0011u);
    EXPECT_EQ(value(0, "table[1]").toUnsigned(), 0x0022u);
    // Seen from the caller's frame alike: globals do not depend on the frame.
    EXPECT_EQ(value(1, "table[1]").toUnsigned(), 0x0022u);

    RecordingBuilder rows;
    ASSERT_TRUE(debugger.evaluate(
        DebugContext { debugger.frame(0), QString(), 0 }, nullptr, "table", &rows));
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0].kind, RecordingBuilder::arrayRow);
    EXPECT_EQ(rows.rows[0].name, "table");
    TargetMemoryInterface& data = *simulator.dataMemoryInterface();
    for (int i = 0; i < 4; ++i) {
        const RecordingBuilder::Row& row = rows.rows[size_t(i + 1)];
        EXPECT_EQ(row.depth, 1);
        EXPECT_EQ(row.expression, QStringLiteral("(table)[%1]").arg(i));
        EXPECT_EQ(row.value.toUnsigned(), data.readUint16(0x0202 + 2 * i)) << i;
    }

    RecordingBuilder globals;
    debugger.listGlobals(debugger.frame(0), &globals);
    EXPECT_EQ(globals.namesAt(0), QStringList({ "counter", "table" }));

    const uint16_t before = data.readUint16(0x0206);
    debugger.setExpressionValue(DebugContext { debugger.frame(0), QString(), 0 }, "table[3]",
        DebugValue::makeUnsigned(0xBEEF, 2));
    EXPECT_EQ(data.readUint16(0x0208), 0xBEEF);
    EXPECT_EQ(value(0, "table[3]").toUnsigned(), 0xBEEFu);
    EXPECT_EQ(data.readUint16(0x0206), before);
}

// The simulator's data memory: peripherals 0x0000-0x01FF and RAM 0x0200-0x09FF, then
// information and main memory from 0x1000.
TEST_F(SimulatorFrames, MemoryOutsideTheMapIsAnErrorThatNamesTheAddress)
{
    const DebugContext here { debugger.frame(0), QString(), 0 };
    TargetMemoryInterface& data = *simulator.dataMemoryInterface();
    // The top of the stack: inner's return address at 0x09FC, outer's at 0x09FE.
    const uint32_t stackTop = data.readUint32(0x09FC);
    const struct {
        const char* expression;
        const char* address;
    } cases[] = {
        { "*(int*)0x0A00", "0x0a00" },
        { "*(int*)0x09FF", "0x09ff" }, // the word's second byte lies past the RAM
        { "*(long*)0x0FFE", "0x0ffe" },
        { "table[0x500]", "0x0c02" },
        { "((char*)0x0A10)[0]", "0x0a10" },
    };
    for (const auto& c : cases) {
        DebugValue result;
        std::string error = "(nothing thrown)";
        try {
            debugger.evaluateValue(here, c.expression, result);
        } catch (const ParserException& e) {
            error = e.message.toStdString();
        }
        EXPECT_NE(error.find(c.address), std::string::npos) << c.expression << ": " << error;
        EXPECT_NE(error.find("read"), std::string::npos) << c.expression << ": " << error;

        error = "(nothing thrown)";
        try {
            debugger.setExpressionValue(here, c.expression, DebugValue::makeUnsigned(5, 2));
        } catch (const ParserException& e) {
            error = e.message.toStdString();
        }
        EXPECT_NE(error.find(c.address), std::string::npos) << c.expression << ": " << error;
    }

    // Inside the map, up to its last byte.
    EXPECT_EQ(value(0, "*(int*)0x0200").toUnsigned(), 0x1234u);
    EXPECT_EQ(value(0, "*(char*)0x09FF").toUnsigned(), data.readUint8(0x09FF));

    // The hooks themselves, for each memory: the write is refused before a byte changes.
    const struct {
        const char* what;
        void (ZelkDebugger::*read)(uint32_t, uint32_t, uint8_t*);
        void (ZelkDebugger::*write)(uint32_t, uint32_t, const uint8_t*);
        uint32_t address;
        uint32_t count;
        const char* error;
    } hooks[] = {
        { "data", &ZelkDebugger::readDataMemory, &ZelkDebugger::writeDataMemory, 0x09FE, 4,
            "4 bytes of data memory at 0x09fe" },
        { "program", &ZelkDebugger::readProgramMemory, &ZelkDebugger::writeProgramMemory, 0x0FFF, 2,
            "2 bytes of program memory at 0x0fff" },
        { "EEPROM", &ZelkDebugger::readEepromMemory, &ZelkDebugger::writeEepromMemory, 0x1000, 2,
            "2 bytes of EEPROM memory at 0x1000: the target has no such memory" },
        { "space 0", &ZelkDebugger::readSpace0Memory, &ZelkDebugger::writeSpace0Memory, 0x0200, 1,
            "1 byte of space 0 memory at 0x0200: the target has no such memory" },
    };
    for (const auto& h : hooks) {
        uint8_t buffer[4] = { 0xA5, 0xA5, 0xA5, 0xA5 };
        for (bool write : { false, true }) {
            std::string error = "(nothing thrown)";
            try {
                if (write)
                    (debugger.*h.write)(h.address, h.count, buffer);
                else
                    (debugger.*h.read)(h.address, h.count, buffer);
            } catch (const ParserException& e) {
                error = e.message.toStdString();
            }
            EXPECT_EQ(error, std::string(write ? "cannot write " : "cannot read ") + h.error)
                << h.what;
        }
        EXPECT_EQ(buffer[0], 0xA5) << h.what;
        // Nothing at all is asked of no bytes.
        EXPECT_NO_THROW((debugger.*h.read)(h.address, 0, buffer)) << h.what;
    }
    // Nothing was written next to the map's edge.
    EXPECT_EQ(data.readUint32(0x09FC), stackTop);
}

} // namespace
