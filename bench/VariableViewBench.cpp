// A debug stop as the variable views see it: a register group of 100 registers and the CPU
// registers, an expanded 256-element array among the locals and 20 watches, all delivered
// again with new values and the changed rows marked, and a memory window of 4096 bytes
// dumped again as the debugger hands them over; from the first delivery to the last row
// updated and painted.

#include "debugger/DebugValue.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/VariableView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// The register window's view: the CPU group and a memory-map group.
class RegisterView : public VariableView {
public:
    RegisterView()
        : VariableView(nullptr, 16)
    {
    }
    void update(FrameContext*) override
    {
        beginGroup(QStringLiteral("CPU"), true);
        for (int r = 0; r < 16; ++r)
            addValue(QStringLiteral("R%1").arg(r), QStringLiteral("@R%1").arg(r),
                DebugValue::makeUnsigned(uint16_t(r * stop), 2), QString(), nullptr);
        beginGroup(QStringLiteral("Peripherals"), true);
        for (int r = 0; r < 100; ++r)
            addValue(QStringLiteral("P%1").arg(r), QStringLiteral("P%1").arg(r),
                DebugValue::makeUnsigned(uint16_t(r + stop), 2), QString(), nullptr);
        endUpdate();
    }
    int stop = 0;
};

// The locals with an expanded array, and the watches.
class LocalsView : public VariableView {
public:
    LocalsView()
        : VariableView(nullptr, -1)
    {
    }
    void update(FrameContext*) override
    {
        markAllStale();
        int count = 256;
        arrayDisplay(QStringLiteral("buf"), QStringLiteral("int[256]"), &count);
        Parent previous = beginArray(QStringLiteral("buf"), QStringLiteral("buf"),
            DebugValue::makeUnsigned(0, 2), QStringLiteral("int[256]"), nullptr, 512);
        for (int i = 0; i < 256; ++i)
            addValue(QStringLiteral("[%1]").arg(i), QStringLiteral("(buf)[%1]").arg(i),
                DebugValue::makeSigned(i * stop, 2), QStringLiteral("int"), nullptr);
        endArray(previous);
        for (int w = 0; w < 20; ++w)
            addValue(QStringLiteral("w%1").arg(w), QStringLiteral("w%1").arg(w),
                DebugValue::makeSigned(w - stop, 2), QStringLiteral("int"), nullptr);
        endUpdate();
    }
    int stop = 0;
};

// The memory window as the debugger's display read feeds it: a block of 4096 bytes, every
// fourth one changed since the last stop.
void dumpMemory(MemoryWindow& memory, int stop)
{
    constexpr uint32_t start = 0x200;
    constexpr uint32_t size = MemoryWindow::largeDisplaySize;
    memory.beginDump(start, 4, 1, size);
    for (uint32_t i = 0; i < size; ++i)
        memory.dumpValue(start + i, uint8_t(i + (i % 4 == 0 ? stop : 0)));
}

void debugStopRefresh(benchmark::State& state)
{
    RegisterView registers;
    LocalsView locals;
    MemoryWindow memory(nullptr, 1);
    memory.resize(600, 800);
    memory.show();
    dumpMemory(memory, 0);
    locals.setDisplayState(QStringLiteral("buf"), VariableView::arrayKind, 2, 256);
    for (VariableView* view :
        { static_cast<VariableView*>(&registers), static_cast<VariableView*>(&locals) }) {
        view->resize(400, 800);
        view->show();
        view->update(nullptr);
    }
    for (auto _ : state) {
        ++registers.stop;
        ++locals.stop;
        registers.update(nullptr);
        locals.update(nullptr);
        dumpMemory(memory, registers.stop);
        QApplication::processEvents();
    }
}
BENCHMARK(debugStopRefresh)->Unit(benchmark::kMillisecond);

// The memory window's part of a stop alone.
void memoryWindowStop(benchmark::State& state)
{
    MemoryWindow memory(nullptr, 1);
    memory.resize(600, 800);
    memory.show();
    dumpMemory(memory, 0);
    int stop = 0;
    for (auto _ : state) {
        dumpMemory(memory, ++stop);
        QApplication::processEvents();
    }
}
BENCHMARK(memoryWindowStop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
