#pragma once

class QPixmap;

// Small images compiled into the program. Each is decoded on first use and kept until the
// program ends; a GUI application must exist by then.

// The 16x16 icon of a file whose type is not registered; never null.
const QPixmap* defaultFileIcon();
// The icons of an object-tree folder row, closed and open.
const QPixmap& closedFolderImage();
const QPixmap& openFolderImage();
// The icons of a target and of a simulator, connected and disconnected.
const QPixmap& targetImage(bool connected);
const QPixmap& simulatorImage(bool connected);

// Makes these images the standard images that the core's and the targets' objects answer
// (StandardImages.h). A GUI program calls it once at start.
void installEmbeddedImages();
