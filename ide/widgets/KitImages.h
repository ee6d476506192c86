#pragma once

#include <QPixmap>

// The embedded images that the kit's own widgets show, named by their use there.
enum class KitImage {
    FolderOpen,
    FolderClosed,
    // The leaf rows of a tree dialog's page tree, selected and not.
    TreeDialogSelectedLeaf,
    TreeDialogLeaf,
    // The Browse and Open buttons of a path editor.
    DiskExplorer,
    Open,
    // The next and previous difference commands of the verify comparison.
    NextDifference,
    PreviousDifference,
};

const QPixmap& kitImage(KitImage image);
