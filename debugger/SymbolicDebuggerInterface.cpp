#include "debugger/SymbolicDebuggerInterface.h"

#include <cstdio>

SymbolicDebuggerInterface::SymbolicDebuggerInterface(QObject* parent)
    : QObject(parent)
{
}

SymbolicDebuggerInterface::~SymbolicDebuggerInterface() = default;

QStringList SymbolicDebuggerInterface::disassemblyModeNames()
{
    return QStringList();
}

QString SymbolicDebuggerInterface::rangeToString(uint32_t low, uint32_t high, const QString& name)
{
    QString text = QString::asprintf("0x%x-0x%x", low, high);
    if (!name.isNull())
        text += QLatin1Char(' ') + name;
    return text;
}

QString SymbolicDebuggerInterface::stringToRange(const QString& text, uint32_t& low, uint32_t& high)
{
    unsigned a = 0;
    unsigned b = 0;
    const QByteArray bytes = text.toLatin1();
    const int read = std::sscanf(bytes.constData(), "0x%x-0x%x", &a, &b);
    if (read >= 1)
        low = a;
    if (read >= 2)
        high = b;
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QString();
    return text.mid(blank + 1);
}

bool SymbolicDebuggerInterface::isValidAddress(uint32_t)
{
    return true;
}

uint32_t SymbolicDebuggerInterface::decrementAddress(uint32_t address, uint32_t delta)
{
    return delta > address ? 0 : address - delta;
}

uint32_t SymbolicDebuggerInterface::incrementAddress(uint32_t address, uint32_t delta)
{
    return delta > 0xFFFFFFFFu - address ? 0xFFFFFFFFu : address + delta;
}

bool SymbolicDebuggerInterface::executionCountsSupported()
{
    return false;
}

void SymbolicDebuggerInterface::resetExecutionCounts() { }

void SymbolicDebuggerInterface::setExecutionCountsEnabled(bool) { }

bool SymbolicDebuggerInterface::executionCountsEnabled()
{
    return false;
}

void SymbolicDebuggerInterface::firstExecutionCount() { }

bool SymbolicDebuggerInterface::nextExecutionCount(
    debugMode&, void*, QString&, int&, uint32_t&, QString&, uint32_t&, uint32_t&)
{
    return false;
}

uint32_t SymbolicDebuggerInterface::traceSupported()
{
    return 0;
}

void SymbolicDebuggerInterface::resetTrace() { }

void SymbolicDebuggerInterface::setTraceEnabled(bool) { }

bool SymbolicDebuggerInterface::traceEnabled()
{
    return false;
}

void SymbolicDebuggerInterface::setTraceWrapOnFull(bool) { }

bool SymbolicDebuggerInterface::traceWrapOnFull()
{
    return false;
}

void SymbolicDebuggerInterface::setTraceKinds(uint32_t) { }

uint32_t SymbolicDebuggerInterface::traceKinds()
{
    return 0;
}

void SymbolicDebuggerInterface::firstTraceEntry() { }

bool SymbolicDebuggerInterface::nextTraceEntry(
    debugMode&, void*, QString&, int&, uint32_t&, QString&, uint32_t&, QString&)
{
    return false;
}

bool SymbolicDebuggerInterface::setNewContext(const QList<uint32_t>&)
{
    return false;
}

bool SymbolicDebuggerInterface::canControlInterrupts()
{
    return true;
}

void SymbolicDebuggerInterface::attach() { }

void SymbolicDebuggerInterface::targetCommRXReady() { }
