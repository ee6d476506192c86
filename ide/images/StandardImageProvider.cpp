/*
 * Connects the core's standard image requests to the embedded pictures: once installEmbeddedImages
 * has registered the function, a StandardImage value is turned into a pointer to the matching
 * shared pixmap.
 */
#include "core/StandardImages.h"
#include "ide/images/EmbeddedImages.h"

namespace {

const QPixmap* standardEmbeddedImage(StandardImage image)
{
    switch (image) {
    case StandardImage::DefaultFile:
        return defaultFileIcon();
    case StandardImage::ClosedFolder:
        return &closedFolderImage();
    case StandardImage::OpenFolder:
        return &openFolderImage();
    case StandardImage::TargetConnected:
        return &targetImage(true);
    case StandardImage::TargetDisconnected:
        return &targetImage(false);
    case StandardImage::SimulatorConnected:
        return &simulatorImage(true);
    case StandardImage::SimulatorDisconnected:
        return &simulatorImage(false);
    }
    // Reached just for a value outside the listed cases.
    return nullptr;
}

} // namespace

void installEmbeddedImages()
{
    setStandardImageProvider(standardEmbeddedImage);
}
