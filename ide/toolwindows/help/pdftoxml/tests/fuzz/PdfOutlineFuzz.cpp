// Reads any bytes as a PDF and writes its outline: an unreadable file gives nothing, a
// readable one well-formed XML.
#include "ide/toolwindows/help/pdftoxml/PdfOutline.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pdf_outline";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const std::optional<QByteArray> xml = pdfOutlineXml(file.fileName());
    QDomDocument document;
    if (xml && !document.setContent(*xml))
        std::abort();
    return 0;
}
