#pragma once

// The set-up that the tests of the program as a user starts it share: the settings home
// emptied, an installation laid out from this build tree, the example solution in a folder
// of its own. The program that includes this defines ORV_SOURCE_DIR and ORV_BUILD_DIR.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <initializer_list>

namespace programinstallation {

// Empties the folder the test program keeps its settings in (XDG_CONFIG_HOME), so that
// every test starts as on a first start.
inline void emptySettingsHome()
{
    QDir home(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
    home.removeRecursively();
    home.mkpath(QStringLiteral("."));
}

// Copies the file to its place below the installation, making the folders on the way.
inline bool copyInto(const QString& installation, const QString& file, const QString& place)
{
    const QString target = installation + QLatin1Char('/') + place;
    QDir().mkpath(QFileInfo(target).path());
    return QFile::copy(file, target);
}

// Links each place below the installation (a tool, "lib", "targets") to the same place in
// the build tree.
inline void linkBuildTree(const QString& installation, std::initializer_list<const char*> places)
{
    for (const char* place : places) {
        const QString target = installation + QLatin1Char('/') + QLatin1String(place);
        QDir().mkpath(QFileInfo(target).path());
        QFile::link(QStringLiteral(ORV_BUILD_DIR "/") + QLatin1String(place), target);
    }
}

// Copies the device files this tree builds into the installation's targets folder, as
// a user's installation has them.
inline void copyDeviceFiles(const QString& installation)
{
    const QDir targets(QStringLiteral(ORV_BUILD_DIR "/targets"));
    for (const QString& name : targets.entryList(QDir::Files))
        copyInto(installation, targets.filePath(name), QStringLiteral("targets/") + name);
}

// The installation a debugging user has: the UI definition, the assembler, linker and PDF
// outline tool with the libraries and headers, the device table, the default targets as the
// user's list, and an html folder (empty: the manual is copyManual's).
inline void installForDebugging(const QString& installation)
{
    QDir(installation).mkpath(QStringLiteral("html"));
    copyInto(
        installation, QStringLiteral(ORV_BIN_DIR "/vindle.xml"), QStringLiteral("bin/vindle.xml"));
    linkBuildTree(installation, { "bin/has", "bin/ostrel", "bin/pdftoxml", "lib", "include" });
    copyDeviceFiles(installation);
    copyInto(installation, QStringLiteral(ORV_BUILD_DIR "/targets/defaultTargets.xml"),
        QStringLiteral("targets/targets.xml"));
}

// Copies the manual this tree builds into the installation's html folder, without the help
// cache, so that the cache the program makes on its first start lands in the installation.
inline void copyManual(const QString& installation)
{
    const QString built = QStringLiteral(ORV_BUILD_DIR "/html");
    for (QDirIterator it(built, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        if (!file.endsWith(QLatin1String(".bin")))
            copyInto(
                installation, file, QStringLiteral("html/") + QDir(built).relativeFilePath(file));
    }
}

// Copies the example solution and its source into the folder.
inline void copyExample(const QString& folder)
{
    for (const char* name : { "Sum.hzp", "sum.s" })
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(name),
            folder + QLatin1Char('/') + QLatin1String(name));
}

} // namespace programinstallation
