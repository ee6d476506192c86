#pragma once

class QPixmap;

// The installer's own images, decoded on first use and kept until the program ends; a GUI
// application must exist by then.

// The 52 by 52 picture at the right of the wizard's header.
const QPixmap& installHeaderImage();
// The 31 by 31 icon of the message box and the locate dialog.
const QPixmap& installMessageIcon();
