/*
 * Turns debug values into the text that variable views and data tips show. A display radix code
 * picks the conversion: formatValue first resolves the default code through defaultDisplayRadix
 * and then calls the value's own toString. An extended tip runs formatValue once per switched-on
 * entry of tipFormats and makes a table row of each result. Settings are read again at each call,
 * so a changed setting shows in the next text.
 */
#include "ide/debugwindows/VariableValueText.h"

#include "core/EnvironmentSettings.h"
#include "debugger/DebugValue.h"
#include "ide/shell/VindleWindow.h"

#include <QApplication>
#include <QPalette>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

QByteArray floatingPointFormat()
{
    EnvironmentSettings* s = settings();
    if (s && s->debuggerFloatingPointFormat) {
        const QByteArray text = s->debuggerFloatingPointFormat->stringValue().toLatin1();
        if (!text.isEmpty())
            return text;
    }
    return QByteArrayLiteral("%g");
}

// A format's index in extendedDataTipFormats is also its index in the settings' extendedDataTips,
// so the two must keep the same order. An unknown name gives null, which tipShown reads as
// switched off.
EnvironmentPropertyValue* tipSetting(const char* name)
{
    EnvironmentSettings* s = settings();
    if (!s)
        return nullptr;
    for (int i = 0; i < extendedDataTipFormatCount; ++i)
        if (qstrcmp(extendedDataTipFormats[i].name, name) == 0)
            return s->extendedDataTips[i];
    return nullptr;
}

bool tipShown(const char* name)
{
    EnvironmentPropertyValue* v = tipSetting(name);
    return v && v->toBool();
}

struct TipFormat {
    const char* setting;
    const char* label;
    int radix;
};

// The order in which the tip lists the formats.
constexpr TipFormat tipFormats[] = {
    { "Decimal", "decimal", decimalRadix },
    { "Hexadecimal", "hexadecimal", hexadecimalRadix },
    { "Binary", "binary", binaryRadix },
    { "Octal", "octal", octalRadix },
    { "ASCII", "ASCII", characterRadix },
    { "Unsigned Decimal", "unsigned", unsignedRadix },
};

QString darkColourName()
{
    const QPalette palette
        = VindleWindow::instance() ? VindleWindow::instance()->palette() : QApplication::palette();
    return palette.color(QPalette::Dark).name();
}

} // namespace

int defaultDisplayRadix()
{
    EnvironmentSettings* s = settings();
    const QString mode = s && s->debuggerDefaultDisplayMode
        ? s->debuggerDefaultDisplayMode->stringValue()
        : QStringLiteral("Hexadecimal");
    if (mode == QLatin1String("Hexadecimal"))
        return hexadecimalRadix;
    if (mode == QLatin1String("Decimal"))
        return decimalRadix;
    if (mode == QLatin1String("Binary"))
        return binaryRadix;
    if (mode == QLatin1String("Unsigned Decimal"))
        return unsignedRadix;
    if (mode == QLatin1String("ASCII"))
        return characterRadix;
    // Any name not matched above ends here too; missing settings do not, as they count as
    // Hexadecimal.
    return octalRadix;
}

QString formatValue(const DebugValue& value, int radix)
{
    if (radix == defaultRadixCode)
        radix = value.kind() == DebugValue::floatingKind ? decimalRadix : defaultDisplayRadix();
    // The codes 11 and 1 are markers and not number bases, so both must be caught before the last
    // return passes the radix on as a base.
    if (radix == unsignedRadix)
        return value.toString(10, true);
    // Held in a local so that the pointer from constData stays valid during the toString calls.
    const QByteArray format = floatingPointFormat();
    if (radix == characterRadix)
        return value.toString(10, false, true, format.constData());
    return value.toString(radix, false, false, format.constData());
}

QString extendedTipRows(const DebugValue& value)
{
    const uint32_t kind = value.kind();
    if (kind != DebugValue::signedKind && kind != DebugValue::unsignedKind
        && kind != DebugValue::floatingKind)
        return value.toString(10);
    const QString pattern = QStringLiteral(
        "<tr><td align=\"right\" width=\"50%\"><b>%1</b>&nbsp;</td width=\"50%\"><td><font "
        "color=\"%3\">&nbsp;%2</font></td></tr>");
    const QString dark = darkColourName();
    QString rows;
    for (const TipFormat& f : tipFormats) {
        if (!tipShown(f.setting))
            continue;
        // The three texts go in with one arg call, so a "%2" inside a value's text is not taken
        // for a placeholder.
        rows += pattern.arg(formatValue(value, f.radix), QString::fromLatin1(f.label), dark);
    }
    return rows;
}

bool extendedTipsEnabled()
{
    for (const TipFormat& f : tipFormats)
        if (tipShown(f.setting))
            return true;
    return false;
}
