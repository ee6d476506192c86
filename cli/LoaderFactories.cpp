/*
 * Puts the hzx executable format in front of those of LoadFileFactory: formatOf() and create()
 * handle it themselves and leave other formats to the base class.
 */
#include "cli/LoaderFactories.h"

#include "core/Path.h"
#include "objfmt/ZelkLoadFile.h"

#include <QFileInfo>

#include <cstring>

const char* targetClassNameOfShortName(const char* shortName)
{
    // A null name matches nothing. The returned text belongs to the factory's entry and is not a
    // copy.
    for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries)
        if (shortName && e.typeName == shortName)
            return e.className.c_str();
    return nullptr;
}

namespace {
const char* const executableFormat = "hzx";
}

LoaderLoadFileFactory::LoaderLoadFileFactory()
{
    formatList.insert(formatList.begin(), { executableFormat, "*.hzx", "Halvex Executable" });
}

LoaderLoadFileFactory& LoaderLoadFileFactory::instance()
{
    static LoaderLoadFileFactory factory;
    return factory;
}

std::unique_ptr<LoadFileInterface> LoaderLoadFileFactory::create(
    const char* path, const char* format)
{
    if (format && std::strcmp(format, executableFormat) == 0)
        return std::make_unique<ZelkLoadFile>(Path(path));
    return LoadFileFactory::create(path, format);
}

const char* LoaderLoadFileFactory::formatOf(const char* path)
{
    // front() is the entry the constructor inserted. The comparison is case-sensitive, so "a.HZX"
    // goes to the base class.
    if (path && QFileInfo(QString::fromLocal8Bit(path)).suffix() == QLatin1String("hzx"))
        return formatList.front().name;
    return LoadFileFactory::formatOf(path);
}
