#pragma once

#include "core/BuildSystem.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

class Builder;
class MemoryMapElement;
class ProjectElement;
class QTextStream;

// The build of the standard tool chain's project types: it classifies every node into a
// build kind, names the output of each kind, finds a project's memory map, section
// placement and linker script files, lists the inputs of an output, finds include files,
// removes outputs, and runs the build of a node with its children. The tool command lines
// themselves come from the tool-chain build system (generateBuildCommands).
class StandardBuildSystem : public BuildSystem {
public:
    // What a node contributes to a build.
    enum Kind : int {
        NothingToBuild = 0,
        ExcludedFile = 1,
        CFile = 2,
        CppFile = 3,
        ForthFile = 5,
        BasicFile = 6,
        AssemblyFile = 7,
        // A file used as it is, or a project whose executable is built by its own command.
        PrebuiltOrExternal = 8,
        ExecutableProject = 10,
        LibraryProject = 11,
        StagedFile = 12,
        CombiningProject = 13,
    };

    // loadFileTypes are the choices after "Detect" of external_load_file_type. The new
    // object becomes the program's build system (theBuildSystem).
    explicit StandardBuildSystem(const QStringList& loadFileTypes);
    ~StandardBuildSystem() override;

    void makeFileDirectory(const QString& filePath) override;

    QString findIncludeFile(
        const QString& fileName, ProjectElement* node, const QString& configuration) override;
    QString outputFilePath(
        ProjectElement* node, const QString& configuration, bool absolute) override;
    void inputFiles(
        ProjectElement* node, const QString& configuration, QStringList& result) override;
    MacroMap macros(ProjectElement* node, const QString& configuration) override;
    bool isRunnable(ProjectElement* project, const QString& configuration) override;
    bool hasOutputFile(ProjectElement* node, const QString& configuration) override;
    bool isCompiledFile(ProjectElement* node, const QString& configuration) override;
    bool buildNode(
        ProjectElement* node, const QString& configuration, Builder* builder, int flags) override;

    // The tool commands of one node (compile, assemble, link, archive), handed to the
    // builder. outputPath is the output as the properties give it, fullOutputPath the
    // same resolved against the project directory.
    virtual void generateBuildCommands(ProjectElement* node, const QString& configuration, int kind,
        const QString& outputPath, const QString& fullOutputPath, const QStringList& inputs,
        Builder* builder, bool quiet, bool removeOutputs)
        = 0;
    // Whether every option property of the build kind is unchanged since time; the first
    // changed one is explained unless quiet.
    virtual bool checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
        const QDateTime& time, int kind, Builder* builder, bool quiet);
    // Every option property of the build kind, in the order checkOptionsUpToDate tests them.
    virtual QList<const PropertyClass*> optionProperties(int kind) const;
    // checkOptionsUpToDate, and then whether the options and the inputs match those the
    // output was built with: a change made outside this session (by hand, by a checkout, in
    // an earlier run) has no change time here, but differs from the record kept beside the
    // output, and so does a file excluded, removed or added. An output whose record is
    // missing, unreadable or lacks one of the options is out of date.
    bool optionsUpToDate(ProjectElement* node, const QString& configuration, const QDateTime& time,
        int kind, const QString& outputFullPath, const QStringList& inputs, Builder* builder,
        bool quiet);
    // Keeps the options of the build kind and the inputs beside the output that a builder
    // which runs its commands has just made; nothing when the step failed or was only shown.
    void recordOptions(ProjectElement* node, const QString& configuration, int kind,
        const QString& outputFullPath, const QStringList& inputs, Builder* builder);
    // The file beside the output that holds the options it was built with.
    static QString optionRecordPath(const QString& outputFullPath);
    // The text of such a file: one line per option, its name, "=" and its value with the
    // backslash and the line ends escaped; and the values a text holds by name (lines
    // without a name are passed over, a later line of a name wins).
    static QByteArray optionRecordText(const QList<std::pair<QString, QString>>& values);
    static QMap<QString, QString> parseOptionRecord(const QByteArray& text);
    // The files an object file was built from, as it records them; empty when it
    // records none.
    virtual QStringList objectDependencies(const QString& projectDirectory,
        const QString& sourceRelativePath, const QString& objectFullPath)
        = 0;

    int buildKind(ProjectElement* node, const QString& configuration);
    QString outputFileName(
        int kind, ProjectElement* node, const QString& configuration, bool absolute);
    // The first file node (node itself, then its descendants in tree order) of that file
    // kind that is not excluded from the build; null when there is none.
    ProjectElement* findBuildFileOfKind(
        ProjectElement* node, const QString& configuration, const QString& kindName);
    bool memoryMapFile(ProjectElement* node, const QString& configuration, QString& path);
    bool sectionPlacementFile(ProjectElement* node, const QString& configuration, QString& path);
    bool linkerScriptFile(ProjectElement* node, const QString& configuration, QString& path);
    // Deletes the file when it exists; unless quiet says so, or that it could not.
    void removeOutputFile(const QString& path, bool quiet, Builder* builder);
    // The outputs of first, its following siblings and all their descendants.
    void collectOutputFiles(
        ProjectElement* first, const QString& configuration, QStringList& list, bool absolute);
    // The files below first and its following siblings that are not excluded, relative to
    // the project directory.
    void collectCombiningInputs(
        ProjectElement* first, const QString& configuration, QStringList& list);
    // Words separated by blanks; a double quote toggles quoting and is dropped.
    static QStringList splitCommandLine(const QString& text);

    // --- Built-in commands: words that the build does itself instead of starting a program

    // True when the first word is "cp", "chmod", "rm", "xmlcp" or "mkhdr": the command has
    // then been run, and error holds its failure text when it failed. False for any
    // other word, with nothing done. Relative paths are taken from directory.
    bool executeBuiltinCommand(const QString& directory, const QStringList& words, QString& error);
    // The POSIX shell text of a built-in command for an exported script: true with the
    // text, or with a null text for a command that has no shell form; false for any other
    // word. Every word is quoted, so no file name can change what the script does.
    bool exportBuiltinCommand(const QString& directory, const QStringList& words, QString& text);
    static QString resolveCommandPath(const QString& directory, const QString& path);
    // A word for the POSIX shell: single-quoted, with each quote inside written '\''.
    static QString shellQuote(const QString& word);
    // The words of a command, each quoted, separated by blanks.
    static QString shellCommandLine(const QStringList& words);
    // The line that makes directory current in an exported script.
    static QString shellDirectoryLine(const QString& directory);

    // --- C register headers from memory maps
    void makeRegisterHeader(const QString& directory, const QString& mapFile,
        const QString& headerFile, const QString& title, bool baseOffsets, QString& error);
    // One register's access macro and, when asked, its offset macro.
    virtual void writeRegisterDefinition(
        QTextStream& stream, MemoryMapElement* reg, bool baseOffsets);
    // The macros of element and of its following siblings.
    void writeDefinitions(QTextStream& stream, MemoryMapElement* element, bool baseOffsets);
    void writeBitFieldDefinitions(QTextStream& stream, MemoryMapElement* reg);

    // --- Staging and combining; both always return false
    bool stageFile(ProjectElement* node, const QString& configuration, Builder* builder, int flags);
    bool combineProject(
        ProjectElement* node, const QString& configuration, Builder* builder, int flags);
    // Puts the file into the compressed package as the member; unless replace, only when
    // the member is missing or older than the file.
    void updatePackageMember(Builder* builder, const QString& package, const QString& member,
        const QString& file, bool quiet, bool replace);

    // The build of one node with its children; true when something was done.
    bool runBuild(ProjectElement* node, const QString& configuration, Builder* builder, int flags);

    // --- Up-to-date rules
    // Resolves name against directory; true with the time when the file exists,
    // otherwise explains (unless quiet) that it does not.
    static bool outputFileTime(const QString& directory, const QString& name, QString& fullPath,
        QDateTime& time, Builder* builder, bool quiet);
    // Whether every input exists and is not newer than the output's time; the first one
    // that fails is explained unless quiet.
    static bool inputsUpToDate(const QString& directory, const QString& outputName,
        const QDateTime& outputTime, const QStringList& inputs, Builder* builder, bool quiet);
    // "'output' is up to date", the detail line for an output that needs no build.
    static QString upToDateLine(const QString& output);
    static QString directoryOrDot(const QString& text);
    // Makes the directory and every missing parent; reports nothing.
    static void makeDirectoryRecursively(const QString& directory);

    // The project property schema, in declaration order.
    PropertyClass* linkIncludeStandardLibrariesProperty = nullptr;
    PropertyClass* linkUseMultiThreadedLibrariesProperty = nullptr;
    PropertyClass* linkSymbolDefinitionsProperty = nullptr;
    PropertyClass* linkerKeepSymbolsProperty = nullptr;
    PropertyClass* cEnforceAnsiCheckingProperty = nullptr;
    PropertyClass* cUndefineAllPreprocessorDefinitionsProperty = nullptr;
    PropertyClass* cPreprocessorDefinitionsProperty = nullptr;
    PropertyClass* cPreprocessorUndefinitionsProperty = nullptr;
    PropertyClass* cIgnoreIncludesProperty = nullptr;
    PropertyClass* cSystemIncludeDirectoriesProperty = nullptr;
    PropertyClass* cUserIncludeDirectoriesProperty = nullptr;
    PropertyClass* cAdditionalOptionsProperty = nullptr;
    PropertyClass* cppEnableExceptionsProperty = nullptr;
    PropertyClass* cppEnableRttiProperty = nullptr;
    PropertyClass* asmAdditionalOptionsProperty = nullptr;
    PropertyClass* defaultCodeSectionProperty = nullptr;
    PropertyClass* defaultDataSectionProperty = nullptr;
    PropertyClass* defaultZeroedSectionProperty = nullptr;
    PropertyClass* defaultConstSectionProperty = nullptr;
    PropertyClass* defaultVectorSectionProperty = nullptr;
    PropertyClass* linkerAdditionalFilesProperty = nullptr;
    PropertyClass* linkerAdditionalOptionsProperty = nullptr;
    PropertyClass* linkerMemoryMapFileProperty = nullptr;
    PropertyClass* linkerSectionPlacementFileProperty = nullptr;
    PropertyClass* linkerOutputFormatProperty = nullptr;
    PropertyClass* linkerMapFileProperty = nullptr;
    PropertyClass* linkerPrintfFmtLevelProperty = nullptr;
    PropertyClass* linkerPrintfWidthPrecisionSupportedProperty = nullptr;
    PropertyClass* linkerPrintfFpEnabledProperty = nullptr;
    PropertyClass* linkerScanfFmtLevelProperty = nullptr;
    PropertyClass* linkerScanfFpEnabledProperty = nullptr;
    PropertyClass* linkerScanfCharacterGroupMatchingEnabledProperty = nullptr;
    PropertyClass* linkerPostBuildCommandProperty = nullptr;
    PropertyClass* externalBuildFileNameProperty = nullptr;
    PropertyClass* externalBuildCommandProperty = nullptr;
    PropertyClass* externalCleanCommandProperty = nullptr;
    PropertyClass* externalStartAddressProperty = nullptr;
    PropertyClass* externalLoadAddressProperty = nullptr;
    PropertyClass* externalLoadFileTypeProperty = nullptr;
    PropertyClass* targetResetScriptProperty = nullptr;
    PropertyClass* targetAttachScriptProperty = nullptr;
    PropertyClass* targetGoScriptProperty = nullptr;
    PropertyClass* targetStopScriptProperty = nullptr;
    PropertyClass* propertyGroupsFilePathProperty = nullptr;
    PropertyClass* buildRemoveUnusedSymbolsProperty = nullptr;

    // From an object file's full path to the files it was built from, for the program's
    // lifetime; an entry goes when its object is found out of date.
    QMap<QString, QStringList> dependencyCache;
    // The directory of the project of the node that buildNode works on.
    QString currentProjectDirectory;

private:
    void declareSchema(const QStringList& loadFileTypes);
    // The options of the standard schema alone, tested first.
    QList<const PropertyClass*> standardOptionProperties(int kind) const;
    // The test list of an executable: its inputs and the files that place its sections.
    void addPlacementFiles(ProjectElement* node, const QString& configuration, QStringList& list);
    bool companionOutputsExist(ProjectElement* node, const QString& configuration,
        const QString& fullPath, Builder* builder, bool quiet);
    // Reports the first two files of the project that compile to one output file; such a
    // build would overwrite one object with the other.
    bool outputsCollide(ProjectElement* project, const QString& configuration, Builder* builder);
    // Warns once for each property of the project whose value still names a macro after
    // expansion: a macro that no table defines, which would end up as written in paths.
    void warnUndefinedMacros(
        ProjectElement* project, const QString& configuration, Builder* builder);
    bool runSourceFile(ProjectElement* node, const QString& configuration, int kind,
        Builder* builder, bool force, bool quiet, bool removeOutputs, bool cleanOnly);
    bool runLibrary(ProjectElement* node, const QString& configuration, Builder* builder,
        bool force, bool quiet, bool removeOutputs, bool cleanOnly);
    bool runExecutable(ProjectElement* node, const QString& configuration, Builder* builder,
        bool force, bool quiet, bool removeOutputs, bool cleanOnly);
    void runExternalCommands(ProjectElement* node, const QString& configuration, Builder* builder,
        bool removeOutputs, bool cleanOnly);
};

// The program's standard build system, recorded by its constructor; the project system
// reads the property definitions through it. Null while there is none.
extern StandardBuildSystem* theStandardBuildSystem;

// The project type of node's project ("Common", own value); empty outside a project.
QString projectTypeOf(const ProjectElement* node);
// The file kind of a file node, as the program's project system decides it.
QString fileKindOf(const ProjectElement* node);
