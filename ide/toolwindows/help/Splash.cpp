/*
 * Shows a start-up picture with a notice, a status line and a row of icons, all drawn by
 * paintEvent(). message() and addIcon() change the stored state and then call paintNow(), which
 * repaints at once if the window is visible. The newest splash registers itself in a file-wide
 * pointer that current() hands out.
 */
#include "ide/toolwindows/help/Splash.h"

#include "core/ProductIdentity.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

QPointer<Splash> currentSplash;

} // namespace

Splash::Splash(QWidget* parent, const QPixmap& pixmap, int timeout, const QString& text, bool show)
    : QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , status(text)
{
    setObjectName(QStringLiteral("splash"));
    // Closing the window deletes it, whereas timeout() just hides it, so the object then lives on.
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt does not clear the background first, so paintEvent() has to fill the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setPixmap(pixmap);
    QFont font(QStringLiteral("Verdana"), 7);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // The size the picture and the frame need; adjustSize would cap it on small screens.
    resize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // For a screen from 0 to 1919 and a width of 400, the left edge is 959 - 200 = 759.
        move((area.left() + area.right()) / 2 - width() / 2,
            (area.top() + area.bottom()) / 2 - height() / 2);
    }
    if (timeout != 0)
        QTimer::singleShot(timeout, this, &Splash::timeout);
    currentSplash = this;
    if (show)
        QLabel::show();
    paintNow();
}

Splash::~Splash()
{
    // A newer splash may have registered since; its pointer must stay.
    if (currentSplash == this)
        currentSplash = nullptr;
}

Splash* Splash::current()
{
    return currentSplash;
}

QString Splash::notice()
{
    return QStringLiteral("Copyright (c) %1. All rights reserved.")
        .arg(QString::fromLatin1(makerName()));
}

void Splash::message(const QString& text)
{
    status = text;
    paintNow();
}

void Splash::addIcon(const QPixmap* pixmap)
{
    if (!pixmap)
        return;
    if (iconRow.size() > 16)
        iconRow.removeFirst();
    iconRow.append(*pixmap);
    paintNow();
}

void Splash::timeout()
{
    hide();
}

void Splash::paintNow()
{
    // Start-up does not reach the event loop between its steps: each one is painted now.
    if (isVisible())
        repaint();
}

void Splash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int w = width();
    const int h = height();
    const int s = metrics.lineSpacing();
    // Room for two text lines and 4 pixels. With a line spacing of 12, an ascent of 10 and a
    // height of 300, the band is 28 high and the baselines lie at 284 and 296.
    const int band = 2 * s + 4;
    // The picture is drawn unscaled and cut off where the band starts.
    painter.drawPixmap(1, 1, pixmap(), 0, 0, w, h - band);
    painter.fillRect(0, h - band, w, band, Qt::black);
    painter.setPen(QColor(221, 221, 221));
    painter.drawText(5, h - (2 * s + 2) + metrics.ascent(), notice());
    painter.drawText(5, h - s + metrics.ascent() - 2, status);
    // The row ends at the right edge, with 19 pixels for each icon: three icons in a width of 400
    // start at 343, 362 and 381.
    int x = w - 19 * int(iconRow.size());
    for (const QPixmap& icon : std::as_const(iconRow)) {
        painter.drawPixmap(x, h - 22, icon);
        x += 19;
    }
}
