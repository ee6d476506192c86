/*
 * Sorts project nodes into build kinds and derives from the kind what a node produces, what it is
 * made from and which options make its output stale. buildKind comes first: outputFileName turns
 * its answer into a path, and inputFiles gathers the object dependencies or link inputs behind
 * that path. The time and option checks compare an existing output with those inputs and with
 * property change times. Property objects, the dependency cache and the current project directory
 * are shared members, so the constructor must have declared the properties before any lookup, and
 * buildNode sets up the project context before it runs a build.
 */
#include "buildsystem/StandardBuildSystem.h"

#include "core/Builder.h"
#include "core/EscapedList.h"
#include "core/FileUtils.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroupRegistry.h"
#include "core/TextUtils.h"

#include <QDir>
#include <QFileInfo>

StandardBuildSystem* theStandardBuildSystem = nullptr;

namespace {

const QString no = QStringLiteral("No");
const QString yes = QStringLiteral("Yes");

ProjectElement* projectOf(ProjectElement* node)
{
    return node ? node->project() : nullptr;
}

QString projectDirectoryOf(ProjectElement* node)
{
    ProjectElement* project = projectOf(node);
    return project ? ProjectSystem::projectDirectory(project) : QString();
}

// A folder is rejected even if its name matches, so an include search goes on past a directory
// that is called like the header.
bool isReadableFile(const QString& path)
{
    const QFileInfo f(path);
    return f.isFile() && f.isReadable();
}

} // namespace

// Empty when there is no project or no project system. buildKind matches its type names against
// this text, so for a project node an empty type ends in the ExecutableProject fallback.
QString projectTypeOf(const ProjectElement* node)
{
    const ProjectElement* project = node ? const_cast<ProjectElement*>(node)->project() : nullptr;
    if (!project || !theProjectSystem)
        return QString();
    return theProjectSystem->projectType(project);
}

// Without a project system the kind is empty, which matches no source kind, so buildKind answers
// NothingToBuild for a file that is neither excluded nor staged.
QString fileKindOf(const ProjectElement* node)
{
    return theProjectSystem ? theProjectSystem->fileType(node) : QString();
}

StandardBuildSystem::StandardBuildSystem(const QStringList& loadFileTypes)
{
    declareBuildProperties();
    declareSchema(loadFileTypes);
    theStandardBuildSystem = this;
    theBuildSystem = this;
}

StandardBuildSystem::~StandardBuildSystem()
{
    // Each pointer is cleared only while it still refers to this object. If a second build system
    // has registered itself since, destroying the first leaves the second in place.
    if (theStandardBuildSystem == this)
        theStandardBuildSystem = nullptr;
    if (theBuildSystem == this)
        theBuildSystem = nullptr;
}

MacroMap StandardBuildSystem::macros(ProjectElement* node, const QString& configuration)
{
    return buildMacros(node, configuration);
}

// Goes up until it meets something that exists, then creates folders on the way back down. With
// only /a present, /a/b/c recurses to /a, stops there, then makes /a/b and finally /a/b/c. A
// relative name such as x has the cleaned parent ".", which ends the recursion. The result of
// mkdir is dropped, so a caller that needs the folder must check for it.
void StandardBuildSystem::makeDirectoryRecursively(const QString& directory)
{
    const QFileInfo d(directory);
    if (d.exists() || QDir(directory).isRoot() || directory.isEmpty())
        return;
    makeDirectoryRecursively(QDir::cleanPath(directory + QStringLiteral("/..")));
    QDir().mkdir(directory);
}

void StandardBuildSystem::makeFileDirectory(const QString& filePath)
{
    // A macro left as written names no folder anyone wants: only the folders before it
    // are made, and the tool's own failure to write there reports the step.
    QString directory = QFileInfo(filePath).absolutePath();
    // For /p/out/$(X)/m.o the folder is /p/out/$(X), the macro starts at index 7 and the slash
    // before it is at 6, which leaves /p/out. Cutting at the slash also drops a partly literal
    // name such as a$(X). A macro in the topmost folder leaves an empty string, and then nothing
    // is made.
    const qsizetype macro = directory.indexOf(QLatin1String("$("));
    if (macro >= 0)
        directory.truncate(directory.lastIndexOf(u'/', macro));
    if (!directory.isEmpty())
        makeDirectoryRecursively(directory);
}

QString StandardBuildSystem::directoryOrDot(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(".") : text;
}

// The returned numbers are also compared as ranges: CFile to AssemblyFile means "compiled from
// source" in inputFiles, hasOutputFile and isCompiledFile. A new kind must be numbered with those
// tests in mind.
int StandardBuildSystem::buildKind(ProjectElement* node, const QString& configuration)
{
    // Outputs are named relative to a project directory: outside a project nothing is built.
    if (!node || !node->project())
        return NothingToBuild;
    const QString type = projectTypeOf(node);
    switch (node->kind()) {
    case ProjectElement::Project:
        if (type == QLatin1String("Object file") || type == QLatin1String("Staging"))
            return NothingToBuild;
        if (type == QLatin1String("Externally Built Executable"))
            return PrebuiltOrExternal;
        if (type == QLatin1String("Library"))
            return LibraryProject;
        if (type == QLatin1String("Combining"))
            return CombiningProject;
        // Any project type not named above lands here, an empty one included, so a new type that
        // does not link needs its own test before this line.
        return ExecutableProject;
    case ProjectElement::File: {
        // Tested before the project type, so an excluded file is ExcludedFile in staging and
        // combining projects too.
        if (ProjectSystem::lookupProperty(node, excludeFromBuildProperty, configuration) == yes)
            return ExcludedFile;
        if (type == QLatin1String("Staging"))
            return StagedFile;
        // Files of a combining project have no output of their own; the project node as a whole
        // carries the CombiningProject kind and names the single result.
        if (type == QLatin1String("Combining"))
            return NothingToBuild;
        const QString kind = fileKindOf(node);
        if (kind == QLatin1String("C"))
            return CFile;
        if (kind == QLatin1String("C++"))
            return CppFile;
        if (kind == QLatin1String("Forth"))
            return ForthFile;
        if (kind == QLatin1String("Basic"))
            return BasicFile;
        if (kind == QLatin1String("Assembly"))
            return AssemblyFile;
        if (kind == QLatin1String("Object file") || kind == QLatin1String("Executable")
            || kind == QLatin1String("Library"))
            return PrebuiltOrExternal;
        return NothingToBuild;
    }
    default:
        return NothingToBuild;
    }
}

// The kind is a parameter rather than worked out here, so a caller that already knows it, as
// inputFiles does for library dependencies, can ask directly. Because kind and node may then
// disagree, the staged and combining cases check the node and give an empty name on a mismatch. An
// empty result means "no output", and collectOutputFiles relies on that.
QString StandardBuildSystem::outputFileName(
    int kind, ProjectElement* node, const QString& configuration, bool absolute)
{
    QString raw;
    switch (kind) {
    case CFile:
    case CppFile:
    case ForthFile:
    case BasicFile:
    case AssemblyFile:
        raw = ProjectSystem::lookupProperty(node, objectFileNameProperty, configuration);
        break;
    case PrebuiltOrExternal:
        // A prebuilt file is its own output. That is how object files and libraries added to a
        // project reach the link inputs through collectOutputFiles.
        if (node->kind() == ProjectElement::File)
            raw = node->relativeFilePath();
        else
            raw = ProjectSystem::lookupProperty(node, externalBuildFileNameProperty, configuration);
        break;
    case ExecutableProject:
        raw = ProjectSystem::lookupProperty(node, executableFileNameProperty, configuration);
        break;
    case LibraryProject:
        raw = ProjectSystem::lookupProperty(node, libraryFileNameProperty, configuration);
        break;
    case StagedFile:
        if (node->kind() == ProjectElement::File)
            raw = ProjectSystem::lookupProperty(node, stageOutputFilePathProperty, configuration);
        break;
    case CombiningProject:
        if (node->kind() != ProjectElement::File)
            raw = ProjectSystem::lookupProperty(node, combineOutputFilePathProperty, configuration);
        break;
    default:
        break;
    }
    if (raw.isEmpty())
        return QString();
    // Macros are expanded before the path is tested for being relative, because a macro may supply
    // an absolute start. If $(X) stands for /build, $(X)/m.o becomes /build/m.o and gets no
    // project directory in front, while out/m.o in project /p becomes /p/out/m.o.
    QString result = expandMacros(node, configuration, raw);
    if (absolute && QFileInfo(result).isRelative())
        result = projectDirectoryOf(node) + u'/' + result;
    return result;
}

QString StandardBuildSystem::outputFilePath(
    ProjectElement* node, const QString& configuration, bool absolute)
{
    return outputFileName(buildKind(node, configuration), node, configuration, absolute);
}

bool StandardBuildSystem::isRunnable(ProjectElement* project, const QString& configuration)
{
    if (!project)
        return false;
    const QString type = projectTypeOf(project);
    if (type == QLatin1String("Executable"))
        return true;
    // An externally built project counts as runnable once it names a file. The raw property value
    // is tested, without expanding macros or looking for the file on disk.
    return type == QLatin1String("Externally Built Executable")
        && !ProjectSystem::lookupProperty(project, externalBuildFileNameProperty, configuration)
                .isEmpty();
}

bool StandardBuildSystem::hasOutputFile(ProjectElement* node, const QString& configuration)
{
    const int kind = buildKind(node, configuration);
    // Excluded files count here although outputFileName gives them an empty name, so true does not
    // promise a path. Prebuilt files are the reverse: they have a path but fall outside the range.
    return (kind >= ExcludedFile && kind <= AssemblyFile) || kind == StagedFile;
}

bool StandardBuildSystem::isCompiledFile(ProjectElement* node, const QString& configuration)
{
    const int kind = buildKind(node, configuration);
    // Same range as hasOutputFile but starting at CFile, which leaves excluded files out.
    return (kind >= CFile && kind <= AssemblyFile) || kind == StagedFile;
}

ProjectElement* StandardBuildSystem::findBuildFileOfKind(
    ProjectElement* node, const QString& configuration, const QString& kindName)
{
    if (!node)
        return nullptr;
    // Only the exact value "No" lets a file through. The first match in tree order ends the
    // search, so a second file of the same kind further down has no effect.
    if (node->kind() == ProjectElement::File && fileKindOf(node) == kindName
        && ProjectSystem::lookupProperty(node, excludeFromBuildProperty, configuration) == no)
        return node;
    for (ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
        if (ProjectElement* found = findBuildFileOfKind(c, configuration, kindName))
            return found;
    }
    return nullptr;
}

namespace {

// Something other than a folder stands under the name. One that is no regular file (a
// FIFO, a device) counts too, so that its load is refused with the file and the cause
// rather than the link going on as if no file were named.
bool namesFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// A placement file of a project: a file of that kind in the project, else the property's
// value, as it is when that names a file, else inside the project directory.
bool placementFile(StandardBuildSystem& system, ProjectElement* node, const QString& configuration,
    const QString& kindName, PropertyClass* property, bool keyForm, QString& path)
{
    // A file in the project wins over the property. keyForm matters only on this branch; a path
    // that comes from the property is returned as expanded, in neither form.
    if (ProjectElement* file = system.findBuildFileOfKind(node, configuration, kindName)) {
        const QString full = file->filePath().toString();
        path = keyForm ? pathKey(full) : nativePath(full);
        return true;
    }
    path = ProjectSystem::lookupProperty(node, property, configuration);
    if (path.isEmpty())
        return false;
    path = system.expandMacros(node, configuration, path);
    // A relative value is tried against the process's current directory first and against the
    // project directory second. When both fail, path still holds the last candidate, so callers
    // may use it only after a true result.
    if (namesFile(path))
        return true;
    path = projectDirectoryOf(node) + u'/' + path;
    return namesFile(path);
}

} // namespace

bool StandardBuildSystem::memoryMapFile(
    ProjectElement* node, const QString& configuration, QString& path)
{
    return placementFile(*this, node, configuration, QStringLiteral("Memory Map"),
        linkerMemoryMapFileProperty, false, path);
}

bool StandardBuildSystem::sectionPlacementFile(
    ProjectElement* node, const QString& configuration, QString& path)
{
    return placementFile(*this, node, configuration, QStringLiteral("Section Placement"),
        linkerSectionPlacementFileProperty, true, path);
}

bool StandardBuildSystem::linkerScriptFile(
    ProjectElement* node, const QString& configuration, QString& path)
{
    // There is no property to fall back on: only a file in the project can be the linker script.
    // On false, path is left untouched.
    ProjectElement* file
        = findBuildFileOfKind(node, configuration, QStringLiteral("Linker Script"));
    if (!file)
        return false;
    path = nativePath(file->filePath().toString());
    return true;
}

void StandardBuildSystem::collectOutputFiles(
    ProjectElement* first, const QString& configuration, QStringList& list, bool absolute)
{
    // Siblings are handled by the loop and children by recursion, so each output comes before
    // those of its descendants. Folders and excluded files drop out because their output name is
    // empty, but their children are still visited.
    for (ProjectElement* x = first; x; x = x->nextSibling()) {
        const QString output = outputFilePath(x, configuration, absolute);
        if (!output.isEmpty())
            list.append(output);
        collectOutputFiles(x->firstChild(), configuration, list, absolute);
    }
}

void StandardBuildSystem::collectCombiningInputs(
    ProjectElement* first, const QString& configuration, QStringList& list)
{
    for (ProjectElement* x = first; x; x = x->nextSibling()) {
        // A file that is taken is not searched further. Everything else, including an excluded
        // file, is only passed through to its children.
        if (x->kind() == ProjectElement::File
            && ProjectSystem::lookupProperty(x, excludeFromBuildProperty, configuration) == no)
            list.append(x->relativeFilePath());
        else
            collectCombiningInputs(x->firstChild(), configuration, list);
    }
}

void StandardBuildSystem::addPlacementFiles(
    ProjectElement* node, const QString& configuration, QStringList& list)
{
    QString path;
    // A linker script takes the place of both other files, so once one is found the memory map and
    // the section placement are not listed. inputFiles follows the same rule.
    if (linkerScriptFile(node, configuration, path)) {
        list.append(path);
        return;
    }
    if (memoryMapFile(node, configuration, path))
        list.append(path);
    if (sectionPlacementFile(node, configuration, path))
        list.append(path);
}

// For a source file the result is replaced by the dependency list; for projects entries are
// appended to what the caller passed in. Other kinds leave it untouched.
void StandardBuildSystem::inputFiles(
    ProjectElement* node, const QString& configuration, QStringList& result)
{
    const int kind = buildKind(node, configuration);
    if (kind >= CFile && kind <= AssemblyFile) {
        const QString projectDirectory = projectDirectoryOf(node);
        const QString object = outputFileName(kind, node, configuration, false);
        const QString full
            = QFileInfo(object).isRelative() ? projectDirectory + u'/' + object : object;
        // The key is the object's full path: out/m.o in project /p is cached as /p/out/m.o. An
        // empty list is not stored, so an object that records no dependencies yet is asked again
        // on the next call.
        QStringList list = dependencyCache.value(full);
        if (list.isEmpty()) {
            list = objectDependencies(projectDirectory, node->relativeFilePath(), full);
            if (!list.isEmpty())
                dependencyCache.insert(full, list);
        }
        result = list;
    } else if (kind == ExecutableProject) {
        collectOutputFiles(node->firstChild(), configuration, result, true);
        if (theProjectSystem) {
            // A library dependency contributes its one archive. An object-file project has no
            // output of its own, so the outputs of its files are listed instead. Other project
            // types in the build order add nothing to the link.
            for (ProjectElement* p : theProjectSystem->buildOrder(node, configuration)) {
                const QString type = theProjectSystem->projectType(p);
                if (type == QLatin1String("Library"))
                    result.append(outputFileName(LibraryProject, p, configuration, true));
                else if (type == QLatin1String("Object file"))
                    collectOutputFiles(p->firstChild(), configuration, result, true);
            }
        }
        QString path;
        if (linkerScriptFile(node, configuration, path)) {
            result.append(path);
        } else {
            if (sectionPlacementFile(node, configuration, path))
                result.append(path);
            if (memoryMapFile(node, configuration, path))
                result.append(path);
        }
        prefixEach(result, QString(),
            expandedPropertyValue(node, linkerAdditionalFilesProperty, configuration));
    } else if (kind == LibraryProject) {
        // Only the library's own files count; unlike an executable, it takes no outputs from the
        // projects it depends on.
        collectOutputFiles(node->firstChild(), configuration, result, true);
    }
}

QString StandardBuildSystem::findIncludeFile(
    const QString& fileName, ProjectElement* node, const QString& configuration)
{
    // The name as given is tried first, so an absolute path, or one valid from the current
    // directory, bypasses the include directories.
    if (isReadableFile(fileName))
        return fileName;
    const QString includingDirectory = node ? node->fileInfo().absolutePath() : QString();
    const QString projectDirectory = projectDirectoryOf(node);
    // User directories are exhausted before system ones, so a header present in both is taken from
    // the user's.
    for (PropertyClass* property :
        { cUserIncludeDirectoriesProperty, cSystemIncludeDirectoriesProperty }) {
        const QStringList items
            = splitEscapedList(expandedPropertyValue(node, property, configuration));
        for (const QString& item : items) {
            // An empty item would make the second candidate "/" plus the file name and search the
            // root of the file system.
            if (item.isEmpty())
                continue;
            // For a.h, item inc, a node in /p/src and project /p, the order is /p/src/inc/a.h,
            // inc/a.h, /p/inc/a.h. The middle form is the one that serves items that are absolute
            // paths.
            for (const QString& candidate : { includingDirectory + u'/' + item + u'/' + fileName,
                     item + u'/' + fileName, projectDirectory + u'/' + item + u'/' + fileName }) {
                if (isReadableFile(candidate))
                    return candidate;
            }
        }
    }
    return QString();
}

void StandardBuildSystem::removeOutputFile(const QString& path, bool quiet, Builder* builder)
{
    // Recorded before the deletion, so that a file which was not there in the first place is not
    // reported as one that could not be removed.
    const bool existed = QFileInfo::exists(path);
    const bool removed = removeFile(path);
    // What it was built with goes with it.
    removeFile(optionRecordPath(path));
    if (quiet || !existed || !builder)
        return;
    if (removed)
        builder->note(QStringLiteral("Remove ") + nativePath(path));
    else
        builder->error(QStringLiteral("Cannot remove ") + nativePath(path));
}

// Only the blank separates words, and there are no escapes. The text cp "my file" a"b c"d gives
// the words cp, my file and ab cd. Runs of blanks and an empty pair of quotes yield no word, and
// an unclosed quote extends to the end of the text.
QStringList StandardBuildSystem::splitCommandLine(const QString& text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u' ' && !quoted) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool StandardBuildSystem::outputFileTime(const QString& directory, const QString& name,
    QString& fullPath, QDateTime& time, Builder* builder, bool quiet)
{
    // Set before the existence test, so the caller gets the resolved path even when the result is
    // false. The time is written only on true.
    fullPath = QFileInfo(name).isAbsolute() ? name : directory + u'/' + name;
    const QFileInfo f(fullPath);
    if (f.exists()) {
        time = f.lastModified();
        return true;
    }
    if (!quiet && builder)
        builder->explain(name + QStringLiteral(" does not exist."));
    return false;
}

bool StandardBuildSystem::inputsUpToDate(const QString& directory, const QString& outputName,
    const QDateTime& outputTime, const QStringList& inputs, Builder* builder, bool quiet)
{
    for (const QString& input : inputs) {
        const QFileInfo f(QFileInfo(input).isAbsolute() ? input : directory + u'/' + input);
        if (!f.exists()) {
            if (!quiet && builder)
                builder->explain(input + QStringLiteral(" does not exist."));
            return false;
        }
        // Equal times pass: with an output from 10:00:05, an input from 10:00:05 is accepted and
        // one from 10:00:06 is not. An empty input list is up to date.
        if (f.lastModified() > outputTime) {
            if (!quiet && builder)
                builder->explain(input + QStringLiteral(" is newer than ") + outputName + u'.');
            return false;
        }
    }
    return true;
}

// Decides which property changes force a rebuild of each kind. An option that affects a tool's
// result must be listed here or be covered by an override, otherwise changing it leaves old
// outputs in place. The order also decides which of several changes is explained first. Without a
// project system the list is empty and checkOptionsUpToDate finds nothing changed.
QList<const PropertyClass*> StandardBuildSystem::standardOptionProperties(int kind) const
{
    if (!theProjectSystem)
        return {};
    QList<const PropertyClass*> options;
    switch (kind) {
    case CFile:
    case CppFile:
    case ForthFile:
    case BasicFile:
    case AssemblyFile:
        // All source kinds share one list, so a change to a C++ option such as exceptions also
        // makes C and assembly objects out of date.
        options = { theProjectSystem->fileTypeProperty(), buildQuietlyProperty,
            debugInformationProperty, treatWarningsAsErrorsProperty, suppressWarningsProperty,
            cAdditionalOptionsProperty, asmAdditionalOptionsProperty,
            cPreprocessorDefinitionsProperty, cPreprocessorUndefinitionsProperty,
            cUserIncludeDirectoriesProperty, cSystemIncludeDirectoriesProperty,
            cIgnoreIncludesProperty, cUndefineAllPreprocessorDefinitionsProperty,
            cEnforceAnsiCheckingProperty, cppEnableExceptionsProperty, cppEnableRttiProperty,
            defaultCodeSectionProperty, defaultDataSectionProperty, defaultZeroedSectionProperty,
            defaultConstSectionProperty, defaultVectorSectionProperty };
        break;
    case ExecutableProject:
        options = { theProjectSystem->projectTypeProperty(),
            theProjectSystem->projectDependenciesProperty(), buildQuietlyProperty,
            debugInformationProperty, treatWarningsAsErrorsProperty, suppressWarningsProperty,
            linkIncludeStandardLibrariesProperty, linkUseMultiThreadedLibrariesProperty,
            linkerAdditionalFilesProperty, linkerAdditionalOptionsProperty,
            linkerMemoryMapFileProperty, linkerSectionPlacementFileProperty,
            linkerOutputFormatProperty, linkerMapFileProperty, linkerPrintfFpEnabledProperty,
            linkerPrintfWidthPrecisionSupportedProperty, linkerPrintfFmtLevelProperty,
            linkerScanfFpEnabledProperty, linkerScanfFmtLevelProperty,
            linkerScanfCharacterGroupMatchingEnabledProperty, linkerPostBuildCommandProperty,
            linkSymbolDefinitionsProperty, linkerKeepSymbolsProperty };
        break;
    case LibraryProject:
        // For an archive only the project type counts as an option; a changed member shows up
        // through the input files instead.
        options = { theProjectSystem->projectTypeProperty() };
        break;
    case StagedFile:
        options = { stageOutputFilePathProperty, stageCommandProperty, stageSetReadonlyProperty };
        break;
    case CombiningProject:
        options
            = { combineOutputFilePathProperty, combineCommandProperty, combineSetReadonlyProperty };
        break;
    default:
        break;
    }
    return options;
}

QList<const PropertyClass*> StandardBuildSystem::optionProperties(int kind) const
{
    return standardOptionProperties(kind);
}

bool StandardBuildSystem::checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
    const QDateTime& time, int kind, Builder* builder, bool quiet)
{
    // Calls the standard list directly, not the virtual optionProperties. A subclass with options
    // of its own therefore has to extend both functions, or its options are listed without being
    // tested here.
    for (const PropertyClass* pc : standardOptionProperties(kind)) {
        if (!ProjectSystem::propertyUpToDate(node, pc, configuration, time, builder, quiet))
            return false;
    }
    return true;
}

bool StandardBuildSystem::buildNode(
    ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    // The directory and the property-group selection are shared state that must be in place before
    // runBuild starts. Neither is reset afterwards, and a project with an empty groups path makes
    // no selection, so the previous one stays in force.
    currentProjectDirectory = projectDirectoryOf(node);
    // The compile steps read the target group of the project's property-group file.
    const QString groups
        = expandedPropertyValue(node, propertyGroupsFilePathProperty, configuration);
    if (!groups.isEmpty() && thePropertyGroupRegistry)
        thePropertyGroupRegistry->selectFile(groups);
    return runBuild(node, configuration, builder, flags);
}
