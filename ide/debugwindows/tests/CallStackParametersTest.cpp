// The parameter text of a call-stack row under the three parameter settings, on a program
// written with the object model (a function with an int and a structure parameter) and
// stopped in it on the simulator.
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/DebuggerMainWindow.h"
#include "debugger/MSP430Debugger.h"
#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "objfmt/ZelkLoadFile.h"
#include "objfmt/tests/ExecutableFixture.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the text of a call-stack row from end to end: a small program is built as objects,
// written to a file, loaded again and stopped on the simulator before the window is filled. The
// class here acts as the debugger's main window instance, so code asking it for the target gets
// the simulator. The fixture sets up settings, program, debugger, registers and memory in that
// order, because the debugger reads its context from the target last. The test then switches the
// settings and reads the same row again.
class SimulatorWindow : public DebuggerMainWindow {
public:
    explicit SimulatorWindow(TargetInterface* target)
        : connected(target)
    {
        setInstance(this);
    }
    ~SimulatorWindow() override { setInstance(nullptr); }
    TargetInterface* targetInterface() override { return connected; }
    // Not owned: the caller keeps the target alive for as long as this window is the instance.
    TargetInterface* connected;
};

// f(int count in R12, struct Pair pair at SP+2), F000-F010, line 10 of src/f.c; struct Pair
// holds an int and a nested struct Inner. Stopped at F002 with count 5.
class CallStackParameters : public ExecutableFixture {
protected:
    CallStackParameters()
    {
        // Empties the settings directory so that values saved by an earlier run cannot change the
        // defaults. The variable must name a directory that belongs to the test run, as everything
        // in it is deleted.
        QDir home(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        home.removeRecursively();
        home.mkpath(QStringLiteral("."));
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral(ORV_BUILD_DIR));
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        buildProgram();
        const Path program = write();
        {
            // The loaded module is kept by the object-format cache for the life of the
            // process, so it must not be made in this fixture's pool, which goes with the
            // test.
            const CurrentPoolScope callerPool(previous);
            loadFile = std::make_unique<ZelkLoadFile>(program);
        }
        simulator.connect();
        debugger.programLoaded(Path(dir.path() + "/program.hzx"), loadFile.get());
        previousDebugger = theDebugger;
        theDebugger = &debugger;
        // The stack pointer is 0x0900, so pair at SP+2 begins at 0x0902.
        simulator.registerInterface()->setValue(1, 0x0900);
        simulator.registerInterface()->setValue(12, 5);
        // Each word holds the low byte of its own address: 0x0902 gets 2 and 0x0904 gets 4. The
        // four bytes of pair are therefore readable, with 2 in its int and 4 in the nested
        // structure.
        for (uint32_t a = 0x0902; a < 0x0910; a += 2)
            simulator.dataMemoryInterface()->writeUint16(a, uint16_t(a & 0xFF));
        simulator.registerInterface()->setPC(0xF002);
        // Comes last, since it takes up the registers and memory as they are at this point.
        debugger.setContextFromTarget();
    }
    // Runs before the members are destroyed, so the global never points to a debugger that is
    // gone.
    ~CallStackParameters() override { theDebugger = previousDebugger; }

    void buildProgram()
    {
        // Named as a compiler names its types.
        auto* int2 = new ZelkSimpleType(typeTagInt, 2);
        int2->objectName = in("int");
        auto* inner = new ZelkStrucType(in("struct Inner"));
        inner->size = 2;
        auto* innerField = new ZelkDynamicField(in("v"), int2);
        innerField->bitWidth = 16;
        inner->addField(innerField);
        auto* pair = new ZelkStrucType(in("struct Pair"));
        pair->size = 4;
        auto* first = new ZelkDynamicField(in("a"), int2);
        first->bitWidth = 16;
        pair->addField(first);
        auto* nested = new ZelkDynamicField(in("in"), inner);
        // Field positions are in bits while type sizes are in bytes: the nested structure starts
        // after the 16 bits of a, and 2 + 2 bytes make the size of 4.
        nested->bitOffset = 16;
        nested->bitWidth = 16;
        pair->addField(nested);

        ZelkSection* code = section("CODE", codeSection);
        ZelkMarker* begin = label(code, 0xF000);
        locus(code, "src/f.c", 10);
        bytes(code, 0xF000, std::vector<uint8_t>(16, 0x03));
        // One past the last byte: the 16 bytes fill F000 to F00F.
        ZelkMarker* end = label(code, 0xF010);

        // Starts without parameters. They need the scope, the scope needs f, and f needs this
        // type, so they are added at the end.
        auto* type = new ZelkFunctionType;
        ZelkSymbol* f = symbol("f", new ZelkMarkerExpr(begin), type, module);
        module->addSymbol(f);
        module->addPublic(f);
        auto* scope = new ZelkScope(module, new ZelkMarkerExpr(begin), new ZelkMarkerExpr(end));
        scope->scopeKind = scopeKindFunction;
        scope->functionSymbol = f;
        ZelkSymbol* count = symbol("count", new ZelkRegisterExpr(12), int2, scope);
        module->addSymbol(count);
        ZelkSymbol* pairSymbol = symbol(
            "pair", makeBinaryExpr(opRange, new ZelkRegisterExpr(1), newConstExpr(2)), pair, scope);
        module->addSymbol(pairSymbol);
        // The order of these two calls is the order in which the row lists the parameters.
        type->addParamIn(count);
        type->addParamIn(pairSymbol);
    }

    void set(const char* key, const QString& value)
    {
        // Searches all settings by full name. An unknown name fails the test, as a renamed setting
        // would otherwise leave the default in force unnoticed.
        for (PropertyValue* entry : *settings->values())
            if (entry->propertyClass() && entry->propertyClass()->name() == QLatin1String(key)) {
                entry->setStringValue(value);
                return;
            }
        ADD_FAILURE() << "no setting " << key;
    }
    void set(const char* key, bool on)
    {
        set(key, on ? QStringLiteral("Yes") : QStringLiteral("No"));
    }

    std::unique_ptr<EnvironmentSettings> settings;
    MSP430Monitor simulator;
    // Declared after the simulator and so destroyed before it, which clears the instance while its
    // target still exists.
    SimulatorWindow window { &simulator };
    MSP430Debugger debugger;
    std::unique_ptr<ZelkLoadFile> loadFile;
    SymbolicDebuggerInterface* previousDebugger = nullptr;
};

TEST_F(CallStackParameters, TheSettingsChooseTypesNamesAndValues)
{
    set("Environment/Debugger/Default Variable Display Mode", QStringLiteral("Decimal"));
    CallWindow calls;
    calls.fill();
    ASSERT_GE(calls.frameList()->topLevelItemCount(), 1);
    // The list runs from the outermost frame to the innermost, so f is the last row.
    QTreeWidgetItem* innermost
        = calls.frameList()->topLevelItem(calls.frameList()->topLevelItemCount() - 1);
    // A structure's value is shortened to {...}, and with all three settings off the brackets stay
    // but are empty.
    const struct {
        bool types;
        bool names;
        bool values;
        const char* text;
    } cases[] = {
        { true, true, true, "f(int count=5, struct Pair pair={...})" },
        { false, true, true, "f(count=5, pair={...})" },
        { false, false, true, "f(5, {...})" },
        { false, false, false, "f()" },
        { true, false, false, "f(int, struct Pair)" },
    };
    for (const auto& c : cases) {
        set("Environment/Call Stack/Show Parameter Types", c.types);
        set("Environment/Call Stack/Show Parameter Names", c.names);
        set("Environment/Call Stack/Show Parameter Values", c.values);
        // The row works its text out anew on each repaint: no refill.
        EXPECT_EQ(innermost->text(0).toStdString(), c.text);
    }
    // The directory of src/f.c is dropped, and the address is in lowercase hexadecimal without a
    // prefix.
    EXPECT_EQ(innermost->text(1), "f.c");
    EXPECT_EQ(innermost->text(2), "10");
    EXPECT_EQ(innermost->text(3), "f002");
}

} // namespace
