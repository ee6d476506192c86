// The Terminal Emulator's Send Control menu as a user opens it in the real main window: the
// window shown from the View menu, connected over a pseudo-terminal, its context menu's
// "Send Control" opened, and every one of the 32 buttons drawn with its label.

#include "EditingSupport.h"

#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/toolwindows/TerminalEmulatorWindow.h"
#include "ide/widgets/TerminalWidget.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

using TerminalSendMenu = EditingJourney;

// The dark pixels of the area: what a label's text puts there on a light ground.
int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

TEST_F(TerminalSendMenu, EveryButtonOfTheOpenSendControlMenuShowsItsLabel)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_NE(start(), nullptr);
    window->resize(1100, 760);
    ASSERT_TRUE(fire("ShowTerminalEmulatorWindow"));
    auto* terminal = qobject_cast<TerminalEmulatorWindow*>(
        findGuiObject(QStringLiteral("TerminalEmulatorWindow")));
    ASSERT_NE(terminal, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal->isVisible(); }, 2000));
    // The port the user gives in the window's properties, then Connect.
    terminal->settings()->port->setValue(QString::fromLatin1(name));
    terminal->connectCommand()->trigger();
    ASSERT_TRUE(terminal->sendMenu()->isEnabled());

    QImage shot;
    QList<QRect> places;
    QStringList labels;
    QTimer::singleShot(0, terminal, [&] {
        QMenu* context = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (context = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
            5000);
        if (!context)
            return;
        for (QAction* action : context->actions())
            if (action->text() == QLatin1String("Send &Control")) {
                context->setActiveAction(action);
                QTest::keyClick(context, Qt::Key_Right);
            }
        QMenu* send = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                send = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return send && send != context && send->isVisible();
            },
            5000);
        if (send && send != context) {
            QTest::qWait(50);
            shot = send->grab().toImage();
            for (QToolButton* button : send->findChildren<QToolButton*>()) {
                places.append(QRect(button->mapTo(send, QPoint(0, 0)), button->size()));
                labels.append(button->text());
            }
            send->close();
        }
        context->close();
    });
    QWidget* top = terminal->window();
    const QPoint at = terminal->terminal()->mapTo(top, terminal->terminal()->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(places.size(), 32);
    const QString folder = QString::fromLocal8Bit(qgetenv("ORV_SCREENSHOTS"));
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/send-control.png"));
    for (int i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(labels.at(i).toStdString());
        const QRect place = places.at(i).intersected(shot.rect());
        // A light ground, as the menu's own entries have, with the label's text on it.
        const int dark = darkPixels(shot, place);
        EXPECT_GT(dark, 5);
        EXPECT_LT(dark, place.width() * place.height() / 2);
    }
    terminal->disconnectCommand()->trigger();
    ::close(master);
    ::close(slave);
}

} // namespace
