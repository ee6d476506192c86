#pragma once

#include "objfmt/ZelkObject.h"

#include <algorithm>
#include <string_view>
#include <vector>

// The module's sections ordered by name. The module's own map is keyed by the interned
// name's identity, whose order means nothing to a reader of listings or download logs.
inline std::vector<ZelkSection*> sectionsInNameOrder(const ZelkModule* module)
{
    std::vector<ZelkSection*> result;
    if (!module)
        return result;
    result.reserve(module->sections.size());
    for (const auto& entry : module->sections)
        result.push_back(entry.second);
    auto text = [](const ZelkSection* s) {
        return s->objectName ? std::string_view(s->objectName->text, s->objectName->length)
                             : std::string_view();
    };
    std::stable_sort(result.begin(), result.end(),
        [&](const ZelkSection* a, const ZelkSection* b) { return text(a) < text(b); });
    return result;
}
