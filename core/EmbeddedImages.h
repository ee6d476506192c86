#pragma once

class QPixmap;

// Small images compiled into the program. Each is decoded on first use and kept until the
// program ends; a GUI application must exist by then.

// The 16x16 icon of a file whose type is not registered; never null.
const QPixmap* defaultFileIcon();
// The icons of an object-tree folder row, closed and open.
const QPixmap& closedFolderImage();
const QPixmap& openFolderImage();
