#pragma once

#include "core/Path.h"

// Where the editors' mark-all adds its bookmarks: the IDE's bookmarks window, which keeps
// one list over all documents and sets the marked line's bookmark bit itself.
class CodeEditBookmarkSink {
public:
    virtual ~CodeEditBookmarkSink() = default;
    // A bookmark at the document's line; column -1 for none, number 0 for an unnamed one.
    virtual void addBookmark(const Path& path, int line, int column, int number) = 0;
};
