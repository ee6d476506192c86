/*
 * Keeps the shared tables that map file extensions and language names to parsers and syntax
 * checkers, along with the indent settings of each language group, and applies both to an editor
 * when its path changes. setPath looks up the parser and checker by extension, passes the path to
 * setSourcePath and ends in applyLanguageSettings, which picks a group from the path's text and
 * copies its values into the editor's EditingOptions. Registration has to come before the lookups,
 * and defineEditorSettings needs a current EnvironmentSettings. Until a matching or "Default"
 * group is defined, applyLanguageSettings leaves the options as they are.
 */
#include "ide/editors/ide/VindleCodeEdit.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/PropertyClass.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// The lists hold a parser or checker once, while several keys of the maps may point at the same
// object. The language maps are QMaps so that their keys come out sorted; setSyntaxHighlight's
// index depends on that order.
struct Registry {
    QList<CodeEditParser*> parsers;
    QList<CodeSyntaxChecker*> checkers;
    QHash<QString, CodeEditParser*> parserByExtension;
    QHash<QString, CodeSyntaxChecker*> checkerByExtension;
    QMap<QString, CodeEditParser*> parserByLanguage;
    QMap<QString, CodeSyntaxChecker*> checkerByLanguage;
};

Registry& registry()
{
    // Built on the first call, so code that registers during static initialisation in another
    // source file still finds a ready table.
    static Registry instance;
    return instance;
}

// The language settings and the list of general editor settings live until the program ends.
struct EditorSettings {
    // Declared before values, so destroyed after them: the values are built from raw pointers to
    // these definitions.
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    // The records hold raw pointers to objects owned by values. Growth of that vector moves the
    // unique_ptrs, not the objects, so the pointers stay good.
    QHash<QString, VindleCodeEdit::DocumentProperties> languages;
    // Null until defineEditorSettings has built it, which also marks that work as done.
    std::unique_ptr<PropertyValueList> editorList;

    // The general settings in the list belong to the settings object, which may be gone
    // by the time this goes.
    ~EditorSettings()
    {
        if (editorList)
            editorList->clear();
    }
};

EditorSettings& editorSettings()
{
    static EditorSettings instance;
    return instance;
}

// Takes ownership of the definition and returns a borrowed pointer to its value, which callers
// must not delete.
EnvironmentPropertyValue* defineSetting(std::unique_ptr<PropertyClass> definition)
{
    EditorSettings& settings = editorSettings();
    // The value has to be made before the move below empties definition; moving the unique_ptr
    // leaves the object at the same address.
    settings.values.push_back(std::make_unique<EnvironmentPropertyValue>(definition.get()));
    settings.definitions.push_back(std::move(definition));
    return settings.values.back().get();
}

const QString indentPrefix = QStringLiteral("Text Editor/Indent/");

} // namespace

// A later registration for the same extension or language replaces the earlier one in the maps,
// though the earlier parser stays in the list. Extensions are stored as given while the lookups
// lower-case only the query, so a key with capitals would not be found.
void VindleCodeEdit::registerParser(
    const QStringList& extensions, const QString& language, CodeEditParser* parser)
{
    Registry& r = registry();
    if (!r.parsers.contains(parser))
        r.parsers.append(parser);
    for (const QString& extension : extensions)
        r.parserByExtension.insert(extension, parser);
    r.parserByLanguage.insert(language, parser);
}

void VindleCodeEdit::registerSyntaxChecker(
    const QStringList& extensions, const QString& language, CodeSyntaxChecker* checker)
{
    Registry& r = registry();
    if (!r.checkers.contains(checker))
        r.checkers.append(checker);
    for (const QString& extension : extensions)
        r.checkerByExtension.insert(extension, checker);
    r.checkerByLanguage.insert(language, checker);
}

// Positions in this list shift when a language is registered, so an index is good only as long as
// the registry stays unchanged.
QStringList VindleCodeEdit::languages()
{
    return registry().parserByLanguage.keys();
}

CodeEditParser* VindleCodeEdit::parserForLanguage(const QString& language)
{
    return registry().parserByLanguage.value(language);
}

// Gives null for an unknown extension; setPath passes that on and so drops the parser of the
// previous path.
CodeEditParser* VindleCodeEdit::parserForFile(const QString& extension)
{
    return registry().parserByExtension.value(extension.toLower());
}

CodeSyntaxChecker* VindleCodeEdit::syntaxCheckerForFile(const QString& extension)
{
    return registry().checkerByExtension.value(extension.toLower());
}

// An index out of range leaves the current parser in place. Only the parser changes here: indent
// and tab options still follow the group of the document's path.
void VindleCodeEdit::setSyntaxHighlight(int index)
{
    if (index == 0x9999) {
        setParser(nullptr);
        return;
    }
    const QStringList names = languages();
    if (index >= 0 && index < names.size())
        setParser(parserForLanguage(names.at(index)));
}

void VindleCodeEdit::setPath(const Path& path, bool hasFile)
{
    // The base class goes first because applyLanguageSettings reads path(). The parser must also
    // be set before that call, since the extra keywords are handed to the parser current at that
    // moment.
    CodeEdit::setPath(path, hasFile);
    // The complete suffix starts after the first dot of the file name: "main.cpp" gives "cpp", but
    // "page.min.js" gives "min.js", which is looked up as a whole.
    const QString extension = path.fileInfo().completeSuffix();
    setParser(parserForFile(extension));
    setSyntaxChecker(syntaxCheckerForFile(extension));
    setSourcePath(path);
    applyLanguageSettings();
}

// Suffixes are compared with case and the first match wins. The names returned are the keys under
// which defineEditorSettings defines the groups.
QString VindleCodeEdit::languageGroup(const QString& text)
{
    if (text.endsWith(QLatin1String(".java")))
        return QStringLiteral("Java");
    for (const char* suffix : { ".c", ".h", ".cpp", ".cxx", ".cc" })
        if (text.endsWith(QLatin1String(suffix)))
            return QStringLiteral("C/C++");
    for (const char* suffix : { ".s", ".asm", ".inc" })
        if (text.endsWith(QLatin1String(suffix)))
            return QStringLiteral("Assembly Language");
    if (text.endsWith(QLatin1String(assemblerSourceExtension())))
        return QStringLiteral("Assembly Language");
    return QStringLiteral("Default");
}

void VindleCodeEdit::applyLanguageSettings()
{
    const DocumentProperties* record = languageSettings(languageGroup(path().toString()));
    if (!record)
        record = languageSettings(QStringLiteral("Default"));
    if (!record)
        return;
    EditingOptions& options = editingOptions();
    options.tabSize = record->tabSize->toInt();
    options.indentSize = record->indentSize->toInt();
    // Compares with the second text of the noYes list in defineLanguageSettings, so the two must
    // change together.
    options.useTabs = record->useTabs->value() == QLatin1String("Yes");
    options.indentMode = record->indentMode->toInt();
    options.openBrace = record->openBrace->toBool();
    options.closeBrace = record->closeBrace->toBool();
    options.contextLines = record->contextLines->toInt();
    options.keywords = record->keywords->toStringList();
    if (CodeEditParser* current = parser())
        current->setExtraKeywords(options.keywords);
    options.columnGuides.clear();
    // "80,100;120" gives guides at 80, 100 and 120. Empty parts are skipped, and a part that is
    // not a number becomes 0.
    static const QRegularExpression separators(QStringLiteral("[,;:]"));
    for (const QString& part : record->columnGuides->value().split(separators, Qt::SkipEmptyParts))
        options.columnGuides.append(part.toInt());
    repaintAll();
}

// A second call for the same language does nothing, so records already handed out keep their
// pointers.
void VindleCodeEdit::defineLanguageSettings(const QString& language)
{
    EditorSettings& settings = editorSettings();
    if (settings.languages.contains(language))
        return;
    // For Java the tab size ends up under "Text Editor/Indent/Java/Tab Size".
    const QString key = indentPrefix + language;
    const QString group = language + QStringLiteral(" Language Settings");
    const QStringList noYes { QStringLiteral("No"), QStringLiteral("Yes") };
    auto ranged = [&](const char* suffix, const char* shortName, const char* description,
                      int minimum, int maximum, int defaultValue) {
        return defineSetting(std::make_unique<PropertyClass>(key + QLatin1String(suffix),
            PropertyClass::RangedInteger, minimum, maximum, group, QString::fromUtf8(shortName),
            QString::fromUtf8(description), defaultValue));
    };
    auto yesNo = [&](const char* suffix, const char* shortName, const char* description) {
        return defineSetting(std::make_unique<PropertyClass>(key + QLatin1String(suffix), group,
            QString::fromUtf8(shortName), QString::fromUtf8(description), false, noYes));
    };
    DocumentProperties record;
    record.tabSize
        = ranged("/Tab Size", "Tab Size", "The number of columns between tabstops.", 1, 32, 8);
    record.indentSize
        = ranged("/Size", "Indent Size", "The number of columns to indent a code block.", 1, 32, 2);
    record.useTabs = yesNo("/Use Tabs", "Use Tabs", "Insert tabs when indenting.");
    record.indentMode = defineSetting(std::make_unique<PropertyClass>(key + "/Indent Mode",
        PropertyClass::Enumeration,
        QStringList { QStringLiteral("None"), QStringLiteral("Indent"), QStringLiteral("Smart") },
        group, QStringLiteral("Indent Mode"),
        QStringLiteral("How to indent when a new line is inserted."), QStringLiteral("Indent")));
    record.openBrace = yesNo(
        "/Open Brace", "Indent Opening Brace", "Indent the opening brace of compound statements.");
    record.closeBrace = yesNo(
        "/Close Brace", "Indent Closing Brace", "Indent the closing brace of compound statements.");
    record.contextLines = ranged("/Context Lines", "Indent Context Lines",
        "The number of lines to use for context when indenting.", 1, 100, 100);
    // The keywords get a property group of their own, though their key sits beside the indent
    // settings.
    record.keywords = defineSetting(
        std::make_unique<PropertyClass>(key + "/Keywords", PropertyClass::StringList,
            language + QStringLiteral(" Additional Keywords"), QStringLiteral("Keywords"),
            QStringLiteral("Additional identifiers to highlight as keywords."), QString()));
    record.columnGuides = defineSetting(std::make_unique<PropertyClass>(key + "/Column Guides",
        PropertyClass::String, group, QStringLiteral("Column Guides"),
        QStringLiteral("The columns that guides are drawn for."), QString()));
    // Stored only when complete, because applyLanguageSettings dereferences the members without
    // testing them.
    settings.languages.insert(language, record);
}

// The pointer leads into the hash, and defining another language may move the entries, so don't
// keep it across such a call. find() is used because operator[] would add a record of null
// pointers for an unknown language.
VindleCodeEdit::DocumentProperties* VindleCodeEdit::languageSettings(const QString& language)
{
    EditorSettings& settings = editorSettings();
    auto it = settings.languages.find(language);
    return it == settings.languages.end() ? nullptr : &*it;
}

PropertyValueList* VindleCodeEdit::editorSettingsList()
{
    return editorSettings().editorList.get();
}

void VindleCodeEdit::defineEditorSettings()
{
    EditorSettings& state = editorSettings();
    EnvironmentSettings* s = EnvironmentSettings::current();
    // Without an environment settings object nothing is marked as done, so a later call can still
    // do the work.
    if (state.editorList || !s)
        return;
    state.editorList = std::make_unique<PropertyValueList>(false);
    for (PropertyValue* value :
        { s->editorFont, s->editorHideCursorWhenTyping, s->editorIbeamCursor, s->findMatchWholeWord,
            s->findMatchCase, s->findUseRegExp, s->findSearchUp, s->editorInsertCaretStyle,
            s->editorOverwriteCaretStyle, s->editorLineNumberMode, s->editorErrorHighlightMode,
            s->editorEditReadOnly, s->editorMarginsEnabled, s->editorMarginTop,
            s->editorMarginBottom, s->editorMarginLeft, s->editorMarginRight, s->clipboardRingSave,
            s->clipboardRingMaxEntries, s->findKeepDialogOpen, s->editorConfirmModifiedFileReload,
            s->editorHScrollBar, s->editorVScrollBar, s->editorIconGutter, s->editorHighlightLines,
            s->editorMateMatchingMode, s->editorDragDropEditing, s->editorAutoExpandTemplates,
            s->editorEnableVirtualSpace, s->editorNumericKeypadEnabled, s->editorAutoSelect,
            s->editorBackupFileDepth, s->editorUndoMode })
        if (value)
            state.editorList->appendUnique(value);
    // "Default" must be among these: it is the fallback of applyLanguageSettings.
    for (const char* language : { "Default", "Java", "C/C++", "Assembly Language" })
        defineLanguageSettings(QString::fromLatin1(language));
}
