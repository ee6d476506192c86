#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct InternedString;
class ZelkLocus;
class ZelkObject;
class ZelkSection;
class ZelkSymbol;

// What the object model keeps between calls while a link (or any other user) walks it: the
// hooks through which a linker takes part in marking and in measuring .INIT images, the
// locus of the item being marked, the numbers of unnamed markers in listings and the depth
// of the walks in progress. Each link owns a context and makes it current on the thread
// that runs it, so two links in one process, one after the other or on two threads, never
// see each other's hooks or counters. A thread that has made no context current works in
// one of its own that lasts as long as the thread.
class ZelkLinkContext {
public:
    ZelkLinkContext() = default;
    ZelkLinkContext(const ZelkLinkContext&) = delete;
    ZelkLinkContext& operator=(const ZelkLinkContext&) = delete;

    // Called when marking reaches a symbol without a value.
    std::function<void(ZelkSymbol*)> undefinedSymbolHook;
    // Gives the section that a .INIT item copies, in place of the one in the item's module.
    std::function<ZelkSection*(const InternedString*)> initSectionHook;
    // The nearest label of a source at or before an address, with the distance from it
    // ("loop+0x12"), or empty: messages name a place that has no name of its own by it.
    std::function<std::string(int64_t)> nameOfAddress;
    // The position of the fragment item being marked, for messages about what it uses.
    ZelkLocus* currentMarkLocus = nullptr;
    // The number that the next unnamed marker takes when it is listed.
    int32_t listingLabelCounter = 0;

    // Marking nested this deep continues from deferredMarks instead of the stack.
    int markDepth = 0;
    std::vector<std::pair<ZelkObject*, uint8_t>> deferredMarks;
    // .INIT items measuring their sections, and the number of the outermost measuring.
    int initNesting = 0;
    uint64_t initPass = 0;
    // Expressions being evaluated inside one another.
    int evaluationDepth = 0;
    // Type texts being computed inside one another (see ZelkType::name).
    uint32_t typeTextDepth = 0;
    uint32_t typeTextLowestHit = UINT32_MAX;
    uint32_t typeTextActiveStructs = 0;
};

// The context current on this thread.
ZelkLinkContext& currentLinkContext();

// Makes a context current on this thread for a scope and gives the one before back at its end.
class ZelkLinkContextScope {
public:
    explicit ZelkLinkContextScope(ZelkLinkContext& context);
    ~ZelkLinkContextScope();
    ZelkLinkContextScope(const ZelkLinkContextScope&) = delete;
    ZelkLinkContextScope& operator=(const ZelkLinkContextScope&) = delete;

private:
    ZelkLinkContext* saved;
};
