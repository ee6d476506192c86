/*
 * Tells the windows whether a path belongs to the object format, and sums up the code and data
 * bytes of such a file.
 */
#include "debugger/ZelkOrvaneWindowHooks.h"

#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "debugger/ZelkObjectFileInterface.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"

std::unique_ptr<ObjectFileInterface> createZelkObjectFileInterface(const Path& path)
{
    // Without a project system the fixed extensions apply.
    const QString objectExtension
        = theProjectSystem ? theProjectSystem->objectFileExtension() : QStringLiteral(".hzo");
    const QString executableExtension
        = theProjectSystem ? theProjectSystem->executableFileExtension() : QStringLiteral(".hzx");
    const QString text = path.toString();
    if (text.endsWith(objectExtension) || text.endsWith(executableExtension))
        return std::make_unique<ZelkObjectFileInterface>(path);
    return nullptr;
}

QString loadFileSummary(const Path& path)
{
    ZelkModule* module = loadZelkModule(path);
    uint64_t code = 0;
    uint64_t data = 0;
    bool absolute = false;
    for (const auto& entry : module->sections) {
        ZelkSection* section = entry.second;
        // The split matches ZelkObjectFileInterface::load(): constants count as code, and
        // zero-initialized sections as data. Type 5 adds no bytes to either sum.
        switch (section->flags & 0xF) {
        case 1:
        case 4:
            code += section->size();
            break;
        case 2:
        case 3:
            data += section->size();
            break;
        case 5:
            absolute = true;
            break;
        default:
            break;
        }
    }
    // An absolute section next to 16 data bytes still gives ": 0 bytes code, 16 bytes data"; a
    // file without an absolute section reports its zeros.
    if (absolute && code == 0 && data == 0)
        return QString();
    return QStringLiteral(": %1 bytes code, %2 bytes data").arg(code).arg(data);
}
