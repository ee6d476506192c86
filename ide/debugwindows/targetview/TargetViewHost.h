#pragma once

class QMenu;
class QObject;
class TargetInterface;

// What the target tree needs of the window it sits in: the entries that window puts in
// front of the tree's own in a row's menu, and the target interface that the main
// window holds connected, which the tree must never delete.
class TargetViewHost {
public:
    virtual ~TargetViewHost() = default;

    // The connected target interface; null when none is connected.
    virtual TargetInterface* targetInterface() const = 0;
    // The window's own entries for the row's object (null for the empty area).
    virtual void addContextMenuItems(QMenu* menu, QObject* object) = 0;
};
