#include "target/interfaces/MSP430Registers.h"

namespace {

const char* const registerNames[MSP430Registers::registerCount] = { "PC", "SP", "SR", "R3", "R4",
    "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15" };

} // namespace

QString MSP430Registers::name(int index) const
{
    if (index < 0 || index >= registerCount)
        return QString();
    return QString::fromLatin1(registerNames[index]);
}

int MSP430Registers::indexOfName(const QString& name) const
{
    const QString upper = name.toUpper();
    for (int i = 0; i < registerCount; ++i)
        if (upper == QLatin1String(registerNames[i]))
            return i;
    if (upper == QLatin1String("R0"))
        return 0;
    if (upper == QLatin1String("R1"))
        return 1;
    if (upper == QLatin1String("R2"))
        return 2;
    return -1;
}
