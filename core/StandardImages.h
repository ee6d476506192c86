#pragma once

class QPixmap;

// The icons that the core's and the targets' objects show in the IDE's trees and lists.
// Making an image needs Qt Gui, which the command-line programs do not link, so the
// images come from a provider that a GUI program installs (the IDE's embedded images);
// without one there are none.
enum class StandardImage {
    DefaultFile,
    ClosedFolder,
    OpenFolder,
    TargetConnected,
    TargetDisconnected,
    SimulatorConnected,
    SimulatorDisconnected,
};

using StandardImageProvider = const QPixmap* (*)(StandardImage image);

// The provider's image; null without a provider.
const QPixmap* standardImage(StandardImage image);
// A null provider removes the installed one.
void setStandardImageProvider(StandardImageProvider provider);
