// The find dialog's input, hex and text, and the byte-sequence search it leads to over the
// same bytes: no input may crash or loop.

#include "ide/editors/binary/BinaryEditSearchText.h"
#include "ide/editors/binary/FileBinaryEdit.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool hex : { true, false }) {
        const BinaryEditSearchRequest request = parseBinaryEditSearch(text, hex);
        if (request.kind == BinaryEditSearchRequest::Byte && request.value > 0xFF)
            __builtin_trap();
        if (request.kind == BinaryEditSearchRequest::Sequence && request.sequence.isEmpty())
            __builtin_trap();
    }
    FileBinaryEdit store { Path() };
    store.setData(
        std::make_shared<QByteArray>(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (int value = 0; value < 256; value += 37) {
        int total = 0;
        for (int at = store.find(value, 0); at >= 0; at = store.find(value, std::uint32_t(at) + 1))
            ++total;
        if (total != store.count(value))
            __builtin_trap();
    }
    return 0;
}
