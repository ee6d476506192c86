#include "ide/editors/binary/BinaryEditSearchText.h"

BinaryEditSearchRequest parseBinaryEditSearch(const QString& input, bool hexMode)
{
    BinaryEditSearchRequest request;
    if (!hexMode) {
        if (input.isEmpty())
            return request;
        if (input.size() == 1) {
            request.kind = BinaryEditSearchRequest::Byte;
            const char16_t code = input.front().unicode();
            request.value = code > 0xFF ? 0 : code;
        } else {
            request.kind = BinaryEditSearchRequest::Sequence;
            request.sequence = input;
        }
        return request;
    }
    QString digits = input;
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return request;
    auto readPair = [](QStringView pair, unsigned int& value) {
        for (const QChar c : pair) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return false;
        }
        bool ok = false;
        value = pair.toUInt(&ok, 16);
        return ok;
    };
    if (digits.size() <= 2) {
        if (readPair(digits, request.value))
            request.kind = BinaryEditSearchRequest::Byte;
        else
            request.kind = BinaryEditSearchRequest::InvalidArgument;
        return request;
    }
    if (digits.size() % 2 != 0) {
        request.kind = BinaryEditSearchRequest::OddLength;
        return request;
    }
    QString sequence;
    sequence.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        unsigned int value = 0;
        if (!readPair(QStringView(digits).mid(i, 2), value)) {
            request.kind = BinaryEditSearchRequest::InvalidArgument;
            return request;
        }
        sequence += QChar(char16_t(value));
    }
    request.kind = BinaryEditSearchRequest::Sequence;
    request.sequence = sequence;
    return request;
}
