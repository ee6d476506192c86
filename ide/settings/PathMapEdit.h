#pragma once

#include "core/Path.h"
#include "ide/widgets/VindleListView.h"

#include <QMap>
#include <QStringList>

class QPoint;
class QTreeWidgetItem;

// Recorded source path (as the debug information names it) to the local path where the
// user found the file; an empty local path marks a file known not to exist.
using PathMap = QMap<Path, Path>;

// The flat list of pairs, key then value, in key order, as the session stores the map.
QStringList pathMapToStringList(const PathMap& map);
// Rebuilds the map from that list; a final item without its partner is ignored, and a
// later pair with an equal key replaces the earlier one.
void pathMapFromStringList(PathMap& map, const QStringList& list);
// False, with the value left alone, when the key is not mapped.
bool pathMapLookup(const PathMap& map, const Path& key, Path& value);

// The file mappings as a list the user can delete from. Deletions change only the
// editor's own copy; the owner takes mappings() back when its dialog is accepted.
class PathMapEdit : public VindleListView {
    Q_OBJECT
public:
    PathMapEdit(const PathMap& map, QWidget* parent = nullptr, const char* name = nullptr);

    PathMap& mappings() { return mappings_; }

public slots:
    void update();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    void deleteCurrentMapping();
    void deleteAllMappings();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PathMap mappings_;
};
