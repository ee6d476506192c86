// Reads arbitrary bytes as a memory map, walks every query the build and the header
// generator make of it, and writes it back: whatever parses must survive all of them, and
// the written text must read back to the same text.
#include "buildsystem/MemoryMap.h"

#include <QTextStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void walk(MemoryMapElement* element, int depth)
{
    for (; element; element = element->nextElement()) {
        (void)element->sizeValue();
        (void)element->address();
        (void)element->kindName();
        if (element->kind() == MemoryMapElement::Register)
            (void)element->registerExpression();
        if (depth < 200)
            walk(element->firstChildElement(), depth + 1);
    }
}

// An element with an empty name (the input "<>") has no written form.
bool hasEmptyTagName(const XMLNode* node, int depth)
{
    for (; node; node = node->next) {
        if (const auto* element = dynamic_cast<const XMLElement*>(node))
            if (!element->tagName() || !*element->tagName())
                return true;
        if (depth < 200 && hasEmptyTagName(node->firstChild, depth + 1))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryMap map;
    // Text past a NUL never reaches the parser.
    if (!map.setContent(QString::fromLatin1(text.c_str())))
        return 0;
    walk(map.root(), 0);
    for (MemoryMapElement* segment : map.memorySegments(true)) {
        (void)MemoryMap::programSections(segment, true);
        (void)map.findSegment(segment->name());
    }
    MemoryMapElement* copy = MemoryMap::cloneElement(map.root());
    delete copy;

    if (hasEmptyTagName(map.root(), 0))
        return 0;
    std::string first;
    map.writeNode(first, map.root(), 0);
    MemoryMap again;
    if (!again.setContent(QString::fromLatin1(first.c_str())))
        std::abort();
    std::string second;
    again.writeNode(second, again.root(), 0);
    if (first != second)
        std::abort();
    return 0;
}
