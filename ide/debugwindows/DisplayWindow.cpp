#include "ide/debugwindows/DisplayWindow.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QShowEvent>
#include <QTextStream>

DisplayWindow::DisplayWindow(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (OrvaneWindow* window = OrvaneWindow::instance()) {
        connect(window, &OrvaneWindow::startingDebugger, this, &DisplayWindow::start);
        connect(window, &OrvaneWindow::stoppingDebugger, this, &DisplayWindow::reset);
        connect(window, &OrvaneWindow::invalidateDisplayWindows, this, &DisplayWindow::invalidate);
        // Made while debugging, the window has not seen the debugger's state yet.
        const int state = window->ideState();
        upToDate = state != VindleWindow::Running && state != VindleWindow::Stopped;
    }
}

void DisplayWindow::invalidate()
{
    upToDate = false;
    if (isVisible()) {
        updateDisplay();
        upToDate = true;
    }
}

void DisplayWindow::show()
{
    QWidget::show();
    catchUp();
}

void DisplayWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Brought to the front of a tab stack, the window is shown while the stack paints
    // nothing: its refresh, which may ask the user (a memory range refused), waits until the
    // switch is done, so that the window shows its own content and any box stands over it,
    // not over the window that was in front before.
    if (!updatesEnabled()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    catchUp();
            },
            Qt::QueuedConnection);
        return;
    }
    catchUp();
}

void DisplayWindow::catchUp()
{
    if (!upToDate) {
        updateDisplay();
        upToDate = true;
    }
}

void DisplayWindow::refresh()
{
    updateDisplay();
}

void DisplayWindow::saveToFile()
{
    FileDialog dialog(nullptr, "save-display");
    const QString name = dialog.getFileName(
        false, true, QString(), QString(), QStringLiteral("Save Display As"), QString());
    if (name.isEmpty())
        return;
    // A declined overwrite ends quietly; a file that cannot be written is reported.
    if (!confirmOverwrite(name, QIODevice::WriteOnly))
        return;
    QByteArray text;
    for (const QString& line : textLines())
        text += line.toUtf8() + '\n';
    QString cause;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    if (!replaceFileContents(name, text, &cause, &failure, AtomicFile::Kind::Document)) {
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.parent = this;
        question.caption = QString::fromUtf8(productShortName());
        question.text = failure == AtomicFile::Failure::Open
            ? QStringLiteral("Can't open %1 for writing").arg(name)
            : QStringLiteral("Can't save %1: %2").arg(name, cause);
        askUser(question);
    }
}

void DisplayWindow::exportToVindle()
{
    const QStringList lines = textLines();
    if (lines.isEmpty())
        return;
    if (OrvaneWindow* window = OrvaneWindow::instance())
        window->openUntitledTextEditor(lines);
}

void DisplayWindow::buildContextMenu(QMenu* menu)
{
    addMenuItems(menu);
    connect(menu->addAction(QStringLiteral("&Refresh")), &QAction::triggered, this,
        &DisplayWindow::refresh);
    if (canSaveText()) {
        connect(menu->addAction(QStringLiteral("&Save To File")), &QAction::triggered, this,
            &DisplayWindow::saveToFile);
        connect(menu->addAction(QStringLiteral("&Export To Vindle")), &QAction::triggered, this,
            &DisplayWindow::exportToVindle);
    }
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent* event)
{
    VindlePopupMenu menu(this, "display-popup");
    buildContextMenu(&menu);
    menu.exec(event->globalPos());
    event->accept();
}
