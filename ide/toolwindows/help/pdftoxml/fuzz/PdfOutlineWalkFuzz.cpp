// Walks the outline of any bytes taken as a PDF: nothing may crash or hang, whatever the
// objects, streams and references hold.
#include "ide/toolwindows/help/pdftoxml/PdfOutline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)pdfOutlineFault(bytes);
    return 0;
}
