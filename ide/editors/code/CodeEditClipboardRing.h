#pragma once

#include <QString>

// What the editors read of the IDE's clipboard ring: the ring itself lives in its own
// window, which collects the fragments from the editors' textCut and textCopied signals.
class CodeEditClipboardRing {
public:
    virtual ~CodeEditClipboardRing() = default;
    // All fragments in the ring's order, with nothing between them.
    virtual QString allFragments() const = 0;
    // The current fragment; empty when there is none.
    virtual QString currentFragment() const = 0;
    // Makes the fragment one step away the current one.
    virtual void step() = 0;
};
