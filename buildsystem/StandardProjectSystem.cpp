/*
 * Works out the kind of each file and which build properties a node of the solution tree offers,
 * then returns them as values bound to that node and one configuration. propertyValues chooses by
 * node kind and project type, lets the add helpers fill a single list of property definitions, and
 * wraps each entry in a new value object. The helpers overlap on purpose of reuse, so they add
 * through appendUnique. The definitions belong to theStandardBuildSystem, which must exist before
 * a helper is called; propertyValues tests for that first. Solutions and executable projects also
 * get property groups from the registry that this class owns.
 */
#include "buildsystem/StandardProjectSystem.h"

#include "buildsystem/StandardBuildSystem.h"
#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectPropertyValue.h"
#include "core/PropertyClass.h"
#include "core/PropertyGroupRegistry.h"
#include "core/PropertyValue.h"

#include <QFileInfo>

// The base is built before the members, so the two lists passed to it come from static functions
// that touch no member. The globals are set last, and a second instance takes them over from the
// first.
StandardProjectSystem::StandardProjectSystem()
    : ProjectSystem(fileKinds(), projectTypes())
    , registry(std::make_unique<PropertyGroupRegistry>())
{
    theProjectSystem = this;
    // The global only points at the registry; this object keeps ownership through its unique_ptr.
    thePropertyGroupRegistry = registry.get();
}

// Each global is cleared only while it still refers to this object, so destroying an older
// instance doesn't unhook a newer one. The body runs before the members are destroyed, so the
// global registry pointer is already null when the registry itself goes away.
StandardProjectSystem::~StandardProjectSystem()
{
    if (thePropertyGroupRegistry == registry.get())
        thePropertyGroupRegistry = nullptr;
    if (theProjectSystem == this)
        theProjectSystem = nullptr;
}

// These texts are compared literally in addProjectTypeProperties and propertyValues. A type
// renamed only here would match no branch there and lose its properties.
QStringList StandardProjectSystem::projectTypes()
{
    return { "Executable", "Library", "Object file", "Staging", "Combining",
        "Externally Built Executable" };
}

// The three script kinds can't come from kindFromExtension; a file gets one of them only through
// its own file_type.
QStringList StandardProjectSystem::fileKinds()
{
    return { "C", "C++", "Basic", "Assembly", "Section Placement", "Memory Map",
        "Target Definitions", "Threads Script", "Reset Script", "Linker Script", "Executable",
        "Library", "Object file" };
}

QString StandardProjectSystem::assemblerFileExtension() const
{
    return QString::fromLatin1(assemblerSourceExtension());
}

// An explicit file_type wins and is not cached, so a change to it shows on the next call.
// Otherwise the kind derived from the extension is reused while the path key stays the same: when
// main.c becomes main.cpp the key differs, the stored "C" is passed over and "C++" replaces it.
QString StandardProjectSystem::fileKind(const ProjectElement* node) const
{
    const QString own = elementPropertyValue(node, fileTypeProperty(), commonName());
    if (!own.isEmpty())
        return own;
    const QString key = node->filePath().key();
    const auto cached = kindCache.constFind(node);
    if (cached != kindCache.cend() && cached->pathKey == key)
        return cached->kind;
    const QString kind = kindFromExtension(node);
    // An empty result is not stored, so a file without a known kind is examined again on each
    // call.
    if (!kind.isEmpty())
        kindCache.insert(node, CachedKind { key, kind });
    return kind;
}

// Tests run from fixed source extensions, through XML, to the extensions of build outputs; the
// first match wins. The extension is lower-cased first, so MAIN.CPP counts as C++.
QString StandardProjectSystem::kindFromExtension(const ProjectElement* node) const
{
    const QString fileName = node->fileInfo().fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Only the text after the last dot counts: "a.b.c" gives "c". With no dot, or with a trailing
    // one, the extension is empty and dotted is a bare ".".
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    const QString dotted = u'.' + extension;
    if (extension == QLatin1String("c"))
        return QStringLiteral("C");
    if (extension == QLatin1String("cpp") || extension == QLatin1String("cxx")
        || extension == QLatin1String("cc"))
        return QStringLiteral("C++");
    if (extension == QLatin1String("fth") || extension == QLatin1String("4"))
        return QStringLiteral("Forth");
    if (extension == QLatin1String("bas"))
        return QStringLiteral("Basic");
    // assemblerFileExtension is virtual, so a derived system can add its own extension here. An
    // override must return it with the leading dot and in lower case, because dotted has that
    // form.
    if (extension == QLatin1String("asm") || extension == QLatin1String("s")
        || dotted == assemblerFileExtension())
        return QStringLiteral("Assembly");
    // For XML the extension alone doesn't settle the kind, so the document type is read from the
    // file. An unknown type ends the search with an empty kind instead of trying the output
    // extensions.
    if (extension == QLatin1String("xml")) {
        const QString type = xmlDocumentType(node->filePath().toString());
        if (type == QLatin1String("Board_Memory_Definition_File"))
            return QStringLiteral("Memory Map");
        if (type == QLatin1String("Linker_Placement_File"))
            return QStringLiteral("Section Placement");
        if (type == QLatin1String("Orvane_Target_Definition_File"))
            return QStringLiteral("Target Definitions");
        return QString();
    }
    // A name such as "Makefile" stops here, so its bare "." is not compared with the object,
    // executable and library extensions.
    if (dot < 0)
        return QString();
    if (dotted == objectFileExtension())
        return QStringLiteral("Object file");
    if (dotted == executableFileExtension())
        return QStringLiteral("Executable");
    if (dotted == libraryFileExtension())
        return QStringLiteral("Library");
    return QString();
}

// The options that C, Basic and assembly share. An Executable project reaches this three times,
// through its C, Basic and assembler helpers, so the entries have to go in through appendUnique.
void StandardProjectSystem::addCommonCompileOptions(PropertyClassList& list)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    for (PropertyClass* pc :
        { b->cPreprocessorDefinitionsProperty, b->cPreprocessorUndefinitionsProperty,
            b->cUserIncludeDirectoriesProperty, b->cSystemIncludeDirectoriesProperty,
            b->cUndefineAllPreprocessorDefinitionsProperty, b->cIgnoreIncludesProperty,
            b->treatWarningsAsErrorsProperty, b->suppressWarningsProperty,
            b->debugInformationProperty, b->buildQuietlyProperty, b->defaultCodeSectionProperty,
            b->defaultDataSectionProperty, b->defaultZeroedSectionProperty,
            b->defaultConstSectionProperty, b->defaultVectorSectionProperty })
        list.appendUnique(pc);
}

// The two C-only options come first, then the shared set. C++ files use this as well.
void StandardProjectSystem::addCProperties(PropertyClassList& list)
{
    list.appendUnique(theStandardBuildSystem->cAdditionalOptionsProperty);
    list.appendUnique(theStandardBuildSystem->cEnforceAnsiCheckingProperty);
    addCommonCompileOptions(list);
}

// Adds just the C++ extras. A caller that wants the full C++ set calls addCProperties too, as
// propertyValues does for a C++ file.
void StandardProjectSystem::addCppProperties(PropertyClassList& list)
{
    list.appendUnique(theStandardBuildSystem->cppEnableExceptionsProperty);
    list.appendUnique(theStandardBuildSystem->cppEnableRttiProperty);
}

void StandardProjectSystem::addBasicProperties(PropertyClassList& list)
{
    addCommonCompileOptions(list);
}

// Forth takes two options of the shared set and none of the preprocessor, include or section ones,
// so it doesn't go through addCommonCompileOptions.
void StandardProjectSystem::addForthProperties(PropertyClassList& list)
{
    list.appendUnique(theStandardBuildSystem->debugInformationProperty);
    list.appendUnique(theStandardBuildSystem->buildQuietlyProperty);
}

void StandardProjectSystem::addAssemblerProperties(PropertyClassList& list)
{
    list.appendUnique(theStandardBuildSystem->asmAdditionalOptionsProperty);
    addCommonCompileOptions(list);
}

void StandardProjectSystem::addLinkerProperties(PropertyClassList& list)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    for (PropertyClass* pc : { b->linkerMemoryMapFileProperty, b->linkerMapFileProperty,
             b->linkerSectionPlacementFileProperty, b->linkIncludeStandardLibrariesProperty,
             b->linkUseMultiThreadedLibrariesProperty, b->linkerAdditionalFilesProperty,
             b->linkerAdditionalOptionsProperty, b->linkerOutputFormatProperty,
             b->linkerPrintfFmtLevelProperty, b->linkerPrintfFpEnabledProperty,
             b->linkerPrintfWidthPrecisionSupportedProperty, b->linkerScanfFmtLevelProperty,
             b->linkerScanfFpEnabledProperty, b->linkerScanfCharacterGroupMatchingEnabledProperty,
             b->linkerPostBuildCommandProperty, b->linkSymbolDefinitionsProperty,
             b->linkerKeepSymbolsProperty })
        list.appendUnique(pc);
}

// Adds nothing at this level. Library projects call it, so an override can supply archive options
// without a change to addProjectTypeProperties.
void StandardProjectSystem::addLibrarianProperties(PropertyClassList&) { }

// Used for both executable project types, the one built here and the one built externally, since
// it concerns the target and not how the program was built.
void StandardProjectSystem::addTargetScriptProperties(PropertyClassList& list)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    for (PropertyClass* pc : { b->targetResetScriptProperty, b->targetAttachScriptProperty,
             b->targetGoScriptProperty, b->targetStopScriptProperty })
        list.appendUnique(pc);
}

// The type is a parameter and isn't read from a node, because folders ask for a set that may
// differ from their project's type. An empty or unknown type adds nothing.
void StandardProjectSystem::addProjectTypeProperties(PropertyClassList& list, const QString& type)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    if (type == QLatin1String("Executable")) {
        list.appendUnique(b->outputDirectoryProperty);
        list.appendUnique(b->intermediateDirectoryProperty);
        addCProperties(list);
        addBasicProperties(list);
        addAssemblerProperties(list);
        addLinkerProperties(list);
        addTargetScriptProperties(list);
        list.appendUnique(b->executableFileNameProperty);
    } else if (type == QLatin1String("Library")) {
        list.appendUnique(b->outputDirectoryProperty);
        list.appendUnique(b->intermediateDirectoryProperty);
        addCProperties(list);
        addBasicProperties(list);
        addAssemblerProperties(list);
        addLibrarianProperties(list);
        list.appendUnique(b->libraryFileNameProperty);
    } else if (type == QLatin1String("Object file")) {
        // This set leaves out the intermediate directory. Folders that borrow it add that property
        // themselves.
        list.appendUnique(b->outputDirectoryProperty);
        addCProperties(list);
        addBasicProperties(list);
        addAssemblerProperties(list);
    } else if (type == QLatin1String("Staging")) {
        for (PropertyClass* pc : { b->outputDirectoryProperty, b->stageCommandProperty,
                 b->stageOutputFilePathProperty, b->stagePackageFilePathProperty,
                 b->stagePackageMemberNameProperty, b->stageSetReadonlyProperty })
            list.appendUnique(pc);
    } else if (type == QLatin1String("Combining")) {
        for (PropertyClass* pc : { b->outputDirectoryProperty, b->combineCommandProperty,
                 b->combineOutputFilePathProperty, b->combineSetReadonlyProperty })
            list.appendUnique(pc);
    } else if (type == QLatin1String("Externally Built Executable")) {
        for (PropertyClass* pc :
            { b->externalBuildFileNameProperty, b->externalBuildCommandProperty,
                b->externalCleanCommandProperty, b->externalLoadAddressProperty,
                b->externalStartAddressProperty, b->externalLoadFileTypeProperty })
            list.appendUnique(pc);
        addTargetScriptProperties(list);
    }
}

// A solution offers the compile, link and staging options, so they can be set above the projects.
// The Basic helper isn't needed for this: at this level it adds only the shared options, which
// addCProperties already brings.
void StandardProjectSystem::addSolutionProperties(PropertyClassList& list)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    list.appendUnique(b->outputDirectoryProperty);
    list.appendUnique(b->intermediateDirectoryProperty);
    addCProperties(list);
    addAssemblerProperties(list);
    addLinkerProperties(list);
    for (PropertyClass* pc :
        { b->stageCommandProperty, b->stageOutputFilePathProperty, b->stagePackageFilePathProperty,
            b->stagePackageMemberNameProperty, b->stageSetReadonlyProperty })
        list.appendUnique(pc);
}

// The result is a newly allocated list on every path and is not kept here. It is empty, not null,
// when there is no node or no build system.
PropertyValueList* StandardProjectSystem::propertyValues(
    ProjectElement* node, const QString& configName)
{
    auto* values = new PropertyValueList(true);
    StandardBuildSystem* b = theStandardBuildSystem;
    if (!b || !node)
        return values;
    PropertyClassList list;
    ProjectElement* project = node->project();
    // A node outside any project gets an empty type. A file then takes the compile branch below,
    // and a folder gets only the exclude property.
    const QString projectType = project ? this->projectType(project) : QString();
    switch (node->kind()) {
    case ProjectElement::File:
        // In a Staging project a file is handled by the stage command whatever it contains, so its
        // kind isn't looked up and file_type isn't offered.
        if (projectType == QLatin1String("Staging")) {
            for (PropertyClass* pc :
                { b->stageOutputFilePathProperty, b->stagePackageFilePathProperty,
                    b->stagePackageMemberNameProperty, b->stageCommandProperty,
                    b->excludeFromBuildProperty, b->stageSetReadonlyProperty })
                list.appendUnique(pc);
        } else {
            const QString kind = fileKind(node);
            // Offered even when the kind is empty; this lets a file with an unknown extension be
            // given a kind by hand.
            list.appendUnique(fileTypeProperty());
            if (kind == QLatin1String("C")) {
                addCProperties(list);
                list.appendUnique(b->objectFileNameProperty);
            } else if (kind == QLatin1String("C++")) {
                addCProperties(list);
                addCppProperties(list);
                list.appendUnique(b->objectFileNameProperty);
            } else if (kind == QLatin1String("Forth")) {
                addForthProperties(list);
                list.appendUnique(b->objectFileNameProperty);
            } else if (kind == QLatin1String("Basic")) {
                addBasicProperties(list);
                list.appendUnique(b->objectFileNameProperty);
            } else if (kind == QLatin1String("Assembly")) {
                addAssemblerProperties(list);
                list.appendUnique(b->objectFileNameProperty);
            }
            list.appendUnique(b->excludeFromBuildProperty);
        }
        break;
    case ProjectElement::Folder:
        // A folder in any of these three project types takes the "Object file" set: compile
        // options without link or library ones. For example, a folder of an Executable project
        // offers the C options but no linker memory map.
        if (projectType == QLatin1String("Executable") || projectType == QLatin1String("Library")
            || projectType == QLatin1String("Object file")) {
            addProjectTypeProperties(list, QStringLiteral("Object file"));
            list.appendUnique(b->intermediateDirectoryProperty);
        } else if (projectType == QLatin1String("Staging")) {
            addProjectTypeProperties(list, QStringLiteral("Staging"));
        }
        list.appendUnique(b->excludeFromBuildProperty);
        break;
    case ProjectElement::Project:
        addProjectTypeProperties(list, projectType);
        list.appendUnique(b->excludeFromBuildProperty);
        break;
    case ProjectElement::Solution:
        addSolutionProperties(list);
        break;
    default:
        break;
    }
    // The definitions are shared, while the value objects are new for each call and follow the
    // order in which the helpers filled the list.
    for (PropertyClass* pc : std::as_const(list))
        values->append(new ProjectPropertyValue(pc, configName, node));
    // Group values go after the plain ones, and only to solutions and the two executable project
    // types; a Library project or a file gets none.
    if (node->kind() == ProjectElement::Solution
        || (node->kind() == ProjectElement::Project
            && (projectType == QLatin1String("Executable")
                || projectType == QLatin1String("Externally Built Executable"))))
        addGroupValues(values, node, configName);
    return values;
}

// The groups file path is expanded for this node and configuration, so two configurations can lead
// to different files. An empty path means no groups.
void StandardProjectSystem::addGroupValues(
    PropertyValueList* values, ProjectElement* node, const QString& configName)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    const QString path
        = b->expandedPropertyValue(node, b->propertyGroupsFilePathProperty, configName);
    if (path.isEmpty())
        return;
    // The file must be selected before the names are read and the values made, because the one
    // registry serves every node.
    registry->selectFile(path);
    for (const QString& name : registry->groupNames()) {
        // A group for which no value can be made is left out, so the list holds no null entries
        // from here.
        if (PropertyValue* value = registry->createGroupValue(node, configName, name))
            values->append(value);
    }
}
