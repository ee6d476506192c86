#include "installer/InstallImages.h"

#include <QPixmap>

static void initialiseInstallerResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(installer);
        return true;
    }();
    (void)done;
}

const QPixmap& installHeaderImage()
{
    initialiseInstallerResources();
    // Never freed: a pixmap must not outlive the application that its destructor needs.
    static const QPixmap* image = new QPixmap(QStringLiteral(":/installer/header.png"));
    return *image;
}

const QPixmap& installMessageIcon()
{
    initialiseInstallerResources();
    static const QPixmap* image = new QPixmap(QStringLiteral(":/installer/message.png"));
    return *image;
}
