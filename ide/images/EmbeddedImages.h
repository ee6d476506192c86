#pragma once

class QPixmap;
class QString;

// The images compiled into the program, each the bytes of a PNG file in the image library's
// resources. Each is decoded on first use and kept until the program ends; callers never
// delete it and may copy it. A GUI application must exist by then. An image whose bytes do
// not decode is a null pixmap, which callers show as no image.

// One accessor per image, named after it: the icons of the commands, list items, window
// buttons and dock headers, the new-file dialogs' pictures, the splash image and the help
// pictures. The dock header's close crosses and the page setup and print preview pictures
// return references, as their users take them.
#define ORV_EMBEDDED_IMAGE(name) const QPixmap* name();
#define ORV_EMBEDDED_IMAGE_REF(name) const QPixmap& name();
#include "ide/images/EmbeddedImageList.h"
#undef ORV_EMBEDDED_IMAGE
#undef ORV_EMBEDDED_IMAGE_REF

// The image of that accessor name, for the UI definition and the command table, which name
// their icons; null for a name that is no image.
const QPixmap* embeddedImage(const QString& name);

// The 16x16 icon of a file whose type is not registered (the generic file image); never null.
const QPixmap* defaultFileIcon();
// The icons of an object-tree folder row, closed and open.
const QPixmap& closedFolderImage();
const QPixmap& openFolderImage();
// The icons of a target and of a simulator, connected and disconnected.
const QPixmap& targetImage(bool connected);
const QPixmap& simulatorImage(bool connected);

// The icon of a quick link that brings none of its own, 16x16.
const QPixmap& defaultLinkImage();
// The message-box pictures of the IDE style: information 32x32, warning 31x32 and
// critical 32x32, full colour on a transparent background.
const QPixmap& messageBoxInformationImage();
const QPixmap& messageBoxWarningImage();
const QPixmap& messageBoxCriticalImage();

// Makes these images the standard images that the core's and the targets' objects answer
// (StandardImages.h). A GUI program calls it once at start.
void installEmbeddedImages();
