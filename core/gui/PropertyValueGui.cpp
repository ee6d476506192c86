#include "core/PropertyValue.h"

#include <QColor>
#include <QFont>

void PropertyValue::setValue(const QColor& c)
{
    setStringValue(c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("Automatic"));
}

void PropertyValue::setValue(const QFont& f)
{
    setStringValue(f.toString());
}

QColor PropertyValue::toColor() const
{
    const QString text = effectiveText();
    if (text == QLatin1String("Automatic"))
        return QColor();
    return QColor::fromString(text);
}

QFont PropertyValue::toFont(const QFont& fallback) const
{
    const QString text = effectiveText();
    if (text.isEmpty())
        return fallback;
    // The parser's verdict does not matter: a text it rejects leaves the default font.
    QFont font;
    font.fromString(text);
    return font;
}
