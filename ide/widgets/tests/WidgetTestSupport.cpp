/*
 * Registers a test host for the widgets under test and offers helpers to show, grab and compare
 * them. A TestHost sets itself as the current host on construction and clears it on destruction,
 * so one should live at a time and outlast the widgets that use it.
 */
#include "ide/widgets/tests/WidgetTestSupport.h"

#include "core/Path.h"
#include "ide/widgets/PlainFrame.h"

#include <QApplication>
#include <QTest>

TestHost::TestHost()
    : window(std::make_unique<QWidget>())
{
    window->resize(400, 300);
    setVindleHost(this);
}

TestHost::~TestHost()
{
    setVindleHost(nullptr);
}

void TestHost::openFile(const Path& path, bool addToRecent)
{
    // Both lists grow together, so equal indices describe the same request.
    openedFiles.append(path.toString());
    openedAddToRecent.append(addToRecent);
}

std::unique_ptr<EnvironmentSettings> makeSettings()
{
    auto settings = std::make_unique<EnvironmentSettings>();
    settings->defineProperties(QStringLiteral("/opt/orvane"));
    return settings;
}

void showAndActivate(QWidget* widget)
{
    widget->show();
    QApplication::setActiveWindow(widget->window());
    (void)QTest::qWaitForWindowExposed(widget->window());
    (void)QTest::qWaitForWindowActive(widget->window());
}

QImage grabImage(QWidget* widget)
{
    // One fixed pixel format makes colours comparable whatever the platform grabs.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor pixelColour(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

std::string colourName(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toStdString();
}

QColor roleColour(const QWidget* widget, QPalette::ColorRole role)
{
    return groupColor(widget, role);
}
