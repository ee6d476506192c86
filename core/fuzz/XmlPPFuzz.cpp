// Feeds arbitrary bytes to the XML preprocessor as a file that may include itself
// (under its own name) and a second copy of itself.
#include "core/XmlPP.h"
#include "core/fuzz/FuzzInput.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    silenceQtMessages();
    if (!dir.isValid())
        return 0;
    const QString top = dir.filePath(QStringLiteral("fuzz.xml"));
    writeFuzzFile(top, data, size);
    writeFuzzFile(dir.filePath(QStringLiteral("copy.xml")), data, size);
    XmlPP pp;
    QString message;
    int line = 0;
    int column = 0;
    if (pp.load(top, QStringLiteral("a=1;b=$(a);c=fuzz.xml"), true, &message, &line, &column))
        (void)pp.document().toString();
    return 0;
}
