// Feeds arbitrary bytes to the XML preprocessor as a file that may include itself
// (under its own name) and a second copy of itself.
#include "core/XmlPP.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void ignoreMessage(QtMsgType, const QMessageLogContext&, const QString&) { }

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool quiet = (qInstallMessageHandler(ignoreMessage), true);
    (void)quiet;
    if (!dir.isValid())
        return 0;
    const QString top = dir.filePath(QStringLiteral("fuzz.xml"));
    writeFile(top, data, size);
    writeFile(dir.filePath(QStringLiteral("copy.xml")), data, size);
    XmlPP pp;
    QString message;
    int line = 0;
    int column = 0;
    if (pp.load(top, QStringLiteral("a=1;b=$(a);c=fuzz.xml"), true, &message, &line, &column))
        (void)pp.document().toString();
    return 0;
}
