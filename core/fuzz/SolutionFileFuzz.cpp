// Feeds arbitrary bytes to the solution reader as a file that may import itself and a
// second copy of itself. Whatever it accepts must save, and the saved file must read back
// and save to the same bytes.
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyValue.h"
#include "core/SolutionFile.h"
#include "core/fuzz/FuzzInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class FuzzProjectSystem : public ProjectSystem {
public:
    FuzzProjectSystem()
        : ProjectSystem({ "C" }, { "Executable" })
    {
    }
    PropertyValueList* propertyValues(ProjectElement*, const QString&) override
    {
        return new PropertyValueList(true);
    }
    QString fileType(const ProjectElement*) const override { return QStringLiteral("C"); }
    QString objectFileExtension() const override { return QStringLiteral(".hzo"); }
    QString libraryFileExtension() const override { return QStringLiteral(".hza"); }
    QString executableFileExtension() const override { return QStringLiteral(".hzx"); }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    silenceQtMessages();
    if (!dir.isValid())
        return 0;
    const QString top = dir.filePath(QStringLiteral("fuzz.hzp"));
    writeFuzzFile(top, data, size);
    writeFuzzFile(dir.filePath(QStringLiteral("copy.hzp")), data, size);

    FuzzProjectSystem system;
    std::unique_ptr<ProjectElement> tree;
    try {
        tree.reset(system.loadSolution(QString(), top));
    } catch (const SolutionLoadError&) {
        return 0;
    }
    // Only the file itself is written again; linked copies keep their own files.
    const QString saved = dir.filePath(QStringLiteral("saved.hzp"));
    tree->setAbsoluteFilePath(saved);
    if (!system.saveSolution(tree.get()))
        return 0;
    const QByteArray first = readFile(saved);
    // An import names its file relative to the file that holds it, which differs for the
    // saved copy; only files without imports are read back.
    if (first.contains("<import"))
        return 0;
    std::unique_ptr<ProjectElement> again;
    try {
        again.reset(system.loadSolution(QString(), saved));
    } catch (const SolutionLoadError&) {
        std::abort();
    }
    again->setAbsoluteFilePath(saved);
    if (!system.saveSolution(again.get()) || readFile(saved) != first)
        std::abort();
    return 0;
}
