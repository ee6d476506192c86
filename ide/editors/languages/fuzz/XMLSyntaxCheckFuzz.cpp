#include "ide/editors/languages/CodeSyntaxXMLChecker.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Any document text gets an answer, and an error's place lies inside the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CodeSyntaxXMLChecker checker;
    QString message;
    int line = 0;
    int column = 0;
    if (!checker.check(text, message, line, column, 0)) {
        if (message.isEmpty() || line < 1 || column < 1)
            __builtin_trap();
    }
    return 0;
}
