#pragma once

#include <QString>

// What the find dialog's input asks for: nothing, one byte value, a sequence of bytes (one
// character per byte), or an input that is refused with a warning.
struct BinaryEditSearchRequest {
    enum Kind { Nothing, Byte, Sequence, InvalidArgument, OddLength };
    Kind kind = Nothing;
    unsigned int value = 0;
    QString sequence;
};

// Text mode: the characters themselves; hex mode: hexadecimal digits, two per byte, blanks
// ignored.
BinaryEditSearchRequest parseBinaryEditSearch(const QString& input, bool hexMode);
