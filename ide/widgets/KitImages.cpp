#include "ide/widgets/KitImages.h"

#include "ide/images/EmbeddedImages.h"

#include <QColor>
#include <QPainter>

#include <map>

namespace {

// A 16x16 glyph for the images that the embedded set does not hold yet: a frame in the
// colour with a mark that tells the uses apart.
QPixmap drawn(KitImage image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (image) {
    case KitImage::TreeDialogSelectedLeaf:
        p.fillRect(3, 1, 10, 14, QColor(255, 255, 255));
        p.setPen(QColor(0, 0, 128));
        p.drawRect(3, 1, 9, 13);
        p.fillRect(5, 4, 6, 2, QColor(0, 0, 128));
        p.fillRect(5, 8, 6, 2, QColor(0, 0, 128));
        break;
    case KitImage::TreeDialogLeaf:
        p.fillRect(3, 1, 10, 14, QColor(255, 255, 255));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(3, 1, 9, 13);
        p.drawLine(5, 5, 10, 5);
        p.drawLine(5, 9, 10, 9);
        break;
    case KitImage::DiskExplorer:
        p.fillRect(1, 4, 14, 10, QColor(255, 204, 0));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(1, 4, 13, 9);
        p.drawEllipse(8, 7, 5, 5);
        break;
    case KitImage::Open:
        p.fillRect(1, 3, 12, 11, QColor(255, 220, 120));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(1, 3, 11, 10);
        p.drawLine(9, 2, 14, 2);
        p.drawLine(14, 2, 14, 6);
        break;
    case KitImage::NextDifference:
        p.setBrush(QColor(0, 0, 160));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({ QPoint(3, 5), QPoint(13, 5), QPoint(8, 12) }));
        break;
    case KitImage::PreviousDifference:
        p.setBrush(QColor(0, 0, 160));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({ QPoint(3, 11), QPoint(13, 11), QPoint(8, 4) }));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace

const QPixmap& kitImage(KitImage image)
{
    switch (image) {
    case KitImage::FolderOpen:
        return openFolderImage();
    case KitImage::FolderClosed:
        return closedFolderImage();
    default:
        break;
    }
    static std::map<KitImage, QPixmap> made;
    auto found = made.find(image);
    if (found == made.end())
        found = made.emplace(image, drawn(image)).first;
    return found->second;
}
