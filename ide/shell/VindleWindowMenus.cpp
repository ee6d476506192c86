// The popups that change with the IDE's state, rebuilt each time they are about to show.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QMetaMethod>
#include <QToolBar>

void VindleWindow::fillRecentMenu(
    VindlePopupMenu* menu, EnvironmentPropertyValue* list, const char* selected, const char* clear)
{
    menu->clear();
    const QStringList entries = list->toStringList();
    if (entries.isEmpty()) {
        menu->addAction(QStringLiteral("(No Files)"))->setEnabled(false);
        return;
    }
    // The selection handlers come with opening files and solutions; until then an item
    // does nothing.
    const QByteArray slot = QMetaObject::normalizedSignature(selected);
    const int index = metaObject()->indexOfSlot(slot.constData());
    for (int i = 0; i < entries.size(); ++i) {
        const QString shown = abbreviatePath(entries.at(i), 40);
        QAction* item
            = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(shown) : shown);
        if (index >= 0)
            connect(item, &QAction::triggered, this,
                [this, index, i] { metaObject()->method(index).invoke(this, Q_ARG(int, i)); });
    }
    menu->addSeparator();
    if (QAction* command = this->command(clear))
        menu->addAction(command);
}

void VindleWindow::recentFilesMenuAboutToShow()
{
    fillRecentMenu(recentFilesMenu, EnvironmentSettings::current()->recentFiles,
        "recentFileSelected(int)", "ClearRecentFilesList");
}

void VindleWindow::recentProjectsMenuAboutToShow()
{
    fillRecentMenu(recentProjectsMenu, EnvironmentSettings::current()->recentProjects,
        "recentProjectSelected(int)", "ClearRecentProjectsList");
}

void VindleWindow::clearRecentFilesList()
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Confirm clear recent files");
    question.text = QStringLiteral("Are you sure you want to clear the recent files list?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No };
    if (askUser(question) == QMessageBox::Yes)
        EnvironmentSettings::current()->recentFiles->setValue(QStringList());
}

void VindleWindow::clearRecentProjectsList()
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Confirm clear recent projects");
    question.text = QStringLiteral("Are you sure you want to clear the recent projects list?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No };
    if (askUser(question) == QMessageBox::Yes)
        EnvironmentSettings::current()->recentProjects->setValue(QStringList());
}

void VindleWindow::toolbarMenuAboutToShow()
{
    toolbarMenu->clear();
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->windowTitle().isEmpty())
            continue;
        QAction* item = toolbarMenu->addAction(bar->windowTitle());
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        connect(item, &QAction::triggered, bar, [bar] { bar->setVisible(!bar->isVisible()); });
    }
    toolbarMenu->addSeparator();
    QAction* customize = toolbarMenu->addAction(QStringLiteral("Customi&ze..."));
    const int index = metaObject()->indexOfSlot("customize()");
    if (index >= 0)
        connect(customize, &QAction::triggered, this,
            [this, index] { metaObject()->method(index).invoke(this); });
}
