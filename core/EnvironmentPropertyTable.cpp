/*
 * Describes the IDE's environment settings as one long table and ties each row to the member of
 * EnvironmentSettings that gives access to it. defineEnvironmentPropertyTable runs the rows
 * through a TableBuilder, whose helper for the row's type makes a PropertyClass and hands it to
 * the caller's define callback. The pointer which that callback returns goes into the member, so
 * the members are of use only after the function has run. The data tip formats and the default
 * code templates stand apart from the rows and feed the loop and the row that use them.
 */
#include "core/EnvironmentPropertyTable.h"

#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "core/ProductIdentity.h"
#include "core/PropertyClass.h"

#include <initializer_list>

// Position matters: entry i belongs to settings.extendedDataTips[i], filled by the loop in
// defineEnvironmentPropertyTable. The name serves there as the end of the key, as the label and
// inside the description, so rewording "Octal" would also move that setting to another key.
const ExtendedDataTipFormat extendedDataTipFormats[extendedDataTipFormatCount] = {
    { "ASCII", true },
    { "Binary", true },
    { "Octal", false },
    { "Decimal", true },
    { "Unsigned Decimal", false },
    { "Hexadecimal", true },
};

// Returns a flat list in which every template takes three items in a row: key, description, body.
// Template n therefore starts at item 3 * n; for n = 1 that is item 3, "cb", with "comment block"
// at 4 and the body at 5. The reference stays good until static objects are destroyed at exit.
const QStringList& defaultCodeTemplates()
{
    // The lambda is called at once, as the initializer of a function-local static. The language
    // runs that only once, even when two threads make the first call together, and the finished
    // list can be const.
    static const QStringList templates = [] {
        // Two slashes and 77 dashes make a line of 79 characters, used above and below the text of
        // the "cb" template.
        const QString rule = QStringLiteral("//") + QString(77, QLatin1Char('-'));
        struct Template {
            const char* key;
            const char* description;
            QStringList lines;
        };
        // Letter case tells keys apart: "if" gives a body with braces and "If" one without, "inc"
        // gives quotes and "Inc" angle brackets. Some keys also begin with a shorter one, as
        // "ifde" does with "ifd" and "if", so a match on less than the whole key would be
        // ambiguous. Each body holds exactly one | character. Short and long keys such as "sw" and
        // "switch" repeat the same body, so a change to one row belongs in the other too.
        const Template table[] = {
            { "co", "comment", { "/* | */" } },
            { "cb", "comment block", { rule, "// |", rule } },
            { "dh", "doxygen header", { "/*! \\brief |", "*/" } },
            { "if", "if", { "if (|)", "  {", "  }" } },
            { "If", "if without braces", { "if (|)", "  ;" } },
            { "ife", "if-else", { "if (|)", "  {", "  }", "else", "  {", "  }" } },
            { "Ife", "if-else without braces", { "if (|)", "  ;", "else", "  ;" } },
            { "ifd", "#ifdef-#endif", { "#ifdef |", "#endif" } },
            { "ifde", "#ifdef-#else-#endif", { "#ifdef |", "#else", "#endif" } },
            { "wh", "while", { "while (|)", "  {", "  }" } },
            { "while", "while", { "while (|)", "  {", "  }" } },
            { "Wh", "while without braces", { "while (|)", "  ;" } },
            { "While", "while without braces", { "while (|)", "  ;" } },
            { "fo", "for", { "for (|)", "  {", "  }" } },
            { "for", "for", { "for (|)", "  {", "  }" } },
            { "Fo", "for without braces", { "for (|)", "  ;" } },
            { "For", "for without braces", { "for (|)", "  ;" } },
            { "do", "do", { "do (|)", "  {", "  } while ();" } },
            { "st", "struct", { "struct {", "  |", "};" } },
            { "struct", "struct", { "struct {", "  |", "};" } },
            { "sw", "switch",
                { "switch (|)", "  {", "  case :", "    break;", "  case :", "    break;",
                    "  }" } },
            { "switch", "switch",
                { "switch (|)", "  {", "  case :", "    break;", "  case :", "    break;",
                    "  }" } },
            { "Inc", "#include", { "#include <|>" } },
            { "inc", "#include", { "#include \"|\"" } },
        };
        QStringList items;
        for (const Template& t : table) {
            items.append(QString::fromUtf8(t.key));
            items.append(QString::fromUtf8(t.description));
            // Line ends go between the lines and not after the last one: "If" becomes "if (|)", a
            // line feed and "  ;". A body of one line, such as that of "co", comes out unchanged.
            items.append(t.lines.join(QLatin1Char('\n')));
        }
        return items;
    }();
    return templates;
}

namespace {

using Member = EnvironmentPropertyValue* EnvironmentSettings::*;

// The position is the meaning, since boolean takes index 0 as false. The list is that method's
// default argument and is also used directly for the data tip rows. It is constructed during
// static initialization, so the table must not be defined from a static initializer in another
// source file, which might run first.
const QStringList yesNo = { QStringLiteral("No"), QStringLiteral("Yes") };

// Makes each row's definition with the constructor that fits its type and stores the
// value in the row's member.
class TableBuilder {
public:
    // Keeps only references to the settings and the callback, so both have to outlive the builder.
    // defineEnvironmentPropertyTable meets this by making the builder a local variable.
    TableBuilder(EnvironmentSettings& settings, const EnvironmentPropertyDefiner& define)
        : settings(settings)
        , define(define)
    {
    }

    // Gives back the value object that the callback returns, without touching any member. store
    // builds on it, and the data tip loop calls it directly because its targets are array
    // elements. Ownership of the definition moves to the callback, so the caller may not use it
    // afterwards.
    EnvironmentPropertyValue* put(std::unique_ptr<PropertyClass> definition, bool inProperties)
    {
        return define(std::move(definition), inProperties);
    }

    // Serves every row whose default is given as text, which goes beyond plain strings: file and
    // directory names, fonts, string lists and one integer come through here too. shortName is a
    // QString, unlike key, group and description, so a row can pass a label put together at run
    // time.
    void text(Member member, const char* key, const char* group, const QString& shortName,
        const char* description, PropertyClass::Type type, const QString& defaultText,
        bool inProperties)
    {
        store(member,
            std::make_unique<PropertyClass>(QString::fromUtf8(key), type, QString::fromUtf8(group),
                shortName, QString::fromUtf8(description), defaultText),
            inProperties);
    }

    // Index 0 of the choices is false, index 1 true.
    void boolean(Member member, const char* key, const char* group, const QString& shortName,
        const char* description, bool defaultValue, bool inProperties,
        const QStringList& choices = yesNo)
    {
        store(member,
            std::make_unique<PropertyClass>(QString::fromUtf8(key), QString::fromUtf8(group),
                shortName, QString::fromUtf8(description), defaultValue, choices),
            inProperties);
    }

    // The three numbers come in the order minimum, maximum, default, for example 1, 20, 4 for the
    // recent file count. They have the same type, so a swapped pair compiles without complaint.
    void ranged(Member member, const char* key, const char* group, const QString& shortName,
        const char* description, qint32 minimum, qint32 maximum, qint32 defaultValue,
        bool inProperties, const char* specialValueText = nullptr)
    {
        // Held in a local first, since the optional special text has to be set while this function
        // still owns the definition; store takes it away.
        auto definition = std::make_unique<PropertyClass>(QString::fromUtf8(key),
            PropertyClass::RangedInteger, minimum, maximum, QString::fromUtf8(group), shortName,
            QString::fromUtf8(description), defaultValue);
        // Null, the default argument, leaves the definition without a special text.
        if (specialValueText)
            definition->setSpecialValueText(QString::fromUtf8(specialValueText));
        store(member, std::move(definition), inProperties);
    }

    // The default is passed as text and not as an index. It must be spelled exactly like one of
    // the choices, as "File Name Only" is in the caption format row, because nothing compares the
    // two here. Rewording a choice therefore means rewording the default with it, while reordering
    // the choices leaves the default alone.
    void enumeration(Member member, const char* key, const char* group, const QString& shortName,
        const char* description, std::initializer_list<const char*> choices,
        const char* defaultText, bool inProperties)
    {
        QStringList list;
        for (const char* choice : choices)
            list.append(QString::fromUtf8(choice));
        store(member,
            std::make_unique<PropertyClass>(QString::fromUtf8(key), PropertyClass::Enumeration,
                list, QString::fromUtf8(group), shortName, QString::fromUtf8(description),
                QString::fromUtf8(defaultText)),
            inProperties);
    }

private:
    // Common end of text, boolean, ranged and enumeration. The member must still be null when its
    // row runs, so the pointers in the settings have to start out null and the table has to be
    // defined once for each settings object. The test only warns: the assignment still goes ahead,
    // and the later row's value replaces the earlier pointer.
    void store(Member member, std::unique_ptr<PropertyClass> definition, bool inProperties)
    {
        // Two rows sharing a member would leave one setting unreachable.
        if (settings.*member)
            qWarning("defineEnvironmentPropertyTable: the member for \"%s\" is already set",
                qPrintable(definition->name()));
        // The warning has to read the definition's name before this line, since the move leaves
        // the local pointer empty.
        settings.*member = put(std::move(definition), inProperties);
    }

    EnvironmentSettings& settings;
    const EnvironmentPropertyDefiner& define;
};

} // namespace

// Calls define once for each row, in the order written here. The key is what identifies a row:
// labels repeat, as "Show Sort Indicator" does for the project explorer and the windows list, so a
// label alone does not find a setting. inProperties is handed to define unchanged and has no
// effect on how the definition is made.
void defineEnvironmentPropertyTable(EnvironmentSettings& settings, const QString& installDirectory,
    const EnvironmentPropertyDefiner& define)
{
    using S = EnvironmentSettings;
    TableBuilder b(settings, define);
    // The "s" is put straight after the short name to form the plural, so a product called Abc
    // gives "Allow Multiple Abcs". The text serves as the label of the permitMultipleInstances
    // row.
    const QString multipleInstances = QStringLiteral("Allow Multiple ")
        + QString::fromUtf8(productShortName()) + QStringLiteral("s");

    // The four splitter rows have their own members and keys but share one label and group, so a
    // row copied from them needs both its member and its key changed. A forgotten member is caught
    // by the warning in store; a forgotten key is not looked at there.
    b.text(&S::mainWindowLeftSplitter, "Environment/Main Window/Left Splitter",
        "(Internal Settings)", "(Internal Main Window State)",
        "The sizes of the main window's left splitter, kept between runs.", PropertyClass::String,
        QString(), false);
    b.text(&S::mainWindowRightSplitter, "Environment/Main Window/Right Splitter",
        "(Internal Settings)", "(Internal Main Window State)",
        "The sizes of the main window's right splitter, kept between runs.", PropertyClass::String,
        QString(), false);
    b.text(&S::mainWindowCentralSplitter, "Environment/Main Window/Central Splitter",
        "(Internal Settings)", "(Internal Main Window State)",
        "The sizes of the main window's central splitter, kept between runs.",
        PropertyClass::String, QString(), false);
    b.text(&S::mainWindowMainSplitter, "Environment/Main Window/Main Splitter",
        "(Internal Settings)", "(Internal Main Window State)",
        "The sizes of the main window's main splitter, kept between runs.", PropertyClass::String,
        QString(), false);
    b.text(&S::mainWindowState, "Environment/Main Window/State", "(Internal Settings)",
        "(Internal Main Window State)",
        "Whether the main window was maximized, minimized or normal when it was closed.",
        PropertyClass::String, QStringLiteral("Maximized"), false);
    b.text(&S::mainWindowGeometry, "Environment/Main Window/Geometry", "(Internal Settings)",
        "(Internal Main Window Geometry)",
        "The position and size of the main window when it was closed.", PropertyClass::String,
        QString(), false);
    b.text(&S::mainWindowToolbarState, "Environment/Main Window/Toolbar State",
        "(Internal Settings)", "(Internal Toolbar State)",
        "The arrangement of the toolbars when the main window was closed.", PropertyClass::String,
        QString(), false);
    b.text(&S::globalMacros, "Environment/Macros/Global Macros", "Build Options", "Build Macros",
        "Macros, as name=value, that every build and every solution can use.",
        PropertyClass::StringList, QString(), true);
    // The list and its limit are two independent rows: nothing in this table ties recentFiles to
    // maxRecentFiles, so the code that writes the list has to read the limit itself. The same
    // holds for recentProjects and maxRecentProjects.
    b.text(&S::recentFiles, "Environment/Recent Files", "User Interface Options", "Recent Files",
        "The files most recently opened, shown in the Recent Files menu.",
        PropertyClass::StringList, QString(), true);
    b.text(&S::recentProjects, "Environment/Recent Projects", "User Interface Options",
        "Recent Projects", "The solutions most recently opened, shown in the Recent Projects menu.",
        PropertyClass::StringList, QString(), true);
    b.ranged(&S::maxRecentFiles, "Environment/Max Recent Files", "User Interface Options",
        "Maximum Recent File Items", "The most files listed in the Recent Files menu.", 1, 20, 4,
        true);
    b.ranged(&S::maxRecentProjects, "Environment/Max Recent Projects", "User Interface Options",
        "Maximum Recent Project Items", "The most solutions listed in the Recent Projects menu.", 1,
        20, 4, true);
    // This row and startupAction further down both bear on what opens at start-up, and
    // startupAction is true by default. The table gives neither of them precedence, so the
    // start-up code has to settle which one wins.
    b.text(&S::openProject, "Environment/Open Project", "Startup Options", "Startup Project",
        "The solution to open at start-up when no solution is named on the command line.",
        PropertyClass::FileName, QString(), true);
    // In boolean rows the first of the two flags after the description is the default and the
    // second is inProperties. Both are true for the five call stack rows, where their order does
    // not show. It does in the editor rows: true, false there means on by default with
    // inProperties false, and swapping the two would still compile.
    b.boolean(&S::callStackShowParameterNames, "Environment/Call Stack/Show Parameter Names",
        "Debugger Options", "Show Parameter Names",
        "Enables the display of parameter names in the call stack.", true, true);
    b.boolean(&S::callStackShowParameterValues, "Environment/Call Stack/Show Parameter Values",
        "Debugger Options", "Show Parameter Values",
        "Enables the display of parameter values in the call stack.", true, true);
    b.boolean(&S::callStackShowParameterTypes, "Environment/Call Stack/Show Parameter Types",
        "Debugger Options", "Show Parameter Types",
        "Enables the display of parameter types in the call stack.", true, true);
    b.boolean(&S::callStackShowCallLocation, "Environment/Call Stack/Show Call Location",
        "Debugger Options", "Show Call Source Location",
        "Enables the display of the call source location in the call stack.", true, true);
    b.boolean(&S::callStackShowCallAddress, "Environment/Call Stack/Show Call Address",
        "Debugger Options", "Show Call Address",
        "Enables the display of the call address in the call stack.", true, true);
    b.boolean(&S::startupAction, "Environment/Startup Action", "Startup Options",
        "Restore Previous Solution",
        "Reopen at start-up the solution that was open when the program last ended.", true, true);
    // The label follows productShortName while the key is a fixed literal, so a new short name
    // alters what the user reads and leaves the key as it is.
    b.boolean(&S::permitMultipleInstances, "Environment/Permit Multiple Vindle Instances",
        "Startup Options", multipleInstances,
        "Allow more than one copy of the program to run at the same time.", false, true);
    b.boolean(&S::underlineWebLinks, "Environment/Underline Web Links", "User Interface Options",
        "Underline Links", "Underline the links shown in the help and start pages.", true, true);
    // A bare program name without a folder, so starting it relies on the system's program search.
    // Explorer is part of Windows, where it passes a web link on to the default browser.
    b.text(&S::externalWebBrowser, "Environment/External Web Browser", "Environment Options",
        "External Web Browser", "The program that opens web links outside the IDE.",
        PropertyClass::String, QStringLiteral("explorer"), true);
    b.text(&S::favorites, "Environment/Favorites", "(Internal)", "Favorites List",
        "The files and links kept in the Favorites window.", PropertyClass::StringList, QString(),
        false);
    b.boolean(&S::showContentsWhileSizing, "Environment/Show Contents While Sizing",
        "User Interface Options", "Smooth Resizing",
        "Redraw window contents while a window or splitter is being resized.", true, true);
    b.ranged(&S::maxWindowMenuItems, "Environment/Max Window Menu Items", "User Interface Options",
        "Maximum Window Menu Items", "The most windows listed in the Windows menu.", 1, 9, 9, true);
    // Gives its own choices in place of yesNo. The order has to stay hide first and show second:
    // the default true is index 1, "Show". The other way round, the texts would say the opposite
    // of the value without any error.
    b.boolean(&S::editorHScrollBar, "Text Editor/HScroll Bar", "Visual Appearance",
        "Horizontal Scroll Bar", "Show or hide the horizontal scroll bar of the code editor.", true,
        false, { "Hide", "Show" });
    b.boolean(&S::editorVScrollBar, "Text Editor/VScroll Bar", "Visual Appearance",
        "Vertical Scroll Bar", "Show or hide the vertical scroll bar of the code editor.", true,
        false, { "Hide", "Show" });
    b.boolean(&S::editorIconGutter, "Text Editor/Icon Gutter", "Visual Appearance", "Icon Gutter",
        "Show the margin in which the code editor draws breakpoint and bookmark icons.", true,
        false);
    b.boolean(&S::editorDragDropEditing, "Text Editor/Drag Drop Editing", "Miscellaneous Options",
        "Drag/Drop Editing", "Allow selected text to be moved or copied by dragging it.", false,
        false);
    // The bar as a whole has the key Environment/Status Bar, while its panes lie under
    // Environment/General/Status Bar. The group "Status Bar Options" is what joins them, so a
    // search by either key prefix would miss rows.
    b.boolean(&S::statusBar, "Environment/Status Bar", "Status Bar Options", "(Visible)",
        "Show the status bar.", true, true);
    b.boolean(&S::statusBarFramePanes, "Environment/General/Status Bar/Frame Panes",
        "Status Bar Options", "Frame Panes", "Draw a frame around each status bar pane.", true,
        true);
    b.boolean(&S::statusBarShowTarget, "Environment/General/Status Bar/Show Target",
        "Status Bar Options", "Target Pane", "Show the target connection pane on the status bar.",
        true, true);
    b.boolean(&S::statusBarShowBuildStatus, "Environment/General/Status Bar/Show Build Status",
        "Status Bar Options", "Build Pane", "Show the build status pane on the status bar.", true,
        true);
    b.boolean(&S::statusBarShowInsertMode, "Environment/General/Status Bar/Show Insert Mode",
        "Status Bar Options", "Insert/Overwrite Pane",
        "Show the insert/overwrite mode pane on the status bar.", true, true);
    b.boolean(&S::statusBarShowCaretPos, "Environment/General/Status Bar/Show Caret Pos",
        "Status Bar Options", "Caret Position Pane",
        "Show the caret position pane on the status bar.", true, true);
    b.boolean(&S::statusBarShowReadOnly, "Environment/General/Status Bar/Show Read Only",
        "Status Bar Options", "Read Only Pane", "Show the read-only pane on the status bar.", true,
        true);
    b.boolean(&S::statusBarShowCapsLock, "Environment/General/Status Bar/Show Caps Lock",
        "Status Bar Options", "Caps Lock Pane", "Show the Caps Lock pane on the status bar.", false,
        true);
    b.boolean(&S::statusBarShowNumLock, "Environment/General/Status Bar/Show Num Lock",
        "Status Bar Options", "Num Lock Pane", "Show the Num Lock pane on the status bar.", false,
        true);
    b.boolean(&S::statusBarShowScrollLock, "Environment/General/Status Bar/Show Scroll Lock",
        "Status Bar Options", "Scroll Lock Pane", "Show the Scroll Lock pane on the status bar.",
        false, true);
    b.boolean(&S::statusBarShowTime, "Environment/General/Status Bar/Show Time",
        "Status Bar Options", "Time Pane", "Show the time of day on the status bar.", false, true);
    b.boolean(&S::statusBarShowSizeGrip, "Environment/General/Status Bar/Show Size Grip",
        "Status Bar Options", "Size Grip", "Show the size grip at the corner of the status bar.",
        true, true);
    b.enumeration(&S::fileNameCaptionFormat, "Environment/File Name Caption Format",
        "User Interface Options", "File Name Caption Format",
        "How much of a file's path the window captions show.",
        { "File Name Only", "Abbreviated Path Name", "Full Path Name" }, "File Name Only", true);
    b.boolean(&S::largeIcons, "Environment/Large Icons", "User Interface Options",
        "Show Large Icons", "Show large icons on the toolbars.", false, true);
    b.enumeration(&S::dockToolbars, "Environment/Dock Toolbars", "User Interface Options",
        "Docking Toolbar Visibility", "When the toolbars of docked windows are shown.",
        { "Never", "Only When Docked", "Only When Floating", "Always" }, "Always", true);
    b.enumeration(&S::errorDisplayMode, "Environment/Error Display Mode", "User Interface Options",
        "Errors Are Displayed", "Whether errors are reported in a dialog or on the status bar.",
        { "Using Dialog", "On Status Bar" }, "On Status Bar", true);
    b.ranged(&S::errorDisplayTimeout, "Environment/Error Display Timeout", "User Interface Options",
        "Error Display Timeout",
        "The least time, in seconds, for which an error stays on the status bar.", 2, 10, 3, false,
        "None");
    // The triples are packed into one text here, because the definition takes the default of a
    // StringList as text. The templates contain line ends, quotes and other punctuation, which a
    // plain join could confuse with separators. A reader has to undo the escaping first and then
    // take the items three at a time.
    b.text(&S::codeTemplates, "Text Editor/Code Templates", "(Internal)", "(Internal)",
        "The code templates that the editor expands, as key, description and text.",
        PropertyClass::StringList, joinEscapedList(defaultCodeTemplates()), false);
    b.boolean(&S::editorHighlightLines, "Text Editor/Highlight Lines", "Visual Appearance",
        "Highlight Lines", "Highlight the line that holds the caret.", false, false);
    b.text(&S::colorScheme, "Text Editor/Color Scheme", "(Internal)", "(Internal)",
        "The colours and styles the code editor uses for each kind of text.",
        PropertyClass::StringList, QString(), false);
    b.text(&S::editorFont, "Text Editor/Font", "Font Options", "Text Editor Font",
        "The font the code editor uses.", PropertyClass::FixedPitchFont,
        QStringLiteral("Courier New,courier"), true);
    b.boolean(&S::editorConfirmModifiedFileReload, "Text Editor/Confirm Modified File Reload",
        "Miscellaneous Options", "Confirm Modified File Reload",
        "Ask before reloading a file that was changed outside the editor.", true, false);
    // Zero is a valid depth and means that no backup is retained, which is what the special text
    // "None" expresses. The default of 1 retains one.
    b.ranged(&S::editorBackupFileDepth, "Text Editor/Backup File Depth", "Miscellaneous Options",
        "Backup File History Depth",
        "The number of backup files retained when an existing file is saved.", 0, 9, 1, false,
        "None");
    b.text(&S::symbolBrowserFont, "Symbol Browser/Font", "Font Options", "Symbol Browser Font",
        "The font the symbol browser uses.", PropertyClass::Font, QString(), true);
    b.text(&S::projectExplorerFont, "Project Explorer/Font", "Font Options",
        "Project Explorer Font", "The font the project explorer uses.", PropertyClass::Font,
        QString(), true);
    b.boolean(&S::projectExplorerShowSortIndicator, "Project Explorer/Show Sort Indicator",
        "Project Explorer", "Show Sort Indicator",
        "Show the sort indicator in the project explorer's column headers.", false, true);
    b.boolean(&S::projectExplorerShowSizes, "Project Explorer/Show Sizes", "Project Explorer",
        "Show Code/Data Sizes",
        "Show the code and data sizes of files and projects in the project explorer.", true, true);
    // Concerns what the project explorer displays. The row with the same label under "Build
    // Options", showDependencies, decides whether a build works the dependencies out, so take care
    // which of the two members is meant.
    b.boolean(&S::projectExplorerShowDependencies, "Project Explorer/Show Dependencies",
        "Project Explorer", "Show Dependencies",
        "Show the files each source depends on in the project explorer.", true, true);
    b.boolean(&S::projectExplorerShowOutputFiles, "Project Explorer/Show Output Files",
        "Project Explorer", "Show Output Files",
        "Show the files each source produces in the project explorer.", true, true);
    b.boolean(&S::windowsListShowSortIndicator, "Windows List/Show Sort Indicator", "Windows List",
        "Show Sort Indicator", "Show the sort indicator in the windows list's column headers.",
        false, true);
    b.boolean(&S::windowsListShowSizes, "Windows List/Show Sizes", "Windows List",
        "Show Lines and File Size",
        "Show the number of lines and the size of each file in the windows list.", true, true);
    b.enumeration(&S::windowsListGrouping, "Windows List/Grouping", "Windows List",
        "Buffer Grouping", "How the windows list groups the open files.",
        { "Group By File Type", "List Alphabetically" }, "Group By File Type", true);
    b.text(&S::callStackFont, "Call Stack/Font", "Font Options", "Call Stack Font",
        "The font the call stack window uses.", PropertyClass::Font, QString(), true);
    b.boolean(&S::editorNumericKeypadEnabled, "Text Editor/Numeric Keypad Enabled",
        "Miscellaneous Options", "Numeric Keypad Editing",
        "Use the numeric keypad's editing keys for copy, cut and paste.", false, false);
    b.boolean(&S::editorAutoSelect, "Text Editor/Auto Select", "Miscellaneous Options",
        "Empty Selection Uses Current Line",
        "Copy and cut the current line when nothing is selected.", true, false);
    b.boolean(&S::editorHideCursorWhenTyping, "Text Editor/Hide Cursor When Typing",
        "Visual Appearance", "Hide Cursor When Typing",
        "Hide the mouse pointer while typing in the editor.", false, false);
    b.boolean(&S::editorIbeamCursor, "Text Editor/Ibeam cursor", "Visual Appearance",
        "Use I-beam Cursor", "Show the I-beam mouse pointer over text.", true, false);
    // Draws on the keys of the codeTemplates row: with this on, typing "if" and a space brings in
    // the body of "if". Ordinary words such as "do", "for" and "while" are keys as well, so with
    // the default, off, they stay as typed.
    b.boolean(&S::editorAutoExpandTemplates, "Text Editor/Auto Expand Templates",
        "Miscellaneous Options", "Expand Templates On Space",
        "Expand a code template when a space is typed after its key.", false, false);
    b.boolean(&S::editorEnableVirtualSpace, "Text Editor/Enable Virtual Space",
        "Miscellaneous Options", "Enable Virtual Space",
        "Allow the caret to move beyond the end of a line.", false, false);
    // The insert and overwrite rows write out the same six choices in the same order, so a change
    // to one list belongs in the other as well. Their defaults differ, a vertical bar at index 0
    // against a block at index 1, which lets the caret show the mode.
    b.enumeration(&S::editorInsertCaretStyle, "Text Editor/Insert Caret Style", "Visual Appearance",
        "Insert Caret Style", "The shape of the caret in insert mode.",
        { "Blinking Vertical Bar", "Blinking Block", "Blinking Underline", "Steady Vertical Bar",
            "Steady Block", "Steady Underline" },
        "Blinking Vertical Bar", false);
    b.enumeration(&S::editorOverwriteCaretStyle, "Text Editor/Overwrite Caret Style",
        "Visual Appearance", "Overwrite Caret Style", "The shape of the caret in overwrite mode.",
        { "Blinking Vertical Bar", "Blinking Block", "Blinking Underline", "Steady Vertical Bar",
            "Steady Block", "Steady Underline" },
        "Blinking Block", false);
    b.enumeration(&S::editorLineNumberMode, "Text Editor/Line Number Mode", "Visual Appearance",
        "Line Numbers", "Which lines the editor numbers in its margin.",
        { "Off", "All Lines", "Every 5 Lines", "Every 10 Lines" }, "Off", false);
    b.enumeration(&S::editorMateMatchingMode, "Text Editor/Mate Matching Mode", "Visual Appearance",
        "Mate Matching Mode",
        "When the editor highlights the bracket that matches the one at the caret.",
        { "Never Match", "Match When Typing", "Always Match" }, "Always Match", false);
    b.enumeration(&S::editorErrorHighlightMode, "Text Editor/Error Highlight Mode",
        "Visual Appearance", "Error Highlight",
        "How the editor marks lines on which the build reported errors.",
        { "None", "Underline Error", "Flag Error (in margin)", "Flag and Underline Error" },
        "Flag and Underline Error", false);
    b.boolean(&S::editorEditReadOnly, "Text Editor/Edit Read Only", "Miscellaneous Options",
        "Edit Read-Only Files",
        "Allow files that are read-only on disk to be changed in the editor.", true, false);
    b.enumeration(&S::editorUndoMode, "Text Editor/Undo Mode", "Text Editor Options",
        "Undo and Redo Behavior", "How much one undo or redo step takes back.",
        { "Individual Characters", "Individual Words", "Whole Of Last Insertion" },
        "Individual Words", false);
    b.text(&S::findHistory, "Text Editor/Find/History", "Text Editor Options", "Find History",
        "The most recently searched-for texts.", PropertyClass::StringList, QString(), false);
    b.text(&S::replaceHistory, "Text Editor/Replace/History", "Text Editor Options",
        "Replace History", "The most recently used replacement texts.", PropertyClass::StringList,
        QString(), false);
    // These flags belong to the editor's own search. Find In Files has separate rows with similar
    // labels further down, so setting one does not set the other. The two sets also differ in
    // inProperties, which is false here and true there.
    b.boolean(&S::findMatchWholeWord, "Text Editor/Find/Match Whole Word",
        "Find And Replace Options", "Whole Word Matching",
        "Enables or disables whole word matching when searching.", false, false);
    b.boolean(&S::findMatchCase, "Text Editor/Find/Match Case", "Find And Replace Options",
        "Case Sensitive Matching",
        "Enables or disables the case sensitivity of letters when searching.", false, false);
    b.boolean(&S::findUseRegExp, "Text Editor/Find/Use RegExp", "Find And Replace Options",
        "Regular Expression Matching",
        "Enables regular expression matching rather than plain text matching.", false, false);
    b.boolean(&S::findSearchUp, "Text Editor/Find/Search Up", "Find And Replace Options", "Find Up",
        "Search towards the start of the document.", false, false);
    b.boolean(&S::findKeepDialogOpen, "Text Editor/Find/Keep Find Dialog Open",
        "Find And Replace Options", "Keep Find Dialog Open",
        "Keep the find dialog open after a match is found.", false, false);
    // Governs the four margins that follow, which keep values of their own while this is false.
    // Turning it on with the other defaults in place gives 10 characters at each side and 5 lines
    // at the top and bottom.
    b.boolean(&S::editorMarginsEnabled, "Text Editor/Margins/Enabled", "Cursor Fence Options",
        "(Enabled)", "Scroll the editor before the caret reaches the window's edges.", false,
        false);
    b.ranged(&S::editorMarginLeft, "Text Editor/Margins/Left", "Cursor Fence Options",
        "Left Margin", "The cursor fence margin, in characters, at the left edge.", 0, 20, 10,
        false);
    b.ranged(&S::editorMarginRight, "Text Editor/Margins/Right", "Cursor Fence Options",
        "Right Margin", "The cursor fence margin, in characters, at the right edge.", 0, 20, 10,
        false);
    // The unit changes here from characters to lines while the range stays 0 to 20, so the same
    // number means another distance than in the two rows above.
    b.ranged(&S::editorMarginTop, "Text Editor/Margins/Top", "Cursor Fence Options", "Top Margin",
        "The cursor fence margin, in lines, at the top edge.", 0, 20, 5, false);
    b.ranged(&S::editorMarginBottom, "Text Editor/Margins/Bottom", "Cursor Fence Options",
        "Bottom Margin", "The cursor fence margin, in lines, at the bottom edge.", 0, 20, 5, false);
    // One pattern can be passed as plain text. A default made of several would have to be put
    // together with joinEscapedList, as in the codeTemplates row.
    b.text(&S::findInFilesFileType, "Find In Files/File Type", "File Search Options",
        "Files To Search", "The wildcard patterns of the files that Find In Files searches.",
        PropertyClass::StringList, QStringLiteral("*.*"), true);
    b.text(&S::findInFilesFolderHistory, "Find In Files/Folder History", "File Search Options",
        "Folder History", "The folders most recently searched by Find In Files.",
        PropertyClass::StringList, QString(), true);
    b.boolean(&S::findInFilesMatchWholeWord, "Find In Files/Match Whole Word",
        "File Search Options", "Match Whole Word", "Find In Files finds only whole words.", false,
        true);
    b.boolean(&S::findInFilesMatchCase, "Find In Files/Match Case", "File Search Options",
        "Match Case", "Find In Files finds only text of the same letter case.", false, true);
    b.boolean(&S::findInFilesUseRegExp, "Find In Files/Use RegExp", "File Search Options",
        "Use Regular Expressions", "Find In Files treats the find text as a regular expression.",
        false, true);
    b.boolean(&S::findInFilesLookInSubfolders, "Find In Files/Look In Subfolders",
        "File Search Options", "Look In Subfolders",
        "Find In Files also searches the folders below the one given.", true, true);
    b.boolean(&S::findInFilesOutputToPane2, "Find In Files/Output To Pane 2", "File Search Options",
        "Output To Pane 2", "Find In Files lists its results in the second results pane.", false,
        true);
    // The one default that depends on the caller: with installDirectory C:/Tools it is
    // C:/Tools/Projects. The slash is added here, so the directory should come without one at its
    // end, or the path gets two.
    b.text(&S::solutionDirectory, "Environment/Projects/Solution Directory", "Environment Options",
        "Projects Directory", "The folder in which new solutions are created.",
        PropertyClass::String, installDirectory + QStringLiteral("/Projects"), true);
    b.ranged(&S::printLeftMargin, "Environment/Printing/Left Margin", "Print Options",
        "Left Margin (mm)", "The left page margin, in millimetres.", 0, 2450, 25, true);
    b.ranged(&S::printRightMargin, "Environment/Printing/Right Margin", "Print Options",
        "Right Margin (mm)", "The right page margin, in millimetres.", 0, 2450, 25, true);
    b.ranged(&S::printTopMargin, "Environment/Printing/Top Margin", "Print Options",
        "Top Margin (mm)", "The top page margin, in millimetres.", 0, 2450, 25, true);
    b.ranged(&S::printBottomMargin, "Environment/Printing/Bottom Margin", "Print Options",
        "Bottom Margin (mm)", "The bottom page margin, in millimetres.", 0, 2450, 25, true);
    b.enumeration(&S::printOrientation, "Environment/Printing/Orientation", "Print Options",
        "Page Orientation", "The orientation of printed pages.", { "Portrait", "Landscape" },
        "Portrait", true);
    // The sizes are not in order of area: A4 has index 0, A0 index 5 and Tabloid, the last, index
    // 29. Code that turns a choice into a printer's page size has to go by the text or by exactly
    // this order, so inserting a size in the middle would shift every index after it.
    b.enumeration(&S::printPageSize, "Environment/Printing/Page Size", "Print Options", "Page Size",
        "The paper size of printed pages.",
        { "A4", "B5", "Letter", "Legal", "Executive", "A0", "A1", "A2", "A3", "A5", "A6", "A7",
            "A8", "A9", "B0", "B1", "B10", "B2", "B3", "B4", "B6", "B7", "B8", "B9", "Envelope C5",
            "Envelope #10", "Envelope DL", "Folio", "Ledger", "Tabloid" },
        "A4", true);
    // The default is a macro reference, passed on as written and not replaced with
    // installDirectory, which this function also has at hand. A reader has to expand the macro
    // before using the value as a path.
    b.text(&S::toolChainRootDirectory, "Environment/Build/Tool Chain Root Directory",
        "Build Options", "Tool Chain Root Directory",
        "The folder below which the build finds the tool chain's programs, libraries and headers.",
        PropertyClass::String, QStringLiteral("$(VindleDir)"), true);
    b.boolean(&S::inhibitDebuggerStopDialog, "Environment/Build/Inhibit Debugger Stop Dialog",
        "Build Options", "Inhibit Debugger Stop Dialog",
        "Stop the debugger without asking when a build needs it stopped.", false, true);
    b.boolean(&S::showCommandLines, "Environment/Build/Show Command Lines", "Build Options",
        "Echo Build Command Lines",
        "Selects whether build command lines are written to the build log.", false, true);
    b.boolean(&S::showUnparsedErrorOutput, "Environment/Build/Show Unparsed Error Output",
        "Build Options", "Echo Raw Error/Warning Output",
        "Show in the build log the tools' error and warning output as they wrote it.", false, true);
    b.boolean(&S::buildBeforeDebug, "Environment/Build/Build Before Debug", "Build Options",
        "Always Build Before Debug",
        "Enables auto-building of a project before downloading if it is out of date.", false, true);
    b.boolean(&S::findErrorAfterBuild, "Environment/Build/Find Error After Build", "Build Options",
        "Find Error After Build", "Go to the first error once a build has failed.", true, true);
    b.boolean(&S::showDependencies, "Environment/Build/Show Dependencies", "Build Options",
        "Show Dependencies", "Work out the dependencies of each source while building.", true,
        true);
    b.boolean(&S::saveProjectFileOnBuild, "Environment/Build/Save Project File On Build",
        "Build Options", "Save Project File On Build", "Save the solution file before each build.",
        true, true);
    b.boolean(&S::showBuildInformation, "Environment/Build/Show Build Information", "Build Options",
        "Show Build Information", "Show in the build log why each file is being built.", false,
        true);
    // The same six names as in extendedDataTipFormats, but in another order: "Hexadecimal" is
    // index 0 here and entry 5 there. Match the two lists by name and never by index. The literals
    // are not shared, so a mode added to one list does not appear in the other.
    b.enumeration(&S::debuggerDefaultDisplayMode,
        "Environment/Debugger/Default Variable Display Mode", "Debugger Options",
        "Default Display Mode",
        "The display mode that new entries in the debug windows start with.",
        { "Hexadecimal", "Decimal", "Binary", "Unsigned Decimal", "ASCII", "Octal" }, "Hexadecimal",
        true);
    // These rows cannot go through boolean: a Member points at one named pointer and cannot
    // address an element of an array. The value is therefore assigned directly, without the
    // already-set test in store. The count is also the size of the format table, so
    // settings.extendedDataTips needs room for at least that many pointers.
    for (int i = 0; i < extendedDataTipFormatCount; ++i) {
        // For i = 0 the name is "ASCII", which makes the key end in /ASCII and the description
        // read "Selects ASCII extended datatips."
        const QString name = QString::fromUtf8(extendedDataTipFormats[i].name);
        settings.extendedDataTips[i] = b.put(
            std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + name,
                QStringLiteral("Debugger Extended Data Tips Options"), name,
                QStringLiteral("Selects ") + name + QStringLiteral(" extended datatips."),
                extendedDataTipFormats[i].shownByDefault, yesNo),
            true);
    }
    b.ranged(&S::debuggerMaxArrayElements, "Environment/Debugger/Maximum Array Elements Displayed",
        "Debugger Options", "Maximum Array Elements Displayed",
        "The most array elements shown in a data tip.", 1, 256, 32, true);
    // The upper limit is the largest qint32, so the prompt can in practice be put out of reach,
    // though the row defines no special value for that. The default of 256 equals the upper limit
    // of debuggerMaxArrayElements above.
    b.ranged(&S::debuggerArrayElementsPromptSize, "Environment/Debugger/Array Elements Prompt Size",
        "Debugger Options", "Array Elements Prompt Size",
        "The number of array elements above which the debugger asks before showing them all.", 1,
        2147483647, 256, true);
    // The choices are the printf conversions themselves and not descriptive names, so the chosen
    // text can go into a format string as it stands; a friendlier wording would have to be
    // translated back. The default, %g, picks the style of %f or %e by the exponent of the value.
    b.enumeration(&S::debuggerFloatingPointFormat,
        "Environment/Debugger/Floating Point Format Display", "Debugger Options",
        "Floating Point Format", "The printf conversion used to show floating-point values.",
        { "%g", "%f", "%e" }, "%g", true);
    b.text(&S::debuggerSourcePath, "Environment/Debugger/Source Path", "Debugger Options",
        "Source Path", "The folders in which the debugger looks for source files it cannot find.",
        PropertyClass::StringList, QString(), true);
    // Works with the next row: this one names the symbol, that one says when the breakpoint is
    // set. With both defaults the debugger sets one at main even if the user has breakpoints
    // elsewhere. To have none, choose "Never" there; the symbol can stay.
    b.text(&S::debuggerInitialBreakpoint, "Environment/Debugger/Initial Breakpoint",
        "Debugger Options", "Initial Breakpoint",
        "The symbol at which the debugger sets a breakpoint when it starts a program.",
        PropertyClass::String, QStringLiteral("main"), true);
    b.enumeration(&S::debuggerSetInitialBreakpoint, "Environment/Debugger/Set Initial Breakpoint",
        "Debugger Options", "Set Initial Breakpoint",
        "When the debugger sets the initial breakpoint.",
        { "Always", "Only With No Breakpoints Set", "Never" }, "Always", true);
    b.boolean(&S::disassemblyShowLabels, "Environment/Debugger/Disassembly Show Labels",
        "Debugger Options", "Show Labels In Disassembly", "Show labels in the disassembly.", true,
        true);
    b.boolean(&S::disassemblyShowSource, "Environment/Debugger/Disassembly Show Source",
        "Debugger Options", "Show Source In Disassembly",
        "Show the source lines in the disassembly.", true, true);
    b.boolean(&S::restartResetsTarget, "Environment/Debugger/Restart Resets Target",
        "Debugger Options", "Reset Target When Restarting",
        "Reset the target when the program is restarted.", true, true);
    b.boolean(&S::propertyViewDetails, "Environment/General/Property View Details",
        "Environment Options", "Show Property Details",
        "Show the description of the selected property below the property list.", true, false);
    b.text(&S::tipOfTheDayDate, "Environment/General/Tip of the Day/Date", "(Internal)",
        "Tip Of The Day Date",
        "The date and time of the last run, which decides when the next tip is shown.",
        PropertyClass::String, QString(), false);
    // Goes through text and not ranged, so the row states no limits. Nothing here says how many
    // tips there are, which leaves it to the reader to bring the index into range.
    b.text(&S::tipOfTheDayIndex, "Environment/General/Tip of the Day/Index", "(Internal)",
        "Tip Of The Day Index", "The index of the next tip of the day.", PropertyClass::Integer,
        QStringLiteral("0"), false);
    b.boolean(&S::tipOfTheDayShowAtStartup, "Environment/General/Tip of the Day/Show at Startup",
        "Startup Options", "Show Tips On Startup", "Show a tip of the day at start-up.", true,
        true);
    b.enumeration(&S::interfaceStyle, "Environment/General/Interface Style", "Environment Options",
        "User Interface Style", "How the main window arranges its document windows.",
        { "Multiple Windows", "Tabbed Windows", "Single Window" }, "Tabbed Windows", true);
    b.boolean(&S::sourceControlEnabled, "Environment/Source Code Control/Enabled",
        "Source Code Control Options", "Enabled", "Source Code Control integration enabled.", false,
        true);
    // A provider is named even while sourceControlEnabled is false, as it is by default. A value
    // here thus says nothing about whether the integration is on; both rows have to be read.
    b.enumeration(&S::sourceControlProvider, "Environment/Source Code Control/Provider",
        "Source Code Control Options", "Provider", "The Source Code Control provider to use.",
        { "Visual SourceSafe", "SourceOffSite", "CVS" }, "Visual SourceSafe", true);
    b.boolean(&S::sourceControlCommentOnAdd, "Environment/Source Code Control/CommentOnAdd",
        "Source Code Control Options", "Add Comment",
        "Show comment dialog when adding a file to a project.", false, true);
    b.boolean(&S::sourceControlCommentOnCheckout,
        "Environment/Source Code Control/CommentOnCheckout", "Source Code Control Options",
        "Check Out Comment", "Show comment dialog when checking out a file.", false, true);
    b.boolean(&S::sourceControlCommentOnCheckin, "Environment/Source Code Control/CommentOnCheckin",
        "Source Code Control Options", "Check In Comment",
        "Show comment dialog when checking in a file.", true, true);
    // With the defaults, an edit checks the file out with neither a question nor a comment dialog,
    // since sourceControlCommentOnCheckout starts as false.
    b.boolean(&S::sourceControlCheckoutOnEdit, "Environment/Source Code Control/CheckoutOnEdit",
        "Source Code Control Options", "Check Out When Edited",
        "Silently check out a file when it is edited.", true, true);
    // From here to cvsEditSupported the rows apply to one provider each. They keep the key prefix
    // of the general source control rows but have a group for each provider, and they are defined
    // whichever provider is selected.
    b.text(&S::sosHome, "Environment/Source Code Control/SOSHome", "SourceOffSite Options",
        "Home Directory", "The SourceOffSite home directory.", PropertyClass::DirectoryName,
        QStringLiteral("C:/Program Files/SourceOffSite"), true);
    b.text(&S::sosServer, "Environment/Source Code Control/SOSServer", "SourceOffSite Options",
        "Server", "The default SourceOffSite server.", PropertyClass::String, QString(), true);
    // The range is that of TCP port numbers without 0, which is not a port one can connect to.
    b.ranged(&S::sosPort, "Environment/Source Code Control/SOSPort", "SourceOffSite Options",
        "Port", "The default SourceOffSite port.", 1, 65535, 8888, true);
    b.text(&S::cvsExecutable, "Environment/Source Code Control/CVSExecutable", "CVS Options",
        "Executable", "The CVS executable.", PropertyClass::FileName, QString(), true);
    b.text(&S::cvsRoot, "Environment/Source Code Control/CVSRoot", "CVS Options", "CVSROOT",
        "The CVSROOT (-d) value.", PropertyClass::DirectoryName, QString(), true);
    b.boolean(&S::cvsEditSupported, "Environment/Source Code Control/CVSEditSupported",
        "CVS Options", "Edit Supported",
        "Specifies if CVS commands edit/editors/unedit to be used.", false, true);
    // Showing the log at the start and hiding it after success are separate flags. With the
    // defaults, true and false, it appears and stays. With both true it goes away after a build
    // that succeeds and remains after one that fails. The two target log rows below pair up in the
    // same way.
    b.boolean(&S::showBuildLogOnBuild, "Environment/Show Build Log On Build", "Window Options",
        "Show Build Log On Build", "Show the build log when a build starts.", true, true);
    b.boolean(&S::hideBuildLogOnSuccessfulBuild, "Environment/Hide Build Log On Successful Build",
        "Window Options", "Hide Output Window On Successful Build",
        "Hide the output window once a build has succeeded.", false, true);
    b.boolean(&S::showTargetLogOnLoad, "Environment/Show Target Log On Load", "Window Options",
        "Show Target Log On Load", "Show the target log when a program is downloaded.", true, true);
    b.boolean(&S::hideTargetLogOnSuccessfulLoad, "Environment/Hide Target Log On Successful Load",
        "Window Options", "Hide Output Window On Successful Load",
        "Hide the output window once a download has succeeded.", false, true);
    // Input and output are treated separately within one choice. The default, at index 2, moves
    // the focus to the terminal when the program waits for input and merely shows it for output.
    b.enumeration(&S::showDebugTerminal, "Environment/Show Debug Terminal", "Window Options",
        "Show Debug Terminal", "When the debug terminal is shown and given the focus.",
        { "Unchanged on Input and Output", "Show on Input and Output",
            "Focus on Input, Show on Output", "Focus on Input and Output" },
        "Focus on Input, Show on Output", true);
    b.boolean(&S::clearDebugTerminalOnRun, "Environment/Clear Debug Terminal On Run",
        "Window Options", "Clear Debug Terminal On Run",
        "Clear the debug terminal each time the program starts.", true, true);
    // Three rows work together here: this text, the maximum of 5 to 20 entries and the flag that
    // says whether the contents last from run to run. Copied texts can hold line ends and
    // separators, so the items need escaping when they are joined, as the code templates do.
    b.text(&S::clipboardRingContents, "Environment/Clipboard Ring/Contents", "(Internal Settings)",
        "(Internal Clipboard Ring Contents)", "The texts held in the clipboard ring.",
        PropertyClass::StringList, QString(), false);
    b.ranged(&S::clipboardRingMaxEntries, "Environment/Clipboard Ring/Max Entries",
        "Clipboard Ring Options", "Maximum Items",
        "The number of clipboard-ring entries held before they are recycled.", 5, 20, 12, true);
    b.boolean(&S::clipboardRingSave, "Environment/Clipboard Ring/Save", "Clipboard Ring Options",
        "Preserve Contents", "Keep the clipboard ring's contents from one run to the next.", true,
        true);
    b.text(&S::helpFilesList, "Environment/Help System/Files List", "Help System Options",
        "Files List", "The list of files to be displayed by the help system.",
        PropertyClass::StringList, QString(), true);
    // Each of the three workspaces has its own list, so the front tabs of one need not overwrite
    // those of another. The label is the same for all three; member and key tell them apart.
    b.text(&S::debugWorkspaceFrontTabs, "Environment/General/Workspace/Debug/Front Tabs",
        "(Internal Settings)", "(Internal Main Window State)",
        "The tabs in front in the Debug workspace.", PropertyClass::StringList, QString(), false);
    b.text(&S::editingWorkspaceFrontTabs, "Environment/General/Workspace/Editing/Front Tabs",
        "(Internal Settings)", "(Internal Main Window State)",
        "The tabs in front in the Editing workspace.", PropertyClass::StringList, QString(), false);
    b.text(&S::fullScreenWorkspaceFrontTabs, "Environment/General/Workspace/Full Screen/Front Tabs",
        "(Internal Settings)", "(Internal Main Window State)",
        "The tabs in front in the Full Screen workspace.", PropertyClass::StringList, QString(),
        false);
    // The type is StringList although the member's name is singular. Code that looks for a package
    // has to go through all the folders, and code that installs one has to pick among them.
    b.text(&S::packageDirectory, "Environment/Package/Directory", "Package Options",
        "Package Directory", "The folders in which support packages are installed.",
        PropertyClass::StringList, QString(), true);
    // The maker's download service has no address of its own: the default lies under a
    // reserved domain and only shows where the setting goes.
    b.text(&S::packageDownloadAddress, "Environment/Package/Download Address", "Package Options",
        "Package Download Address",
        "The web address of the package download service, up to the package's name.",
        PropertyClass::String, QStringLiteral("https://downloads.orvane.invalid/get?packages_"),
        true);
}
