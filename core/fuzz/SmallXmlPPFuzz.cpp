// Feeds arbitrary bytes to the preprocessor over the small XML model, as a file that
// may include itself (under its own name) and a second copy of itself.
#include "core/SmallXmlPP.h"
#include "core/fuzz/FuzzInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class QuietPP : public XMLPP2 {
public:
    using XMLPP2::XMLPP2;
    void warning(const QString&) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString top = dir.filePath(QStringLiteral("fuzz.xml"));
    writeFuzzFile(top, data, size);
    writeFuzzFile(dir.filePath(QStringLiteral("copy.xml")), data, size);
    for (const bool keepText : { false, true }) {
        QuietPP pp(keepText);
        if (pp.load(QFile::encodeName(top).constData(), "a=1;b=$(a);c=fuzz.xml")) {
            std::string text;
            pp.writeNode(text, pp.root, 0);
        }
    }
    return 0;
}
