/*
 * Default behaviour for editors: write access follows the file on disk, and editing follows the
 * read-only state.
 */
#include "ide/editors/code/Edit.h"

Edit::~Edit() = default;

void Edit::updateReadOnly()
{
    const Path file = path();
    // A document with no file yet keeps its current state.
    if (file.exists())
        setModState(file.isWritable() ? Modifiable : ReadOnly, false);
}

bool Edit::canModify() const
{
    return !isReadOnly();
}

QString Edit::positionText() const
{
    return QString();
}
