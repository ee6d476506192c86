#pragma once

#include "ide/sourcecontrol/core/DiffEngine.h"

#include <QList>
#include <QStringList>

// Replays the records on the left lines. Returns false when a record is out of order or
// out of range, or when an unchanged run is not the same on both sides; otherwise the
// result should be the right lines.
bool applyChanges(const QStringList& left, const QStringList& right,
    const QList<DiffChange>& changes, QStringList& result, int& unchanged);
