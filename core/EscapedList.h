#pragma once

#include <QString>
#include <QStringList>

// The text form of string lists: items joined by ';', where '\' makes the next
// character literal inside an item. Empty items are never produced by a split.
QStringList splitEscapedList(const QString& text);
// The item with '\' put before every ';' and every '\'.
QString escapeListItem(const QString& item);
// Items joined by ';'. Leading empty items add nothing; a later empty item leaves an
// empty field, which the split then drops.
QString joinEscapedList(const QStringList& list);
