// The status bar's switches and the IDE's error sink. The switches only write their
// settings; the reaction to a changed setting shows or hides the panes.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimerEvent>

namespace {

// The setting comes as a pointer to member and is looked up in the current settings on each call,
// so one helper serves all the switches and holds on to no settings object. There must be a
// current settings object when it runs.
void invert(EnvironmentPropertyValue* EnvironmentSettings::*setting)
{
    EnvironmentPropertyValue* value = EnvironmentSettings::current()->*setting;
    value->setValue(!value->toBool());
}

} // namespace

void VindleWindow::toggleTargetDeviceStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowTarget);
}

void VindleWindow::toggleBuildStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowBuildStatus);
}

void VindleWindow::toggleInsertOverwriteStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowInsertMode);
}

void VindleWindow::toggleReadOnlyStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowReadOnly);
}

void VindleWindow::toggleCaretPositionStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowCaretPos);
}

void VindleWindow::toggleCapsLockStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowCapsLock);
}

void VindleWindow::toggleNumLockStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowNumLock);
}

void VindleWindow::toggleScrollLockStatusDisplay()
{
    invert(&EnvironmentSettings::statusBarShowScrollLock);
}

void VindleWindow::toggleTimeDisplay()
{
    invert(&EnvironmentSettings::statusBarShowTime);
}

void VindleWindow::toggleStatusBarSizeGrip()
{
    invert(&EnvironmentSettings::statusBarShowSizeGrip);
}

void VindleWindow::toggleStatusBarFramePanes()
{
    invert(&EnvironmentSettings::statusBarFramePanes);
}

void VindleWindow::hideStatusBar()
{
    // This pair writes a fixed value instead of inverting, so hiding a bar that is already hidden
    // leaves the setting false.
    EnvironmentSettings::current()->statusBar->setValue(false);
}

void VindleWindow::showStatusBar()
{
    EnvironmentSettings::current()->statusBar->setValue(true);
}

void VindleWindow::clearClipboard()
{
    QApplication::clipboard()->clear();
}

void VindleWindow::timerEvent(QTimerEvent* event)
{
    // The base class may run timers of its own on this object, so any event that is not for the
    // status timer has to be passed on.
    if (event->timerId() != statusTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    statusTick(QDateTime::currentDateTime());
}

void VindleWindow::statusTick(const QDateTime& now)
{
    // The icon is chosen before the flag flips: with runningBlink at 0 this tick shows the idle
    // icon and sets 1, and the next shows the running icon and sets 0. In other states the icon is
    // left alone, while the clock below is still updated.
    if (state == Running) {
        ideStatePane->setIcon(0, QIcon(runningBlink ? *statusRunningIcon() : *statusIdleIcon()));
        runningBlink = runningBlink ? 0 : 1;
    }
    showClock(now);
}

void VindleWindow::showStatusBarMenu(const QPoint& position)
{
    VindlePopupMenu menu(this);
    // The menu is filled afresh for each showing. Without a builder, or without a definition of
    // this name, nothing is added here.
    if (GUIBuilder* builder = GUIBuilder::instance())
        builder->populate(&menu, QStringLiteral("StatusBarMenu"));
    menu.clearAccels();
    menu.exec(position);
}

void VindleWindow::showClock(const QDateTime& now)
{
    clockPane->setText(now.toString(QStringLiteral("HH:mm")));
    // The tool tip changes only with the date, so it is rebuilt on the first tick after midnight
    // and not on each one. In an English locale it reads like "Monday March 4 2024".
    if (now.date() != clockDate) {
        clockDate = now.date();
        const QLocale locale;
        clockPane->setToolTip(QStringLiteral("%1 %2 %3 %4")
                                  .arg(locale.dayName(clockDate.dayOfWeek(), QLocale::LongFormat),
                                      locale.monthName(clockDate.month(), QLocale::LongFormat))
                                  .arg(clockDate.day())
                                  .arg(clockDate.year()));
    }
}
