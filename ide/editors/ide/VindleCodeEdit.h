#pragma once

#include "ide/editors/code/CodeEdit.h"

#include <QMap>
#include <QString>
#include <QStringList>

class CodeEditParser;
class CodeSyntaxChecker;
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

    explicit VindleCodeEdit(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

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
    virtual void setSourcePath(const Path& path) { (void)path; }
    // Applies the settings of the group the document's path names ("Default" when none).
    void applyLanguageSettings();
    // The group the path text names: "Java", "C/C++", "Assembly Language" or "Default".
    static QString languageGroup(const QString& pathText);

public slots:
    // An index into languages(); 0x9999 switches colouring off.
    void setSyntaxHighlight(int index);

private:
    void settingChanged(const QString& key);
};
