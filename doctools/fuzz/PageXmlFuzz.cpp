// Reads a template and a page (the input split at its first zero byte), pours the page into
// the template and writes the result: nothing may crash, and what is written is ASCII.
#include "core/HException.h"
#include "doctools/PageTemplate.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    const QString templateFile = dir.filePath(QStringLiteral("template.htm"));
    const QString pageFile = dir.filePath(QStringLiteral("page.htm"));
    writeFile(templateFile, split < 0 ? QByteArray() : input.left(split));
    writeFile(pageFile, split < 0 ? input : input.mid(split + 1));
    PageTemplate page(QDate(2024, 2, 29));
    try {
        page.loadPage(pageFile);
    } catch (const HException&) {
        return 0;
    }
    try {
        page.loadTemplate(templateFile);
        page.apply();
    } catch (const HException&) {
    }
    for (const char c : htmlFileBytes(page.document())) {
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort();
    }
    return 0;
}
