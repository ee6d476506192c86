/*
 * Serves the program's images from PNG resources, loading each on first request and keeping it.
 * The image list is included here twice with different macro definitions: once to define an
 * accessor per name, once to fill the name table that embeddedImage searches. The functions
 * further down either forward to those accessors or load a resource of their own.
 */
#include "ide/images/EmbeddedImages.h"

#include <QHash>
#include <QPixmap>
#include <QString>

namespace {

// Kept on the heap and never freed, so that a pixmap handed out stays valid to the end,
// whatever order static objects die in.
const QPixmap* load(const char* name)
{
    // A failed load leaves a null pixmap, not a null pointer, so accessors can still dereference
    // the result.
    auto* pixmap = new QPixmap;
    // The format is named, never guessed from the bytes.
    pixmap->load(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)), "PNG");
    return pixmap;
}

// The two overloads bring pointer and reference accessors to one return type, so a single table
// macro serves both.
const QPixmap* pointer(const QPixmap* pixmap)
{
    return pixmap;
}

const QPixmap* pointer(const QPixmap& pixmap)
{
    return &pixmap;
}

} // namespace

#define ORV_EMBEDDED_IMAGE(name)                                                                   \
    const QPixmap* name()                                                                          \
    {                                                                                              \
        static const QPixmap* const image = load(#name);                                           \
        return image;                                                                              \
    }
#define ORV_EMBEDDED_IMAGE_REF(name)                                                               \
    const QPixmap& name()                                                                          \
    {                                                                                              \
        static const QPixmap* const image = load(#name);                                           \
        return *image;                                                                             \
    }
#include "ide/images/EmbeddedImageList.h"
#undef ORV_EMBEDDED_IMAGE
#undef ORV_EMBEDDED_IMAGE_REF

const QPixmap* embeddedImage(const QString& name)
{
    using Accessor = const QPixmap* (*)();
    // Holds functions, not pixmaps: building the table loads nothing, and a lookup loads just the
    // image asked for.
    static const QHash<QString, Accessor> accessors = [] {
        QHash<QString, Accessor> table;
// The lambda captures nothing and so converts to the plain function pointer the table stores.
#define ORV_EMBEDDED_IMAGE(name)                                                                   \
    table.insert(QStringLiteral(#name), [] { return pointer(name()); });
#define ORV_EMBEDDED_IMAGE_REF(name) ORV_EMBEDDED_IMAGE(name)
#include "ide/images/EmbeddedImageList.h"
#undef ORV_EMBEDDED_IMAGE
#undef ORV_EMBEDDED_IMAGE_REF
        return table;
    }();
    // An unknown name yields a null function pointer, the default that QHash::value returns.
    const Accessor accessor = accessors.value(name);
    return accessor ? accessor() : nullptr;
}

const QPixmap* defaultFileIcon()
{
    return fileIcon();
}

const QPixmap& closedFolderImage()
{
    return *folderClosedIcon();
}

const QPixmap& openFolderImage()
{
    return *folderOpenIcon();
}

const QPixmap& targetImage(bool connected)
{
    // Just the disconnected picture is loaded here; the connected one comes from its own accessor.
    static const QPixmap* const off = load("targetDisconnectedImage");
    return connected ? *targetConnectedIcon() : *off;
}

// The simulator's own pair, 16x16 like every other row icon of the target tree.
const QPixmap& simulatorImage(bool connected)
{
    static const QPixmap* const on = load("simulatorConnectedImage");
    static const QPixmap* const off = load("simulatorDisconnectedImage");
    return connected ? *on : *off;
}

const QPixmap& defaultLinkImage()
{
    static const QPixmap* const image = load("defaultLinkImage");
    return *image;
}

const QPixmap& messageBoxInformationImage()
{
    static const QPixmap* const image = load("messageBoxInformationImage");
    return *image;
}

const QPixmap& messageBoxWarningImage()
{
    static const QPixmap* const image = load("messageBoxWarningImage");
    return *image;
}

const QPixmap& messageBoxCriticalImage()
{
    static const QPixmap* const image = load("messageBoxCriticalImage");
    return *image;
}
