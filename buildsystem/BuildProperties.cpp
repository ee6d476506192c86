// The build properties that every build system has.
#include "core/BuildSystem.h"

namespace {

// Builds an unregistered property from Latin-1 literals. A null defaultValue becomes an empty
// string, so leaving it out and passing "" look the same to code that tests isEmpty.
std::unique_ptr<PropertyClass> make(const char* key, PropertyClass::Type type, const char* group,
    const char* shortName, const char* description, const char* defaultValue = nullptr)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), type,
        QString::fromLatin1(group), QString::fromLatin1(shortName),
        QString::fromLatin1(description),
        defaultValue ? QString::fromLatin1(defaultValue) : QString());
}

} // namespace

// Creates the properties and keeps a pointer to each in its member, while own holds the objects.
// Defaults that contain macros are stored unexpanded; they become real paths only when a build
// expands them for a node and configuration.
void BuildSystem::declareBuildProperties()
{
    const char* buildOptions = "Build Options";
    const char* staging = "Staging Options";
    const char* combining = "Combining Options";
    // Ownership is taken in either case, but only a named property goes into the name table. With
    // named set to false the property is reached through its member pointer and not through
    // propertyClass.
    auto declare = [this](std::unique_ptr<PropertyClass> pc, bool named = true) {
        PropertyClass* p = own(std::move(pc));
        if (named)
            addProperty(p);
        return p;
    };

    // Boolean properties hold the texts Yes and No, and the build code compares with those exact
    // strings.
    treatWarningsAsErrorsProperty
        = declare(make("build_treat_warnings_as_errors", PropertyClass::Boolean, buildOptions,
            "Treat Warnings as Errors", "Treat all warnings as errors.", "No"));
    suppressWarningsProperty = declare(make("build_suppress_warnings", PropertyClass::Boolean,
        buildOptions, "Suppress Warnings", "Don't report warnings.", "No"));
    // Because the default is the configuration's name, Debug and Release keep their object files
    // in separate directories and do not overwrite each other's.
    intermediateDirectoryProperty = declare(make("build_intermediate_directory",
        PropertyClass::FileName, buildOptions, "Intermediate Directory",
        "Specifies a relative path to the intermediate file directory.", "$(Configuration)"));
    outputDirectoryProperty = declare(
        make("build_output_directory", PropertyClass::FileName, buildOptions, "Output Directory",
            "Specifies a relative path to the output file directory.", "$(Configuration)"));
    // With .o as the object extension, src/main.c in Debug expands to Debug/main.o. The source's
    // own directory is not part of the name, so a second main.c elsewhere in the project expands
    // to the same path, which is the clash outputsCollide looks for.
    objectFileNameProperty
        = declare(make("build_object_file_name", PropertyClass::FileName, "Compiler Options",
            "Object File Name", "Specifies a name to override the default object file name.",
            "$(IntDir)/$(InputName)$(OBJ)"));
    // Built from the project's name and no input file: a project app with the extension .elf gives
    // Release/app.elf in Release.
    executableFileNameProperty = declare(make("build_output_file_name", PropertyClass::FileName,
        "Linker Options", "Executable File Name",
        "Specifies a name to override the default executable file name.",
        "$(OutDir)/$(ProjectName)$(EXE)"));
    // Shares its key with the executable's property above. Being declared later, it is the one the
    // name table returns, so code that needs a particular one of the two must use the member
    // pointer.
    libraryFileNameProperty
        = declare(make("build_output_file_name", PropertyClass::FileName, "Library Options",
            "Library File Name", "Specifies a name to override the default library file name.",
            "$(OutDir)/$(ProjectName)$(LIB)"));
    buildQuietlyProperty
        = declare(make("build_quietly", PropertyClass::Boolean, buildOptions, "Build Quietly",
            "Suppress the display of startup banners and information messages.", "Yes"));
    // The false at the end keeps this property out of the name table.
    buildActionProperty
        = declare(make("build_action", PropertyClass::String, "(Information)", "Build Action",
                      "Specifies what action builds the output file.", ""),
            false);
    debugInformationProperty = declare(make("build_debug_information", PropertyClass::Boolean,
        buildOptions, "Include Debug Information",
        "Specifies whether symbolic debug information is generated.", "Yes"));
    // The engine builds a project only when this reads No, so the default is what makes a new
    // project take part.
    excludeFromBuildProperty = declare(
        make("build_exclude_from_build", PropertyClass::Boolean, buildOptions, "Exclude From Build",
            "Specifies whether or not to exclude the project/file from the build.", "No"));
    // RelInputPath keeps the subdirectory: docs/a.txt in Debug goes to Debug/docs/a.txt, and files
    // of the same name in different directories stay apart.
    stageOutputFilePathProperty
        = declare(make("stage_output_filepath", PropertyClass::String, staging, "Output File Path",
            "The output file path the stage command will create.", "$(OutDir)/$(RelInputPath)"));
    stagePackageFilePathProperty
        = declare(make("stage_package_filepath", PropertyClass::String, staging,
            "Package File Path", "The package file path that the stage command will update.", ""));
    // The two Stage macros belong to the staging step, which is why warnUndefinedMacros passes
    // over them when it checks a project's values.
    stagePackageMemberNameProperty = declare(
        make("stage_package_member_name", PropertyClass::String, staging, "Package Member Name",
            "The name of the package member. The macros $(StageOutputFilePath) and "
            "$(StageVindleDirRelativeOutputFilePath) are defined.",
            "$(StageVindleDirRelativeOutputFilePath)"));
    // The quotation marks are part of the stored value, so that a path with spaces stays one
    // argument of the command.
    stageCommandProperty
        = declare(make("stage_command", PropertyClass::String, staging, "Stage command",
            "The command to execute. The macros $(StageOutputFilePath) and "
            "$(StageVindleDirRelativeOutputFilePath) are defined.",
            "cp \"$(RelInputPath)\" \"$(StageOutputFilePath)\""));
    stageSetReadonlyProperty = declare(make("stage_set_readonly", PropertyClass::Boolean, staging,
        "Set Readonly", "Set the output file to be readonly - default is read/write.", "No"));
    combineOutputFilePathProperty = declare(
        make("combine_output_filepath", PropertyClass::String, combining, "Output File Path",
            "The output file path the stage command will create.", "$(OutDir)/$(InputFileName)"));
    combineCommandProperty = declare(make("combine_command", PropertyClass::String, combining,
        "Combine command", "The command to execute.", ""));
    combineSetReadonlyProperty
        = declare(make("combine_set_readonly", PropertyClass::Boolean, combining, "Set Readonly",
            "Set the output file to be readonly - default is read/write.", "No"));
}
