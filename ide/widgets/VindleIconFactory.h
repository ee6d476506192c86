#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

class QString;

// The disabled form of a pixmap: a flat silhouette in the Dark colour of the palette.
// Pixels that are not fully opaque, and opaque white (#ffffff) and light grey (#c0c0c0)
// pixels, become transparent; every other pixel becomes Dark, opaque.
QPixmap createDisabledPixmap(const QPixmap& pixmap, const QPalette& colours);

// Makes the IDE's disabled icons; the toolkit derives every other form of an icon by its
// own rule. The program installs one factory, with or without the IDE style; the style in
// force asks it whenever the toolkit needs a form it does not have.
class VindleIconFactory {
public:
    VindleIconFactory();
    virtual ~VindleIconFactory();
    VindleIconFactory(const VindleIconFactory&) = delete;
    VindleIconFactory& operator=(const VindleIconFactory&) = delete;

    // The disabled, off form of the normal pixmap, coloured by the main window's palette
    // (the application's while there is no main window); null for every other form, and
    // for a request made while one is being made.
    virtual QPixmap createPixmap(const QPixmap& normal, QIcon::Mode mode, QIcon::State state);

    static VindleIconFactory* defaultFactory();
    // The factory stays the caller's; a null factory removes the installed one.
    static void installDefault(VindleIconFactory* factory);
};

// The start-up pair: installs the program's icon factory (once) and the IDE style, or,
// when the program's path contains "nostyle", the toolkit's default style with only the
// factory's disabled icons.
void installVindleLook(const QString& programPath);
