// How the main window follows the environment settings: every change is applied as it is
// written, and at start-up the stored window state puts the window back as it was. The
// commands that switch parts of the window only write settings; the change shows here.

#include "ide/shell/VindleWindow.h"

#include "ide/editors/code/CodeEdit.h"

#include "ide/widgets/DialogHooks.h"

#include "core/EnvironmentSettings.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QWindow>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

QString keyOf(const EnvironmentPropertyValue* value)
{
    return value->propertyClass()->name();
}

} // namespace

void VindleWindow::settingChanged(const QString& key)
{
    EnvironmentSettings* s = settings();
    if (key.startsWith(keyOf(s->showContentsWhileSizing))) {
        const bool opaque = s->showContentsWhileSizing->toBool();
        for (QSplitter* splitter : { mainSplitter, leftSplitter, centreSplitter, rightSplitter })
            splitter->setOpaqueResize(opaque);
    }
    if (key == keyOf(s->largeIcons))
        setIconSize(s->largeIcons->toBool() ? QSize(24, 24) : QSize(16, 16));
    if (key.startsWith(QLatin1String("Environment/Workspace")))
        updateWindowVisibilities();
    if (key.startsWith(keyOf(s->statusBar))) {
        const bool shown = s->statusBar->toBool();
        windowStatusBar->setVisible(shown);
        if (QAction* toggle = command("ToggleStatusBar"))
            toggle->setChecked(shown);
    }
    if (key.startsWith(QLatin1String("Environment/General/Status Bar")))
        applyStatusPanes();
    if (key.startsWith(keyOf(s->interfaceStyle)))
        interfaceChanged();
    // The editor colours belong to the document handling, which may not be there.
    if (key == keyOf(s->colorScheme) && metaObject()->indexOfMethod("updateColorScheme()") >= 0)
        QMetaObject::invokeMethod(this, "updateColorScheme");
    // Every save keeps as many backups as the setting says, 0 keeping none.
    if (key == keyOf(s->editorBackupFileDepth))
        CodeEdit::setBackupDepth(s->editorBackupFileDepth->toInt());
}

void VindleWindow::applyStatusPanes()
{
    EnvironmentSettings* s = settings();
    const std::pair<QWidget*, EnvironmentPropertyValue*> panes[] = {
        { ideStatePane, s->statusBarShowTarget },
        { insertModePane, s->statusBarShowInsertMode },
        { caretPositionPane, s->statusBarShowCaretPos },
        { capsLockPane, s->statusBarShowCapsLock },
        { numLockPane, s->statusBarShowNumLock },
        { scrollLockPane, s->statusBarShowScrollLock },
        { buildStatusPane, s->statusBarShowBuildStatus },
        { readOnlyPane, s->statusBarShowReadOnly },
        { clockPane, s->statusBarShowTime },
    };
    // Only the pane itself: showing its parents would bring back a status bar that is off.
    for (const auto& [pane, shown] : panes)
        pane->setVisible(shown->toBool());
    // A maximized or full-screen window has no edge to drag: its grip waits for the next
    // change that finds it normal.
    if (!isMaximized() && workspace != 4)
        windowStatusBar->setSizeGripEnabled(s->statusBarShowSizeGrip->toBool());
    const std::pair<const char*, EnvironmentPropertyValue*> toggles[] = {
        { "ToggleTargetDeviceStatus", s->statusBarShowTarget },
        { "ToggleBuildStatus", s->statusBarShowBuildStatus },
        { "ToggleInsertOverwriteStatus", s->statusBarShowInsertMode },
        { "ToggleCaretPositionStatus", s->statusBarShowCaretPos },
        { "ToggleReadOnlyStatus", s->statusBarShowReadOnly },
        { "ToggleCapsLockStatus", s->statusBarShowCapsLock },
        { "ToggleNumLockStatus", s->statusBarShowNumLock },
        { "ToggleScrollLockStatus", s->statusBarShowScrollLock },
        { "ToggleTimeStatus", s->statusBarShowTime },
        { "ToggleStatusBarSizeGrip", s->statusBarShowSizeGrip },
        { "ToggleStatusBarFramePane", s->statusBarFramePanes },
    };
    for (const auto& [name, setting] : toggles)
        if (QAction* toggle = command(name)) {
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(setting->toBool());
        }
    windowStatusBar->update();
}

void VindleWindow::restoreLayout()
{
    EnvironmentSettings* s = settings();
    setIconSize(s->largeIcons->toBool() ? QSize(24, 24) : QSize(16, 16));
    {
        // The stored arrangement places the tool bars; which of them show is for the
        // workspace's own settings to say (below), not for the bars that the arrangement
        // happens to hide or show on the way: that would be taken for the user's choice.
        const QScopedValueRollback<bool> placing(workspaceSwitching, true);
        restoreState(QByteArray::fromBase64(s->mainWindowToolbarState->value().toLatin1()));
    }
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(keyOf(s->showContentsWhileSizing));
    settingChanged(keyOf(s->editorBackupFileDepth));
    connect(s, &EnvironmentSettings::settingChanged, this, &VindleWindow::settingChanged,
        Qt::UniqueConnection);

    normal = s->mainWindowGeometry->toRect();
    if (normal.isNull())
        normal = QRect(QPoint(50, 50), QPoint(699, 489));
    QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? normal.intersected(screen->virtualGeometry()) : normal);

    restoreDockSites();
    updateWindowVisibilities();
    restoreFrontTabs();
    restoreSplitterSizes();

    const QString stored = s->mainWindowState->value();
    if (stored == QLatin1String("Fulled"))
        viewFullScreenToggled(true);
    else if (stored == QLatin1String("Maximized"))
        showMaximized();
    else
        showNormal();
    frontFloatingToolBars();
    if (mdi)
        mdi->cascadeSubWindows();
    if (metaObject()->indexOfMethod("updateColorScheme()") >= 0)
        QMetaObject::invokeMethod(this, "updateColorScheme");
}

void VindleWindow::frontFloatingToolBars()
{
    // The stored arrangement floats its bars before this window is on the screen: the
    // window manager then takes them for windows of their own and stacks this one over
    // them. Mapped again now, after this window, they are its tool windows, in front of it.
    QWindow* own = windowHandle();
    if (!own || !isVisible())
        return;
    const QScopedValueRollback<bool> placing(workspaceSwitching, true);
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isFloating() || !bar->isVisible() || !bar->windowHandle())
            continue;
        bar->windowHandle()->setTransientParent(own);
        bar->hide();
        bar->show();
    }
}

// The options dialogs.

void VindleWindow::viewEnvironmentOptionsDialog(const QString& page)
{
    const ShellServices::OptionsDialogFactory factory = ShellServices::environmentOptionsFactory();
    if (!factory)
        return;
    std::unique_ptr<QDialog> dialog(factory(this, page));
    if (!dialog)
        return;
    dialog->setWindowIcon(QIcon());
    runModalDialog(dialog.get());
}

void VindleWindow::viewEditorProperties()
{
    viewEnvironmentOptionsDialog(QStringLiteral("Text Editor/General"));
}

void VindleWindow::toolOptionsClicked()
{
    // A null page: the one the dialog showed when it was last closed.
    viewEnvironmentOptionsDialog(QString());
}

void VindleWindow::toolConfigureClicked()
{
    const ShellServices::WindowFactory factory = ShellServices::toolConfigureFactory();
    if (!factory)
        return;
    std::unique_ptr<QWidget> window(factory(this));
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        runModalDialog(dialog);
}
