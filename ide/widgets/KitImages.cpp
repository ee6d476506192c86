/*
 * Picks the embedded image for each use in the kit's widgets and turns the accessor's pointer into
 * a reference that callers can use without a null test.
 */
#include "ide/widgets/KitImages.h"

#include "ide/images/EmbeddedImages.h"

const QPixmap& kitImage(KitImage image)
{
    // Stays null for a value outside the enumeration too, since the switch has no default.
    const QPixmap* pixmap = nullptr;
    switch (image) {
    case KitImage::FolderOpen:
        pixmap = folderOpenIcon();
        break;
    case KitImage::FolderClosed:
        pixmap = folderClosedIcon();
        break;
    case KitImage::TreeDialogSelectedLeaf:
        pixmap = treeDialogIcon1();
        break;
    case KitImage::TreeDialogLeaf:
        pixmap = treeDialogIcon2();
        break;
    case KitImage::DiskExplorer:
        pixmap = showDiskExplorerIcon();
        break;
    case KitImage::Open:
        pixmap = openIcon();
        break;
    case KitImage::NextDifference:
        pixmap = debugFrameDownIcon();
        break;
    case KitImage::PreviousDifference:
        pixmap = debugFrameUpIcon();
        break;
    }
    // An image that does not decode shows as no image.
    static const QPixmap none;
    // The fallback is static, so the reference to it stays valid after the return.
    return pixmap ? *pixmap : none;
}
