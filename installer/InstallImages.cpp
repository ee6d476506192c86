/*
 * Serves the installer's pictures and embedded files from the resources compiled into the program.
 * Each picture function keeps a static reference, so its first call loads the pixmap and later
 * calls return the same object. The shared loader and findEmbeddedData both register the resources
 * before they read a path.
 */
#include "installer/InstallImages.h"

#include <QFile>
#include <QPixmap>
#include <QString>

// Stays outside the unnamed namespace below, because Q_INIT_RESOURCE cannot be used inside a
// namespace.
static void initialiseInstallerResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(installer);
        return true;
    }();
    (void)done;
}

namespace {

// Never freed: a pixmap must not outlive the application that its destructor needs.
const QPixmap& image(const char* name)
{
    initialiseInstallerResources();
    return *new QPixmap(QStringLiteral(":/installer/") + QLatin1String(name));
}

} // namespace

const QPixmap& installHeaderImage()
{
    static const QPixmap& picture = image("header.png");
    return picture;
}

const QPixmap& installMessageIcon()
{
    static const QPixmap& picture = image("message.png");
    return picture;
}

const QPixmap& installLogo()
{
    static const QPixmap& picture = image("logo.png");
    return picture;
}

const QPixmap& installSelectedIcon()
{
    static const QPixmap& picture = image("selected.png");
    return picture;
}

const QPixmap& installDeselectedIcon()
{
    static const QPixmap& picture = image("deselected.png");
    return picture;
}

const QPixmap& installMenuIcon(int entry)
{
    static const QPixmap& install = image("menu-install.png");
    static const QPixmap& installAll = image("menu-install-all.png");
    static const QPixmap& unavailable = image("menu-unavailable.png");
    return entry == 0 ? install : entry == 1 ? installAll : unavailable;
}

QByteArray findEmbeddedData(const QString& name)
{
    initialiseInstallerResources();
    // Refusing a slash keeps a name such as "../logo.png" from reaching resources outside the
    // embedded folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QByteArray();
    QFile file(QStringLiteral(":/installer/embedded/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
