#pragma once

#include "ide/editors/code/CodeEdit.h"

#include <QMap>
#include <QString>
#include <QStringList>

class CodeEditParser;
class CodeSyntaxChecker;
class QContextMenuEvent;
class VindlePopupMenu;
class EnvironmentPropertyValue;
class PropertyValueList;

// The IDE's code editor: it colours and checks its document by the language its file
// extension names, and indents and tabs by the settings of the document's language group.
class VindleCodeEdit : public CodeEdit {
    Q_OBJECT

public:
    // The editor settings of one language group.
    struct DocumentProperties {
        EnvironmentPropertyValue* tabSize = nullptr;
        EnvironmentPropertyValue* indentSize = nullptr;
        EnvironmentPropertyValue* useTabs = nullptr;
        EnvironmentPropertyValue* indentMode = nullptr;
        EnvironmentPropertyValue* openBrace = nullptr;
        EnvironmentPropertyValue* closeBrace = nullptr;
        EnvironmentPropertyValue* contextLines = nullptr;
        EnvironmentPropertyValue* keywords = nullptr;
        EnvironmentPropertyValue* columnGuides = nullptr;
    };

    // A code template: the name typed, a description and the expansion, where the first
    // "|" marks the caret.
    struct CodeTemplate {
        QString name;
        QString description;
        QString expansion;
    };

    // The debug mode is the view: 0 source, 1 interlisting, 2 disassembly; it never changes.
    explicit VindleCodeEdit(
        QWidget* parent = nullptr, Qt::WindowFlags flags = {}, int debugMode = 0);
    ~VindleCodeEdit() override;

    // Reads every editor setting; run on construction and on every settings change.
    void applySettings();
    int debugMode() const { return debugMode_; }
    bool isDebugMode(int mode) const { return debugMode_ == mode; }
    virtual Path sourcePath() const { return sourceFile_; }
    // Marks the lines the build's errors point at.
    virtual void updateErrorMarks();
    // A derived view adds its own entries to the context menu here.
    virtual void addContextMenuItems(VindlePopupMenu* menu) { (void)menu; }
    void clearBreakpointMarks();
    // Makes the bookmark bits agree with the bookmarks window.
    void restoreBookmarkMarks();
    VindlePopupMenu* includeFilesMenu() const { return includeFilesMenu_; }
    VindlePopupMenu* gotoFunctionMenu() const { return gotoFunctionMenu_; }

    static QMap<QString, CodeTemplate>& codeTemplates();

    bool load(const Path& path) override;
    bool isCommandEnabled(int id) const override;
    bool requestWriteAccess() override;
    bool expandTemplateAt(const QString& name, int startColumn, int endColumn) override;
    int lineMarkerKind(int line, const QCodeLine* record) const override;
    int addressOfLine(int line) const override;
    void setBreakpointAtLine(int line, int kind) override;
    void setFont(const QFont& font) override;
    // Wraps the selection (or the word at the caret) in the tag pair, or removes the pair
    // around it; one undo step.
    void toggleHtmlTag(const QString& tag);

    // The language registry, filled once at start-up; the parsers and checkers handed over
    // live until the program ends. Extensions are given without the dot, in lower case.
    static void registerParser(
        const QStringList& extensions, const QString& language, CodeEditParser* parser);
    static void registerSyntaxChecker(
        const QStringList& extensions, const QString& language, CodeSyntaxChecker* checker);
    // The languages that have a parser, in the plain order of their names.
    static QStringList languages();
    static CodeEditParser* parserForLanguage(const QString& language);
    // The extension is looked up in lower case.
    static CodeEditParser* parserForFile(const QString& extension);
    static CodeSyntaxChecker* syntaxCheckerForFile(const QString& extension);

    // Defines the "Editor Properties" list and the settings of the "Default", "Java",
    // "C/C++" and "Assembly Language" groups, once, after the environment settings exist.
    static void defineEditorSettings();
    static void defineLanguageSettings(const QString& language);
    static DocumentProperties* languageSettings(const QString& language);
    static PropertyValueList* editorSettingsList();

    // Takes the parser and checker of the path's complete extension, then the settings of
    // its language group.
    void setPath(const Path& path, bool hasFile) override;
    // Called with every new path; the IDE's editors derived from this one act on it.
    virtual void setSourcePath(const Path& path) { sourceFile_ = path; }
    // Applies the settings of the group the document's path names ("Default" when none).
    void applyLanguageSettings();
    // The group the path text names: "Java", "C/C++", "Assembly Language" or "Default".
    static QString languageGroup(const QString& pathText);

public slots:
    void runScript();
    void addToWatch();
    void removeFromWatch();
    void locateMemory();
    void quickWatch();
    void setExpressionBreakpoint();
    void findNextFunction() override;
    void findPrevFunction() override;
    void goToDefinition();
    void goToDeclaration();
    void bold() { toggleHtmlTag(QStringLiteral("b")); }
    void italic() { toggleHtmlTag(QStringLiteral("i")); }
    void underline() { toggleHtmlTag(QStringLiteral("u")); }
    void superscript() { toggleHtmlTag(QStringLiteral("sup")); }
    void subscript() { toggleHtmlTag(QStringLiteral("sub")); }
    void bulletList() { toggleHtmlTag(QStringLiteral("ul")); }
    void numberedList() { toggleHtmlTag(QStringLiteral("ol")); }
    void listItem() { toggleHtmlTag(QStringLiteral("li")); }
    void horizontalLine();
    void heading1() { toggleHtmlTag(QStringLiteral("h1")); }
    void heading2() { toggleHtmlTag(QStringLiteral("h2")); }
    void heading3() { toggleHtmlTag(QStringLiteral("h3")); }
    void heading4() { toggleHtmlTag(QStringLiteral("h4")); }
    void heading5() { toggleHtmlTag(QStringLiteral("h5")); }
    void heading6() { toggleHtmlTag(QStringLiteral("h6")); }
    void preview();
    void settingChanged(const QString& key);
    void includeFilesMenuAboutToShow();
    void gotoFunctionMenuAboutToShow();
    // An index into languages(); 0x9999 switches colouring off.
    void setSyntaxHighlight(int index);
    void setLineNumberingMode(int mode);
    // The index of the entry in the include menu.
    void openIncludeFile(int index);
    void linesChanged() override;
    void bookmarkToggle() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void goToSymbol(bool definition);

    const int debugMode_;
    VindlePopupMenu* includeFilesMenu_ = nullptr;
    VindlePopupMenu* gotoFunctionMenu_ = nullptr;
    Path sourceFile_;
    // The lines whose flags hold a cached marker, as the rows were painted: a clear touches
    // only these (widened by the lines added or removed since), not every line of the file.
    mutable int markedFirst_ = -1;
    mutable int markedLast_ = -1;
    mutable int markedLineCount_ = 0;
};

// The editor the IDE opens HTML pages in: an IDE code editor of its own class, so the main
// window can tell it from a text editor of the same file.
class HTMLEdit : public VindleCodeEdit {
    Q_OBJECT

public:
    explicit HTMLEdit(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : VindleCodeEdit(parent, flags, 0)
    {
    }
};
