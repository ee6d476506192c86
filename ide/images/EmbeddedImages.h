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

// The icon of a quick link that brings none of its own, 16x16.
const QPixmap& defaultLinkImage();
// The close cross of a dock header, 8x7: grey for the inactive look, white for the active.
const QPixmap& dockHeaderButtonIcon1();
const QPixmap& dockHeaderButtonIcon2();
// The message-box pictures of the IDE style: information 32x32, warning 31x32 and
// critical 32x32, full colour on a transparent background.
const QPixmap& messageBoxInformationImage();
const QPixmap& messageBoxWarningImage();
const QPixmap& messageBoxCriticalImage();

// Makes these images the standard images that the core's and the targets' objects answer
// (StandardImages.h). A GUI program calls it once at start.
void installEmbeddedImages();

// The page setup dialog's list pictures: a sheet of paper and an envelope, 17x15, beside
// the paper sizes, and a printer, 20x16, beside the paper sources.
const QPixmap& pageSetupPortraitIcon();
const QPixmap& pageSetupLandscapeIcon();
const QPixmap& pageSetupPaperIcon();
// The print preview's page buttons, 16x16: first, previous, next and last page.
const QPixmap& printPreviewFirstIcon();
const QPixmap& printPreviewPreviousIcon();
const QPixmap& printPreviewNextIcon();
const QPixmap& printPreviewLastIcon();
