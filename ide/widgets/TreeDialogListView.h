#pragma once

#include "ide/widgets/VindleListView.h"

#include <QString>

// A one-column folder tree of '/'-separated paths: the page tree of the options dialog and
// the category tree of the new-file and new-project dialogs. Every path component is a
// row; siblings keep the order in which they were first added, and their texts are
// unique, so a path names one row.
class TreeDialogListView : public VindleListView {
    Q_OBJECT

public:
    explicit TreeDialogListView(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // The child of the row (of the top level when null) with exactly the text, made at
    // the end of its siblings when there is none.
    QTreeWidgetItem* findOrCreateChild(QTreeWidgetItem* parent, const QString& text);
    // The row of the path's last component, made with any missing rows; empty components
    // are ignored, so null for a path without components.
    QTreeWidgetItem* addPath(const QString& path);
    // Shows the tree and selects the path's row, making it when missing.
    void setCurrentPath(const QString& path);
    // The current row's path, its texts as they are.
    QString currentPath() const;
    // The row's path with each text trimmed.
    QString itemPath(QTreeWidgetItem* item) const;
    // The width that shows every row's text whole, folded rows included, frame and all.
    int widthForRows() const;

public slots:
    // Folders show an open or closed folder, leaves a page that marks the selected one.
    void setIcons();

private:
    QTreeWidgetItem* walk(const QString& path);
};
