/*
 * Holds the installer's macro table and expands templates against it. defineMacros fills the one
 * table, and expand reads the values as they stand at the call. A value may itself contain
 * references, which expand resolves by going over the text repeatedly.
 */
#include "installer/InstallMacros.h"

#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include "core/FileUtils.h"
#include "core/Path.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The length bound is needed beside the pass bound: with A defined as "$(A)$(A)", the four
// characters of "$(A)" double in each pass and exceed 2^20 in the 19th, long before 32 passes are
// over.
constexpr int maximumPasses = 32;
constexpr qsizetype maximumExpandedLength = qsizetype(1) << 20;

// The version is that of the Qt headers compiled against, not of the library loaded at run time:
// 6.5.2 gives "qt-mt652.dll".
QString qtLibraryName()
{
    return QStringLiteral("qt-mt%1%2%3.dll")
        .arg(QT_VERSION_MAJOR)
        .arg(QT_VERSION_MINOR)
        .arg(QT_VERSION_PATCH);
}

} // namespace

InstallMacroTable& InstallMacroTable::instance()
{
    static InstallMacroTable* table = new InstallMacroTable;
    return *table;
}

QString& InstallMacroTable::value(const QString& name)
{
    return entries[name].value;
}

void InstallMacroTable::define(const QString& name, const QString& value, bool isPath)
{
    Entry& entry = entries[name];
    entry.value = value;
    entry.isPath = isPath;
}

QString InstallMacroTable::expand(const QString& text) const
{
    QString result = text;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        const QString before = result;
        // Entries come in name order, so a reference to an earlier name waits for the next pass.
        // Were InstallerDir "$(DestDir)/setup", pass one would insert it, pass two resolve DestDir
        // and pass three find nothing changed.
        for (auto e = entries.cbegin(); e != entries.cend(); ++e) {
            // A reference to an undefined name matches no entry and stays in the text as written.
            const QString reference = QStringLiteral("$(") + e.key() + QLatin1Char(')');
            if (!result.contains(reference))
                continue;
            result.replace(reference, e->isPath ? nativePath(e->value) : e->value);
            if (result.size() > maximumExpandedLength)
                return result;
        }
        if (result == before)
            break;
    }
    return result;
}

void defineMacros(const QString& company, const QString& product, const QString& version,
    const QString& sourceDir, const QString& destinationDir, const QString& programFolderDir,
    const QString& installerDir, const QString& productRegKey)
{
    InstallMacroTable& table = InstallMacroTable::instance();
    table.define(QStringLiteral("Company"), company, false);
    table.define(QStringLiteral("Product"), product, false);
    table.define(QStringLiteral("Version"), version, false);
    table.define(QStringLiteral("SrcDir"), sourceDir, true);
    table.define(QStringLiteral("DestDir"), destinationDir, true);
    table.define(QStringLiteral("ProgramFolderDir"), programFolderDir, true);
    table.define(QStringLiteral("InstallerDir"), installerDir, true);
    table.define(QStringLiteral("ProductRegKey"), productRegKey, true);
    table.define(QStringLiteral("QtDllName"), qtLibraryName(), false);
    // Read once here: a later change of the working directory does not reach the macro.
    table.define(QStringLiteral("CurrentDir"), QDir::currentPath(), true);
    table.define(QStringLiteral("OSRootDir"), systemRootDirectory(), true);
    table.define(QStringLiteral("OSDir"), windowsDirectory(), true);
    table.define(QStringLiteral("HomeDir"), QDir::homePath(), true);
    table.define(QStringLiteral("TmpDir"), tempDirectory(), true);
    table.define(QStringLiteral("UdevRulesDir"), defaultUdevRulesDirectory(), true);
    // The final place of the icon theme the program's icon goes to.
    table.define(QStringLiteral("IconThemeDir"),
        isSystemInstall() ? QStringLiteral("/usr/local/share/icons/hicolor")
                          : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/icons/hicolor"),
        true);
}
