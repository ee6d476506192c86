#include "ide/widgets/Validators.h"

#include "core/NumberFormat.h"

namespace {

bool isHexText(const QString& text)
{
    for (const QChar c : text) {
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit && !c.isSpace())
            return false;
    }
    return true;
}

bool tooManyBytes(const QString& text, int maxBytes)
{
    if (maxBytes < 0)
        return false;
    const QByteArray bytes = text.toLatin1();
    return hexTextToBytes(bytes.constData(), nullptr, int(bytes.size())) > maxBytes;
}

int validBase(int base)
{
    return base < 2 || base > 36 ? 16 : base;
}

} // namespace

HexValidator::HexValidator(QObject* parent, int max)
    : QValidator(parent)
    , maxBytes(max)
{
}

QValidator::State HexValidator::validate(QString& text, int& position) const
{
    text = text.toUpper();
    if (text.isEmpty() && position == 0)
        return Intermediate;
    if (!isHexText(text) || tooManyBytes(text, maxBytes))
        return Invalid;
    return Acceptable;
}

void HexValidator::fixup(QString& text) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool space = text[i] == QLatin1Char(' ');
        if (i % 3 == 2) {
            if (!space)
                text.insert(i, QLatin1Char(' '));
        } else if (space) {
            text.remove(i, 1);
            --i;
        }
    }
    if (text.size() % 3 == 1)
        text.insert(text.size() - 1, QLatin1Char('0'));
}

AIDValidator::AIDValidator(QObject* parent)
    : HexValidator(parent, 16)
{
}

PrefixedHexValidator::PrefixedHexValidator(QObject* parent, int max)
    : QValidator(parent)
    , maxBytes(max)
{
}

QValidator::State PrefixedHexValidator::validate(QString& text, int& position) const
{
    text = text.toUpper();
    if (text.isEmpty() && position == 0)
        return Intermediate;
    const qsizetype xs = text.count(QLatin1Char('X'));
    if (xs > 1)
        return Invalid;
    if (xs == 0)
        return isHexText(text) && !tooManyBytes(text, maxBytes) ? Acceptable : Invalid;
    if (!text.startsWith(QLatin1String("0X")))
        return Intermediate;
    const QString digits = text.mid(2);
    text = QStringLiteral("0x") + digits;
    return isHexText(digits) && !tooManyBytes(digits, maxBytes) ? Acceptable : Invalid;
}

void PrefixedHexValidator::fixup(QString& text) const
{
    text = text.toUpper();
    if (!text.contains(QLatin1Char('X'))) {
        text.prepend(QLatin1String("0x"));
        return;
    }
    text.remove(QLatin1Char('X'));
    if (text.startsWith(QLatin1Char('0')))
        text.insert(1, QLatin1Char('x'));
    else
        text.prepend(QLatin1String("0x"));
}

FileNameValidator::FileNameValidator(QObject* parent, const char* name)
    : QValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QValidator::State FileNameValidator::validate(QString& text, int&) const
{
    if (text.trimmed().isEmpty())
        return Intermediate;
    for (const QChar c : text) {
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('_') && c != QLatin1Char(' '))
            return Invalid;
    }
    return Acceptable;
}

BaseValidator::BaseValidator(QObject* parent, const char* name, int base)
    : QIntValidator(parent)
    , numberBase(validBase(base))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QValidator::State BaseValidator::validate(QString& text, int&) const
{
    if (text.isEmpty())
        return Intermediate;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, numberBase);
    if (!ok)
        return Invalid;
    if (value < bottom() || value > top())
        return Intermediate;
    return Acceptable;
}

SpinBox::SpinBox(int minimum, int maximum, int step, QWidget* parent, const char* name, int base)
    : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The edit asks validate() from the first change of the range on.
    baseValidator = new BaseValidator(this, nullptr, numberBase);
    setRange(minimum, maximum);
    setSingleStep(step);
    setBase(base);
}

void SpinBox::setBase(int base)
{
    numberBase = validBase(base);
    delete baseValidator;
    baseValidator = new BaseValidator(this, nullptr, numberBase);
    // The spin box reads typed text in this base too, when it steps from it.
    setDisplayIntegerBase(numberBase);
    setPrefix(numberBase == 16 ? QStringLiteral("0x") : QString());
}

QString SpinBox::textFromValue(int value) const
{
    return QString::number(value, numberBase);
}

QString SpinBox::cleanOf(const QString& text) const
{
    QString clean = text;
    if (!prefix().isEmpty() && clean.startsWith(prefix()))
        clean.remove(0, prefix().size());
    if (!suffix().isEmpty() && clean.endsWith(suffix()))
        clean.chop(suffix().size());
    return clean.trimmed();
}

int SpinBox::valueFromText(const QString& text) const
{
    return cleanOf(text).toInt(nullptr, numberBase);
}

QValidator::State SpinBox::validate(QString& text, int& position) const
{
    QString clean = cleanOf(text);
    return baseValidator->validate(clean, position);
}

AIDValidator* aidValidator()
{
    static auto* shared = new AIDValidator;
    return shared;
}

HexValidator* hexValidator()
{
    static auto* shared = new HexValidator;
    return shared;
}

PrefixedHexValidator* prefixedHexValidator()
{
    static auto* shared = new PrefixedHexValidator;
    return shared;
}
