/*
 * Puts the executable format in front of the formats that the base factory lists, and answers for
 * it both when a name is matched and when a reader is made.
 */
#include "debugger/ZelkLoadFileFactory.h"

#include "core/Path.h"
#include "objfmt/ZelkLoadFile.h"

#include <cstring>

namespace {

const char executableFormat[] = "hzx";

} // namespace

ZelkLoadFileFactory::ZelkLoadFileFactory()
{
    formatList.insert(formatList.begin(), { executableFormat, "*.hzx", "Halvex Executable" });
}

ZelkLoadFileFactory& ZelkLoadFileFactory::instance()
{
    // Not destroyed at exit, so code that runs that late can still use it.
    static ZelkLoadFileFactory* factory = new ZelkLoadFileFactory;
    return *factory;
}

std::unique_ptr<LoadFileInterface> ZelkLoadFileFactory::create(const char* path, const char* format)
{
    if (format && std::strcmp(format, executableFormat) == 0)
        return std::make_unique<ZelkLoadFile>(Path(path));
    return LoadFileFactory::create(path, format);
}

const char* ZelkLoadFileFactory::formatOf(const char* path)
{
    if (path && std::strstr(path, ".hzx"))
        return executableFormat;
    return LoadFileFactory::formatOf(path);
}
