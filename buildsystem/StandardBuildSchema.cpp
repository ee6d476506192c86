// The project property schema of the standard tool chain.
#include "buildsystem/StandardBuildSystem.h"

namespace {

// A null defaultValue becomes a null QString, while "" becomes an empty one that is not null.
// Leaving the argument out is therefore not quite the same as passing an empty default. Texts are
// read as Latin-1.
std::unique_ptr<PropertyClass> make(const char* key, PropertyClass::Type type, const char* group,
    const char* shortName, const QString& description, const char* defaultValue = nullptr)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), type,
        QString::fromLatin1(group), QString::fromLatin1(shortName), description,
        defaultValue ? QString::fromLatin1(defaultValue) : QString());
}

// Taken when the description is a plain literal, since that matches const char* better than a
// conversion to QString. The converted description then selects the overload above, so the call
// does not come back here.
std::unique_ptr<PropertyClass> make(const char* key, PropertyClass::Type type, const char* group,
    const char* shortName, const char* description, const char* defaultValue = nullptr)
{
    return make(key, type, group, shortName, QString::fromLatin1(description), defaultValue);
}

// Makes an enumeration with a fixed list of choices. The default is handed on as given and is not
// compared with the list here, so whoever adds or renames a choice has to keep the two in step.
std::unique_ptr<PropertyClass> choice(const char* key, const QStringList& choices,
    const char* group, const char* shortName, const char* description, const QString& defaultValue)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), PropertyClass::Enumeration,
        choices, QString::fromLatin1(group), QString::fromLatin1(shortName),
        QString::fromLatin1(description), defaultValue);
}

// This tool chain has no C++ compiler, so the C compiler's option text names C alone.
constexpr bool supportsCpp = false;

} // namespace

// Creates the properties one after another, hands each to own() and keeps the plain pointer in a
// member through which other methods look the property up, as stageFile does with its own. The
// members do not own what they point to. loadFileTypes only extends the choices of the external
// load file type.
void StandardBuildSystem::declareSchema(const QStringList& loadFileTypes)
{
    // Ownership moves to own() first, and the raw pointer it returns is what gets registered and
    // stored. With named set to false the property is owned and reachable through its member, but
    // is not passed to addProperty.
    auto declare = [this](std::unique_ptr<PropertyClass> pc, bool named = true) {
        PropertyClass* p = own(std::move(pc));
        if (named)
            addProperty(p);
        return p;
    };
    // Group titles used by several properties are held once, so that members of a group carry
    // exactly the same text. Titles needed for a single property are written in place further
    // down.
    const char* linker = "Linker Options";
    const char* compiler = "Compiler Options";
    const char* preprocessor = "Preprocessor Options";
    const char* sections = "Section Options";
    const char* printfScanf = "Printf/Scanf Options";
    const char* external = "External Build Options";
    const char* target = "Target Options";
    // Shared by the printf and scanf levels, from the smallest type to the largest. Both use "int"
    // as default, so that entry has to stay in the list under this spelling.
    const QStringList integerLevels { "int", "long", "long long" };

    // Boolean defaults are the texts "Yes" and "No", not C++ values. Code that reads a property
    // compares with the same words, as setOutputReadOnly does with "Yes", so the spelling and the
    // capital matter.
    linkIncludeStandardLibrariesProperty = declare(make("link_include_standard_libraries",
        PropertyClass::Boolean, linker, "Include Standard Libraries",
        "Specifies whether the standard libraries should be linked into your application.", "Yes"));
    linkUseMultiThreadedLibrariesProperty = declare(make("link_use_multi_threaded_libraries",
        PropertyClass::Boolean, linker, "Use Multi Threaded Libraries",
        "Specifies whether to use thread safe standard libraries.", "No"));
    // A list property takes its default as one text as well; the empty string here stands for no
    // definitions.
    linkSymbolDefinitionsProperty
        = declare(make("link_symbol_definitions", PropertyClass::StringList, linker,
            "Linker Symbol Definitions", "Specifies one or more linker symbol definitions.", ""));
    linkerKeepSymbolsProperty = declare(make("linker_keep_symbols", PropertyClass::StringList,
        linker, "Keep Symbols",
        "Specifies the symbols that should be kept by the linker even if they are not reachable.",
        ""));
    // No default is passed, so this one carries a null default, unlike the neighbouring Boolean
    // properties that say "Yes" or "No".
    cEnforceAnsiCheckingProperty = declare(make("c_enforce_ansi_checking", PropertyClass::Boolean,
        compiler, "Enforce ANSI Checking", "Ensure programs conform to the ANSI-C/C++ standard."));
    cUndefineAllPreprocessorDefinitionsProperty
        = declare(make("c_undefine_all_preprocessor_definitions", PropertyClass::Boolean,
            preprocessor, "Undefine All Preprocessor Definitions",
            "Does not define any standard preprocessor definitions.", "No"));
    cPreprocessorDefinitionsProperty
        = declare(make("c_preprocessor_definitions", PropertyClass::StringList, preprocessor,
            "Preprocessor Definitions", "Specifies one or more preprocessor definitions.", ""));
    cPreprocessorUndefinitionsProperty
        = declare(make("c_preprocessor_undefinitions", PropertyClass::StringList, preprocessor,
            "Preprocessor Undefinitions", "Specifies one or more preprocessor undefinitions.", ""));
    cIgnoreIncludesProperty = declare(make("c_ignore_includes", PropertyClass::Boolean,
        preprocessor, "Ignore Includes", "Ignore the include directories properties.", "No"));
    // The macro is stored as written; nothing in this method expands it. The value therefore
    // follows $(VindleDir) as it stands when the property is expanded, not when the schema is
    // declared.
    cSystemIncludeDirectoriesProperty = declare(make("c_system_include_directories",
        PropertyClass::StringList, preprocessor, "System Include Directories",
        "Specifies the system include path.", "$(VindleDir)/include"));
    // A relative default, stored as the bare dot. No directory is joined to it at this point.
    cUserIncludeDirectoriesProperty
        = declare(make("c_user_include_directories", PropertyClass::StringList, preprocessor,
            "User Include Directories", "Specifies the user include path.", "."));
    // The description is put together from QString pieces, which selects the first make overload.
    // With supportsCpp false the middle piece is empty and the text reads "supplied to the C
    // compiler."
    cAdditionalOptionsProperty = declare(make("c_additional_options", PropertyClass::StringList,
        compiler, "Additional Compiler Options",
        QStringLiteral("Enables additional options to be supplied to the C")
            + (supportsCpp ? QStringLiteral("/C++") : QString()) + QStringLiteral(" compiler."),
        ""));
    // Declared whatever supportsCpp says, as is the RTTI property that follows. The constant
    // changes only the wording of the additional compiler options above.
    cppEnableExceptionsProperty
        = declare(make("cpp_enable_exceptions", PropertyClass::Boolean, compiler,
            "Enable Exception Support", "Specifies whether exception support is enabled.", "No"));
    cppEnableRttiProperty = declare(make("cpp_enable_rtti", PropertyClass::Boolean, compiler,
        "Enable RTTI Support", "Specifies whether RTTI support is enabled.", "No"));
    asmAdditionalOptionsProperty = declare(make("asm_additional_options", PropertyClass::StringList,
        "Assembler Options", "Additional Assembler Options",
        "Enables additional options to be supplied to the assembler.", ""));
    // The section defaults are ordinary strings, one for each kind of content: code, initialised
    // data, zeroed data, constants and vectors. A changed default reaches the projects that do not
    // set a name of their own.
    defaultCodeSectionProperty
        = declare(make("default_code_section", PropertyClass::String, sections, "Code Section Name",
            "Specifies the default name to use for the program code section.", "CODE"));
    defaultDataSectionProperty = declare(make("default_data_section", PropertyClass::String,
        sections, "Data Section Name",
        "Specifies the default name to use for the initialised, writable data section.", "IDATA0"));
    defaultZeroedSectionProperty = declare(
        make("default_zeroed_section", PropertyClass::String, sections, "Zeroed Section Name",
            "Specifies the default name to use for the zero-initialised, writable data section.",
            "UDATA0"));
    defaultConstSectionProperty = declare(
        make("default_const_section", PropertyClass::String, sections, "Constant Section Name",
            "Specifies the default name to use for the read-only constant section.", "CONST"));
    defaultVectorSectionProperty = declare(
        make("default_vector_section", PropertyClass::String, sections, "Vector Section Name",
            "Specifies the default name to use for the interrupt vector section.", "INTVEC"));
    linkerAdditionalFilesProperty = declare(
        make("linker_additional_files", PropertyClass::StringList, linker, "Additional Input Files",
            "Enables additional object and library files to be supplied to the linker.", ""));
    linkerAdditionalOptionsProperty = declare(make("linker_additional_options",
        PropertyClass::StringList, linker, "Additional Linker Options",
        "Enables additional options to be supplied to the linker.", ""));
    // Typed as a file name, not as a plain string, which sets it apart from properties holding
    // free text. An empty default means that no file is named.
    linkerMemoryMapFileProperty
        = declare(make("linker_memory_map_file", PropertyClass::FileName, linker, "Memory Map File",
            "The name of the file containing the memory map description.", ""));
    linkerSectionPlacementFileProperty = declare(make("linker_section_placement_file",
        PropertyClass::FileName, linker, "Section Placement File",
        "The name of the file containing section placement description.", ""));
    // The tool-chain build system supplies the formats it can write.
    linkerOutputFormatProperty
        = declare(choice("linker_output_format", QStringList(), linker, "Additional Output Format",
            "The format used when creating an additional linked output file.", QStringLiteral("")));
    // Despite its key this holds a yes or no, not a path: it says whether a map file is generated
    // and gives no name for it.
    linkerMapFileProperty = declare(make("linker_map_file", PropertyClass::Boolean, linker,
        "Generate Map File", "Specifies whether to generate a linkage map file.", "Yes"));
    linkerPrintfFmtLevelProperty = declare(choice("linker_printf_fmt_level", integerLevels,
        printfScanf, "Printf Integer Support",
        "The largest integer type supported by the printf function group.", QStringLiteral("int")));
    // On by default, whereas floating point support below is off, so a project that sets neither
    // gets width and precision but no floating point output.
    linkerPrintfWidthPrecisionSupportedProperty
        = declare(make("linker_printf_width_precision_supported", PropertyClass::Boolean,
            printfScanf, "Printf Width/Precision Supported",
            "Enables support for width and precision specification in the printf function group.",
            "Yes"));
    linkerPrintfFpEnabledProperty = declare(make("linker_printf_fp_enabled", PropertyClass::Boolean,
        printfScanf, "Printf Floating Point Supported",
        "Are floating point numbers supported by the printf function group.", "No"));
    // Separate from the printf level, so the two function groups can be given different integer
    // sizes even though they share the list of choices.
    linkerScanfFmtLevelProperty = declare(choice("linker_scanf_fmt_level", integerLevels,
        printfScanf, "Scanf Integer Support",
        "The largest integer type supported by the scanf function group.", QStringLiteral("int")));
    linkerScanfFpEnabledProperty = declare(make("linker_scanf_fp_enabled", PropertyClass::Boolean,
        printfScanf, "Scanf Floating Point Supported",
        "Are floating point numbers supported by the scanf function group.", "No"));
    // The percent signs are plain text: the description goes through fromLatin1, not through a
    // formatting function, so they need no doubling. The adjacent literals are joined into one
    // sentence by the compiler.
    linkerScanfCharacterGroupMatchingEnabledProperty
        = declare(make("linker_scanf_character_group_matching_enabled", PropertyClass::Boolean,
            printfScanf, "Scanf Classes Supported",
            "Enables support for %[...] and %[^...] character class matching in the scanf "
            "functions.",
            "No"));
    // Held as a single string, not a list, so the whole command line is one value.
    linkerPostBuildCommandProperty
        = declare(make("linker_post_build_command", PropertyClass::String, linker,
            "Post Build Command", "A command to run after the link has completed.", ""));
    // A second definition of the key: it takes the first one's place in the member and the
    // name table, and the first stays allocated with the others.
    linkerKeepSymbolsProperty = declare(make("linker_keep_symbols", PropertyClass::StringList,
        linker, "Keep Symbols", "Specifies the symbols that should be kept by the linker.", ""));
    // The external properties describe an executable that is built by a command of the user's own.
    // File name, commands and addresses start out empty, leaving the load file type as the one
    // with a preset value.
    externalBuildFileNameProperty
        = declare(make("external_build_file_name", PropertyClass::FileName, external,
            "Executable File", "The name of the externally built executable.", ""));
    externalBuildCommandProperty = declare(make("external_build_command", PropertyClass::String,
        external, "Build Command", "The command line to build the executable.", ""));
    externalCleanCommandProperty = declare(make("external_clean_command", PropertyClass::String,
        external, "Clean Command", "The command line to clean the executable.", ""));
    // The addresses are kept as text, so an empty value can be told apart from an address of zero.
    externalStartAddressProperty
        = declare(make("external_start_address", PropertyClass::String, external, "Start Address",
            "The address to start the externally built executable running from.", ""));
    externalLoadAddressProperty = declare(make("external_load_address", PropertyClass::String,
        external, "Load Address", "The address to load the externally built executable.", ""));
    // "Detect" is put in front of the caller's types, so the default is a valid choice even when
    // loadFileTypes is empty. With types A and B the list reads Detect, A, B.
    externalLoadFileTypeProperty = declare(choice("external_load_file_type",
        QStringList { QStringLiteral("Detect") } + loadFileTypes, external, "Load File Type",
        "The file type of the externally built executable.", QStringLiteral("Detect")));
    // The four target scripts are strings holding the script itself, not file names, and are empty
    // unless a project sets them.
    targetResetScriptProperty = declare(make("target_reset_script", PropertyClass::String, target,
        "Reset Script", "The script that is executed when the target is reset.", ""));
    targetAttachScriptProperty = declare(make("target_attach_script", PropertyClass::String, target,
        "Attach Script", "The script that is executed when the target is attached to.", ""));
    targetGoScriptProperty = declare(make("target_go_script", PropertyClass::String, target,
        "Run Script", "The script that is executed when the target is run.", ""));
    targetStopScriptProperty = declare(make("target_stop_script", PropertyClass::String, target,
        "Stop Script", "The script that is executed when the target is stopped.", ""));
    // Like the system include path, this default keeps its macro unexpanded, so a reader of the
    // property has to expand it before opening the file.
    propertyGroupsFilePathProperty
        = declare(make("property_groups_file_path", PropertyClass::FileName, "General Options",
            "Property Groups File", "The file containing the property groups for this project.",
            "$(VindleDir)/targets/propertyGroups.xml"));
    // The only property declared with named set to false: code can reach it through its member,
    // but addProperty never sees it. It also has a null default, so there is no preset "Yes" or
    // "No" to rely on.
    buildRemoveUnusedSymbolsProperty
        = declare(make("build_remove_unused_symbols", PropertyClass::Boolean, "Build Options",
                      "Enable Unused Symbol Removal",
                      "Enable the removal of unused symbols from the executable."),
            false);
}
