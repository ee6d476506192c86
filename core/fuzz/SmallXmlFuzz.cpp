// Parses arbitrary bytes with the small XML model. What parses must write out and
// parse back to the same text: the writer and the reader agree on every value.
#include "core/SmallXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool hasEmptyTagName(const XMLNode* node)
{
    // Iterative over the tree: inputs may nest deeply.
    std::vector<const XMLNode*> work { node };
    while (!work.empty()) {
        const XMLNode* current = work.back();
        work.pop_back();
        if (const auto* element = dynamic_cast<const XMLElement*>(current))
            if (!element->tagName() || !*element->tagName())
                return true;
        for (const XMLNode* child = current->firstChild; child; child = child->next)
            work.push_back(child);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool keepText : { false, true }) {
        XMLDocument doc(keepText);
        if (!doc.parse(text.c_str()) || !doc.root)
            continue;
        // An element with an empty name (the input "<>") has no written form.
        if (hasEmptyTagName(doc.root))
            continue;
        std::string first;
        doc.writeNode(first, doc.root, 0);
        XMLDocument again(keepText);
        if (!again.parse(first.c_str()))
            std::abort();
        std::string second;
        again.writeNode(second, again.root, 0);
        if (first != second)
            std::abort();
    }
    return 0;
}
