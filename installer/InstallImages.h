#pragma once

#include <QByteArray>

class QPixmap;
class QString;

// The installer's own images, decoded on first use and kept until the program ends; a GUI
// application must exist by then.

// The 52 by 52 picture at the right of the wizard's header.
const QPixmap& installHeaderImage();
// The 31 by 31 icon of the message box and the locate dialog.
const QPixmap& installMessageIcon();
// The 50 by 30 logo of the help page.
const QPixmap& installLogo();
// The 33 by 17 icons of a component that will or will not be installed.
const QPixmap& installSelectedIcon();
const QPixmap& installDeselectedIcon();
// The 32 by 16 icons of the custom setup menu: 0 install, 1 install with the subfeatures,
// 2 not available.
const QPixmap& installMenuIcon(int entry);

// Data compiled into the installer by name ("License.htm"); empty for an unknown name.
QByteArray findEmbeddedData(const QString& name);
