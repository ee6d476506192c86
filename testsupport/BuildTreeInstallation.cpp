#include "testsupport/BuildTreeInstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace testsupport {

bool installBuildTree(const QString& buildTree, const QString& folder, QString* error)
{
    // What the programs read from their installation: themselves and their definitions, the
    // device files, the manual and the toolchain's headers and libraries.
    for (const char* part : { "bin", "targets", "html", "include", "lib" }) {
        const QString from = buildTree + QLatin1Char('/') + QLatin1String(part);
        if (!QFileInfo(from).isDir())
            continue;
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target
                = folder + QLatin1Char('/') + QDir(buildTree).relativeFilePath(source);
            if (!QDir().mkpath(QFileInfo(target).path())) {
                *error = QStringLiteral("cannot make the folder of ") + target;
                return false;
            }
            // Nothing writes a program in place, so a link costs no copy of a large file.
            const bool program
                = QLatin1String(part) == QLatin1String("bin") && QFileInfo(source).isExecutable();
            if (program
                && ::link(
                       QFile::encodeName(source).constData(), QFile::encodeName(target).constData())
                    == 0)
                continue;
            if (!QFile::copy(source, target)) {
                *error = QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + target;
                return false;
            }
        }
    }
    return true;
}

} // namespace testsupport
