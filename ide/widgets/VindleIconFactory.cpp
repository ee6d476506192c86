/*
 * Turns normal pixmaps into flat disabled ones and hooks that into the application's style. When
 * the toolkit asks FactoryStyle for a generated icon, the style asks the installed factory first
 * and falls back to the toolkit's own rule if the factory returns null. The colour comes from the
 * host's main window, or from the application while there is none.
 */
#include "ide/widgets/VindleIconFactory.h"

#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStyle.h"

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QWidget>

namespace {

VindleIconFactory* installedFactory = nullptr;
int creating = 0;

// The toolkit's default style, but its disabled icons come from the factory.
class FactoryStyle : public QProxyStyle {
public:
    // Without a base the proxy takes the toolkit's default style for this desktop.
    FactoryStyle() = default;

    QPixmap generatedIconPixmap(
        QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override
    {
        if (VindleIconFactory* factory = VindleIconFactory::defaultFactory()) {
            const QPixmap made = factory->createPixmap(pixmap, mode, QIcon::Off);
            if (!made.isNull())
                return made;
        }
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    }
};

QPalette factoryPalette()
{
    if (VindleHost* host = vindleHost()) {
        if (QWidget* window = host->mainWindow())
            return window->palette();
    }
    return QApplication::palette();
}

} // namespace

QPixmap createDisabledPixmap(const QPixmap& pixmap, const QPalette& colours)
{
    const QImage source = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    // The alpha bits are forced on, so the silhouette is opaque whatever alpha the palette colour
    // has.
    const QRgb dark = colours.color(QPalette::Dark).rgb() | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = in[x];
            const QRgb rgb = pixel & 0x00FFFFFFu;
            // Colour is compared without alpha: 0xFFC0C0C0 becomes transparent by its grey,
            // 0x80123456 by its alpha, and 0xFF123456 becomes Dark.
            if (qAlpha(pixel) < 255 || rgb == 0xFFFFFFu || rgb == 0xC0C0C0u)
                out[x] = 0;
            else
                out[x] = dark;
        }
    }
    return QPixmap::fromImage(result, Qt::ColorOnly);
}

VindleIconFactory::VindleIconFactory() = default;

VindleIconFactory::~VindleIconFactory()
{
    // Only the installed factory clears the pointer; destroying another one must leave the
    // installed one in force.
    if (installedFactory == this)
        installedFactory = nullptr;
}

QPixmap VindleIconFactory::createPixmap(const QPixmap& normal, QIcon::Mode mode, QIcon::State state)
{
    // The null pixmap tells the style to use its own rule. The counter is raised while a pixmap is
    // made, so a nested request ends here instead of recursing.
    if (mode != QIcon::Disabled || state != QIcon::Off || creating > 0 || normal.isNull())
        return QPixmap();
    ++creating;
    QPixmap made = createDisabledPixmap(normal, factoryPalette());
    // The result was built from a fresh image with a ratio of 1; without this a high-density icon
    // would show enlarged.
    made.setDevicePixelRatio(normal.devicePixelRatio());
    --creating;
    return made;
}

VindleIconFactory* VindleIconFactory::defaultFactory()
{
    return installedFactory;
}

void VindleIconFactory::installDefault(VindleIconFactory* factory)
{
    installedFactory = factory;
}

void installVindleLook(const QString& programPath)
{
    // Static, because the installed pointer does not own the factory, which must outlive this
    // call.
    static VindleIconFactory factory;
    VindleIconFactory::installDefault(&factory);
    if (programPath.contains(QLatin1String("nostyle")))
        QApplication::setStyle(new FactoryStyle);
    else
        QApplication::setStyle(new VindleStyle);
}
