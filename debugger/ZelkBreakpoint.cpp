#include "debugger/ZelkBreakpoint.h"

QString ZelkBreakpoint::rangeText() const
{
    if (record.size < 2)
        return QString::asprintf("0x%x", record.address);
    return QString::asprintf("0x%x-0x%x", record.address, record.address + record.size - 1);
}

QString ZelkBreakpoint::addressText() const
{
    return QString::asprintf("0x%x", record.address);
}
