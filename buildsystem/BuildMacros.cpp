// The build macros of a node in a configuration.
#include "core/BuildSystem.h"
#include "core/EscapedList.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <QFileInfo>

namespace {

// The text before the first '.', and the text after it (empty when there is none).
QString beforeFirstDot(const QString& name)
{
    // For main.test.c this gives main; a name that begins with a dot gives empty text.
    return name.section(u'.', 0, 0);
}
QString afterFirstDot(const QString& name)
{
    // For main.test.c this gives test.c, without the dot that separates the two parts.
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// An empty directory would turn $(OutDir)/app into /app, a path from the root. With the dot it
// becomes ./app and stays relative.
QString directoryOrDot(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(".") : text;
}

} // namespace

// Fills the table from the general to the particular: global macros, the node's own, the built-in
// names, and last whatever addMacros puts in. An insert replaces an earlier entry, so a user macro
// called ProjectName gives way to the project's real name.
MacroMap BuildSystem::buildMacros(ProjectElement* node, const QString& configuration)
{
    MacroMap table = globalMacroTable.macroMapWithGlobals(true);
    if (theProjectSystem) {
        const QString own = ProjectSystem::lookupProperty(
            node, theProjectSystem->macrosProperty(), configuration);
        table = mergeMacroMaps(table, parseMacroList(splitEscapedList(own)));
    }
    if (ProjectElement* project = node->project()) {
        table.insert(QStringLiteral("ProjectDir"), ProjectSystem::projectDirectory(project));
        table.insert(QStringLiteral("ProjectName"), project->name());
    }
    table.insert(QStringLiteral("Configuration"), configuration);
    table.insert(QStringLiteral("Platform"), QString::fromLatin1(platformName()).toLower());
    if (const ProjectElement* solution = node->solution()) {
        const QFileInfo f = solution->fileInfo();
        table.insert(QStringLiteral("SolutionDir"), f.absolutePath());
        table.insert(QStringLiteral("SolutionName"), beforeFirstDot(f.fileName()));
        table.insert(QStringLiteral("SolutionFileName"), f.fileName());
        table.insert(QStringLiteral("SolutionPath"), f.absoluteFilePath());
        table.insert(QStringLiteral("SolutionExt"), afterFirstDot(f.fileName()));
    }
    // Only files get the Input macros, so a project-wide value that uses one keeps it undefined
    // unless the user has defined it.
    if (node->kind() == ProjectElement::File) {
        const QString fileName = node->fileInfo().fileName();
        // A file named as src/main.c gives src, and a bare main.c gives a single dot.
        table.insert(QStringLiteral("InputDir"), QFileInfo(node->fileName()).path());
        table.insert(QStringLiteral("InputName"), beforeFirstDot(fileName));
        table.insert(QStringLiteral("InputFileName"), fileName);
        table.insert(QStringLiteral("InputExt"), afterFirstDot(fileName));
        table.insert(QStringLiteral("InputPath"), node->filePath().toString());
        table.insert(QStringLiteral("RelInputPath"), node->relativeFilePath());
    }
    if (theProjectSystem) {
        table.insert(QStringLiteral("OBJ"), theProjectSystem->objectFileExtension());
        table.insert(QStringLiteral("EXE"), theProjectSystem->executableFileExtension());
        table.insert(QStringLiteral("LIB"), theProjectSystem->libraryFileExtension());
    }
    table.insert(QStringLiteral("PackageExt"), QStringLiteral("hzq"));
    // Expanded with the entries made so far, so the default $(Configuration) becomes Debug in a
    // Debug build. The order matters: OutDir, set next, can refer to $(IntDir), while the
    // intermediate directory cannot use the OutDir entered below.
    table.insert(QStringLiteral("IntDir"),
        directoryOrDot(MacroTable::expandMacros(table,
            ProjectSystem::lookupProperty(node, intermediateDirectoryProperty, configuration))));
    table.insert(QStringLiteral("OutDir"),
        directoryOrDot(MacroTable::expandMacros(
            table, ProjectSystem::lookupProperty(node, outputDirectoryProperty, configuration))));
    addMacros(node, configuration, table);
    return table;
}
