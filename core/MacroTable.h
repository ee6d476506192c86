#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Macro names to values, ordered by name. Names are case-sensitive and never trimmed.
using MacroMap = QMap<QString, QString>;

// A table of "$(name)" macros. Every program keeps one, globalMacroTable, which also
// merges in the user's global macros from the environment settings.
class MacroTable {
public:
    // Enters the system macros Date and Time (with empty values: their text is made
    // afresh at every expansion through a map that holds their names).
    MacroTable();

    void setMacro(const QString& name, const QString& value);
    MacroMap macroMapCopy() const;

    // The table's map (when includeOwn) with the environment's global macros set over
    // it. Defined together with globalMacroTable, since they read the settings.
    MacroMap macroMapWithGlobals(bool includeOwn) const;
    // The value of name in macroMapWithGlobals(true); a null text when absent.
    QString macroValue(const QString& name) const;

    // Replaces "$(name)" and "$(name:default)" references in text from map. References
    // found inside a reference force another pass, so defaults and the values those
    // passes insert are expanded in turn. The passes always end: a pass that changes
    // nothing, the pass limit or a text grown past a megacharacter leaves the text as it
    // stands. An empty input gives the null text. Reads no member of any table.
    static QString expandMacros(const MacroMap& map, const QString& text);

private:
    MacroMap map;
};

// For the exact names Date ("d MMMM yyyy") and Time ("hh:mm:ss") stores the current
// text in value and returns true; otherwise returns false and leaves value alone.
bool systemMacroValue(const QString& name, QString& value);

// "name=value" strings to a map: the name is the text before the first '=', the value
// everything after it; nothing is trimmed, and a later name replaces an earlier one.
MacroMap parseMacroList(const QStringList& list);
// The reverse, in name order: the name trimmed, "=", the value as it is.
QStringList macroMapToList(const MacroMap& map);
// A copy of first with every entry of second set into it (second wins).
MacroMap mergeMacroMaps(const MacroMap& first, const MacroMap& second);
