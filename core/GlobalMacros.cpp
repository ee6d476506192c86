#include "core/GlobalMacros.h"

#include "core/EnvironmentSettings.h"

MacroTable globalMacroTable;

MacroMap MacroTable::macroMapWithGlobals(bool includeOwn) const
{
    MacroMap result = includeOwn ? map : MacroMap();
    // Read afresh on every call, so a change of the setting shows at the next expansion.
    const EnvironmentSettings* settings = EnvironmentSettings::current();
    if (settings && settings->globalMacros) {
        const MacroMap globals = parseMacroList(settings->globalMacros->toStringList());
        for (auto it = globals.cbegin(); it != globals.cend(); ++it)
            result.insert(it.key(), it.value());
    }
    return result;
}

QString MacroTable::macroValue(const QString& name) const
{
    const MacroMap all = macroMapWithGlobals(true);
    const auto it = all.constFind(name);
    return it == all.cend() ? QString() : it.value();
}
