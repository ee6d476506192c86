#pragma once

#include "script/ESValue.h"

#include <string>

// A thrown script value; scripts can catch it.
class ESException {
public:
    explicit ESException(const ESValue& v)
        : value(v)
    {
    }
    ESValue value;
};

// An internal engine error that no script can catch (a corrupt value, an exhausted
// virtual machine stack, a compiler limit). It reaches the host that ran the script.
class ESFatalError {
public:
    explicit ESFatalError(const std::string& text)
        : message(text)
    {
    }
    std::string message;
};

enum ESCompletionType : uint32_t {
    ESCompletionNormal = 0,
    ESCompletionThrow = 4,
};

struct ESCompletion {
    uint32_t type = ESCompletionNormal;
    ESValue value;
    QString target;
};
