// Merges one server listing, as a project tree and as a file list, into a small cache
// tree; any crash, hang or over-read is a finding.
#include "ide/sourcecontrol/sos/SosCache.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto root = sosNewProject("$/");
    sosFindProject(root.get(), "$/a/b");
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sosMergeProjectTree(text, root.get());
    sosMergeFileList(
        text.constData(), static_cast<int>(text.size()), sosFindProject(root.get(), "$/a"));
    return 0;
}
