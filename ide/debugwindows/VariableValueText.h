#pragma once

#include <QString>

class DebugValue;

// The display radix codes of the variable views and data tips.
enum DisplayRadix {
    defaultRadixCode = -1,
    characterRadix = 1,
    binaryRadix = 2,
    octalRadix = 8,
    decimalRadix = 10,
    unsignedRadix = 11,
    hexadecimalRadix = 16,
};

// The radix that the setting "Environment/Debugger/Default Variable Display Mode" names.
int defaultDisplayRadix();
// The text of a value in a radix code; -1 follows the default, except that floating-point
// values stay decimal.
QString formatValue(const DebugValue& value, int radix);
// The table rows of an extended data tip, one per format that the user switched on.
QString extendedTipRows(const DebugValue& value);
bool extendedTipsEnabled();
