// Reading a document's bytes: any bytes give lines, and the lines written back give the
// same bytes with every line end a line feed.
#include "ide/editors/code/DocumentFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DocumentText text = decodeDocument(bytes);
    if (text.lines.isEmpty())
        std::abort();
    QByteArray normalised = bytes;
    normalised.replace("\r\n", "\n").replace('\r', '\n');
    int bad = 0;
    if (encodeDocument(text.lines, text.encoding, &bad) != normalised || bad != -1)
        std::abort();
    return 0;
}
