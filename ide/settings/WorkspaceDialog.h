#pragma once

#include <QDialog>
#include <QList>

class PropertyAcceptorInterface;
class VindleListView;

// Which docking windows and tool bars each of the three workspaces shows: a tree of check
// items over the visibility settings, written back only on "&OK".
class WorkspaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkspaceDialog(QWidget* parent = nullptr);

    VindleListView* tree() const { return tree_; }

public slots:
    void accept() override;

private:
    void fillTree();

    VindleListView* tree_ = nullptr;
    // Not owned: the check items belong to the tree.
    QList<PropertyAcceptorInterface*> acceptors;
};
