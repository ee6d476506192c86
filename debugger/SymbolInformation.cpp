#include "debugger/SymbolInformation.h"

#include "core/TextUtils.h"

namespace {

QString hex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

SymbolInformation::SymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size,
    const QString& typeName, const QString& sectionName, const QString& fileName, int line,
    int isLocal)
    : address_(address)
    , size_(size)
    , endAddress_(address + size - 1)
    , line_(line)
    , kind_(kind)
    , isLocal_(isLocal)
    , fileName_(fileName)
    , name_(name)
    , typeName_(typeName)
    , sectionName_(sectionName)
{
}

QString SymbolInformation::valueText() const
{
    return hex(address(), 8);
}

QString SymbolInformation::sizeText() const
{
    return size() == 0 ? QString() : formatNumber(size());
}

QString SymbolInformation::addressText() const
{
    return hex(address(), 4);
}

QString SymbolInformation::endAddressText() const
{
    return size() == 0 ? QString() : hex(endAddress(), 4);
}

QString SymbolInformation::rangeText() const
{
    if (kind() == NoSection)
        return QString();
    if (size() == 0)
        return kind() == Section ? QString() : addressText();
    return addressText() + u'-' + endAddressText();
}
