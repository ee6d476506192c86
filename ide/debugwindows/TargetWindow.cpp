#include "ide/debugwindows/TargetWindow.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"

#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/MacroTable.h"
#include "core/ObjectTreeObject.h"
#include "core/ProductIdentity.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleObjectPropertyView.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "target/factory/MSP430TargetFactory.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/jtag/MSP430TargetInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

OrvaneWindow* mainWindow()
{
    return OrvaneWindow::instance();
}

TargetInterface* connectedTarget()
{
    OrvaneWindow* window = mainWindow();
    return window ? window->targetInterface() : nullptr;
}

void connectTo(TargetInterface* target)
{
    if (OrvaneWindow* window = mainWindow())
        window->connectTargetInterface(target, true);
}

uint32_t cNumber(const QString& text)
{
    return uint32_t(std::strtoul(text.trimmed().toLatin1().constData(), nullptr, 0));
}

QString expanded(const QString& text)
{
    return MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), text);
}

struct ActionRow {
    const QPixmap* (*icon)();
    const char* name;
    const char* menuText;
    const char* text;
    QKeySequence key;
    const char* tip;
    const char* title;
    void (TargetWindow::*slot)();
};

} // namespace

QString TargetWindow::documentType()
{
    return QStringLiteral("Orvane_Target_Definition_File");
}

TargetWindow::TargetWindow(QWidget* parent)
    : QWidget(parent)
    , targetsFilePath(expanded(QStringLiteral("$(VindleDir)/targets/targets.xml")))
{
    setObjectName(QStringLiteral("$ide_targets_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    const auto chord = [](Qt::Key key) {
        return QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(key));
    };
    const ActionRow rows[] = {
        { &editPropertiesIcon, "TargetProperties", "&Properties", "Properties", {},
            "Displays the properties of the selected target interface.", "Properties", nullptr },
        { &targetConnectSelectedIcon, "TargetConnectSelected", "&Connect%1", "Connect",
            chord(Qt::Key_C), "Connects to the selected target interface.", "Connect",
            &TargetWindow::connectSelectedTargetInterface },
        { &targetDisconnectSelectedIcon, "TargetDisconnectSelected", "&Disconnect%1", "Disconnect",
            {}, "Disconnects from the selected target interface.", "Disconnect",
            &TargetWindow::disconnectSelectedTargetInterface },
        { &targetDisconnectSelectedIcon, "TargetDisconnectConnected", "&Disconnect%1", "Disconnect",
            chord(Qt::Key_D), "Disconnects the connected target interface.", "Disconnect",
            &TargetWindow::disconnectConnectedTargetInterface },
        { &targetReconnectSelectedIcon, "TargetReconnectSelected", "R&econnect%1", "Reconnect", {},
            "Reconnects to the selected target interface.", "Reconnect",
            &TargetWindow::reconnectSelectedTargetInterface },
        { &targetReconnectSelectedIcon, "TargetReconnectConnected", "R&econnect%1", "Reconnect",
            chord(Qt::Key_E), "Reconnects to the connected target interface.", "Reconnect",
            &TargetWindow::reconnectConnectedTargetInterface },
        { &targetResetSelectedIcon, "TargetResetSelected", "&Reset%1", "Reset", {},
            "Resets the selected target interface.", "Reset",
            &TargetWindow::resetSelectedTargetInterface },
        // Ctrl+T, S belongs to Source Mode; the reset keeps its menu entry and tool button.
        { &targetResetSelectedIcon, "TargetResetConnected", "&Reset%1", "Reset", {},
            "Resets the connected target interface.", "Reset",
            &TargetWindow::resetConnectedTargetInterface },
        { nullptr, "EraseAllConnected", "&Erase All", "Erase All", {},
            "Erase all non-volatile memory through the connected target interface.", "Erase All",
            &TargetWindow::eraseAllConnectedTargetInterface },
        { nullptr, "EraseMemoryRangeConnected", "E&rase Range...", "Erase Range", {},
            "Erase range of non-volatile memory through the connected target interface.",
            "Erase Memory Range", &TargetWindow::eraseRangeConnectedTargetInterface },
    };
    for (const ActionRow& row : rows) {
        auto* command = new VindleAction(QString::fromLatin1(row.text),
            row.icon ? QIcon(*row.icon()) : QIcon(), QString::fromLatin1(row.menuText), row.key,
            this, row.name);
        command->setStatusTip(QString::fromLatin1(row.tip));
        command->setWhatsThis(QStringLiteral("<b>") + QString::fromLatin1(row.title)
            + QStringLiteral("</b><p>") + QString::fromLatin1(row.tip));
        if (row.slot)
            connect(command, &VindleAction::activated, this, row.slot);
        // The keys work wherever the focus is in the main window, not only while this
        // window's tool bar is shown.
        if (!row.key.isEmpty() && parent) {
            command->setShortcutContext(Qt::WindowShortcut);
            parent->window()->addAction(command);
        }
    }
    connect(action("TargetProperties"), &VindleAction::activated, this,
        [this] { static_cast<VindleObjectPropertyView*>(view)->properties(); });

    auto* bar = new QToolBar(QStringLiteral("Target Toolbar"), this);
    bar->setObjectName(QStringLiteral("target-toolbar"));
    bar->setMovable(false);
    for (const char* name : std::initializer_list<const char*> { "TargetConnectSelected",
             "TargetDisconnectConnected", "TargetReconnectConnected", nullptr,
             "TargetResetConnected", nullptr, "TargetProperties" }) {
        if (name)
            bar->addAction(action(name));
        else
            bar->addSeparator();
    }
    layout->addWidget(bar, 0);

    // The target tree: folders and target interfaces, read and written by class name.
    view = new TargetPropertyView(this, "target-tree");
    view->setHost(this);
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    view->setRootIsDecorated(false);
    connect(view, &QTreeWidget::itemSelectionChanged, this, &TargetWindow::targetSelectionChanged);
    connect(
        view, &QTreeWidget::itemDoubleClicked, this, &TargetWindow::connectSelectedTargetInterface);
    layout->addWidget(view, 100);
    setFocusProxy(view);
    bar->setFocusProxy(view);

    QWidget* menuParent = parent;
    if (auto* window = qobject_cast<QMainWindow*>(parent))
        menuParent = window->menuBar();
    menu = new VindlePopupMenu(menuParent, "TargetMenu");
    menu->setTitle(QStringLiteral("T&arget"));
    registerGuiObject(menu, QStringLiteral("TargetMenu"));
    connect(menu, &QMenu::aboutToShow, this, &TargetWindow::targetMenuAboutToShow);
    QAbstractItemModel* tree = view->model();
    connect(tree, &QAbstractItemModel::rowsInserted, this, &TargetWindow::scheduleMenuRefill);
    connect(tree, &QAbstractItemModel::rowsRemoved, this, &TargetWindow::scheduleMenuRefill);
    connect(tree, &QAbstractItemModel::rowsMoved, this, &TargetWindow::scheduleMenuRefill);
    connect(tree, &QAbstractItemModel::dataChanged, this, &TargetWindow::scheduleMenuRefill);
    connect(tree, &QAbstractItemModel::modelReset, this, &TargetWindow::scheduleMenuRefill);
    connect(tree, &QAbstractItemModel::layoutChanged, this, &TargetWindow::scheduleMenuRefill);

    targetSelectionChanged();
    scheduleMenuRefill();
}

void TargetWindow::scheduleMenuRefill()
{
    if (menuRefillScheduled)
        return;
    menuRefillScheduled = true;
    // Later, once: a load or a drag changes many rows, and an entry of the menu may be the
    // one whose key is acting now.
    QMetaObject::invokeMethod(
        this,
        [this] {
            menuRefillScheduled = false;
            // An open menu was filled as it opened.
            if (!menu->isVisible())
                targetMenuAboutToShow();
        },
        Qt::QueuedConnection);
}

TargetWindow::~TargetWindow() = default;

VindleAction* TargetWindow::action(const char* name) const
{
    return findChild<VindleAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

TargetInterface* TargetWindow::targetInterface() const
{
    return connectedTarget();
}

QObject* TargetWindow::findTargetByPath(const QString& path) const
{
    return view->findObjectByPath(path);
}

QMenu* TargetWindow::targetMenu() const
{
    return menu;
}

TargetInterface* TargetWindow::selectedTarget() const
{
    return qobject_cast<TargetInterface*>(view->currentObject());
}

// ---- Loading and saving

QString TargetWindow::userTargetsFile()
{
    // Beside the user's settings file.
    return QFileInfo(userSettingsPath()).absolutePath() + QStringLiteral("/targets.xml");
}

void TargetWindow::load()
{
    // The user's own copy, made where the installation could not be written, comes first.
    const QString own = userTargetsFile();
    load(QFileInfo::exists(own) ? Path(own) : targetsFilePath);
}

void TargetWindow::save(bool onlyIfModified)
{
    if (onlyIfModified && !view->isModified())
        return;
    const QString own = userTargetsFile();
    if (!QFileInfo::exists(own)) {
        const QFileInfo installed(targetsFilePath.toString());
        // Without a write bit the installation is taken as read-only, also by a user whom
        // the system would let write anyway.
        const auto canWrite = [](const QFileInfo& info) {
            return info.isWritable()
                && (info.permissions()
                    & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        };
        const bool writable = installed.exists()
            ? canWrite(installed) && canWrite(QFileInfo(installed.absolutePath()))
            : canWrite(QFileInfo(installed.absolutePath()));
        if (writable) {
            try {
                const QString type = xmlDocumentType(installed.filePath());
                if (type.isEmpty() || type == documentType()) {
                    view->save(installed.filePath(), documentType());
                    view->setModified(false);
                    return;
                }
            } catch (const HException& error) {
                // The installation refused the file after all: the user's copy takes it. A
                // link or a device in the installed list's place is left alone, and said.
                if (!ownFileRefusal(installed.filePath()).isEmpty())
                    if (VindleHost* host = vindleHost())
                        host->noteInOutput(QString::fromStdString(error.message));
            }
        }
        QDir().mkpath(QFileInfo(own).absolutePath());
    }
    save(Path(own), onlyIfModified);
}

void TargetWindow::load(const Path& file)
{
    if (connectedTarget())
        connectTo(nullptr);
    targetSelectionChanged();
    if (connectedTarget())
        return;
    view->clear();
    if (QFileInfo::exists(file.toString())) {
        try {
            view->load(file.toString(), documentType());
        } catch (const HException& error) {
            view->setModified(false);
            if (OrvaneWindow* window = mainWindow())
                window->displayError(QString::fromStdString(error.message));
            return;
        }
    }
    view->setModified(false);
    if (QTreeWidgetItem* first = view->topLevelItem(0))
        first->setExpanded(true);
}

bool TargetWindow::askYesNo(const QString& caption, const QString& text, bool yesIsDefault)
{
    ShellQuestion question;
    question.parent = this;
    question.caption = caption;
    question.text = text;
    question.buttons = yesIsDefault ? QList { QMessageBox::Yes, QMessageBox::No }
                                    : QList { QMessageBox::No, QMessageBox::Yes };
    return askUser(question) == QMessageBox::Yes;
}

void TargetWindow::save(const Path& file, bool onlyIfModified)
{
    if (onlyIfModified && !view->isModified())
        return;
    for (;;) {
        try {
            const QString type = xmlDocumentType(file.toString());
            if (!type.isEmpty() && type != documentType()
                && !askYesNo(QString::fromUtf8(productShortName()),
                    QStringLiteral("This operation will overwrite an .xml file of type ") + type
                        + QStringLiteral(" with a target definition file.<p>Are you sure you "
                                         "want to continue?"),
                    false))
                return;
            view->save(file.toString(), documentType());
            view->setModified(false);
            return;
        } catch (const HException& error) {
            if (!ownFileRefusal(file.toString()).isEmpty()) {
                // A link or a device in the list's place is left alone; a retry would not
                // change that.
                if (VindleHost* host = vindleHost())
                    host->noteInOutput(QString::fromStdString(error.message));
                return;
            }
            ShellQuestion question;
            question.parent = this;
            question.caption = QStringLiteral("Cannot write target definition file");
            question.text = QString::fromStdString(error.message) + QLatin1Char('.');
            question.buttons = { QMessageBox::Retry, QMessageBox::Ignore };
            if (askUser(question) != QMessageBox::Retry)
                return;
        }
    }
}

void TargetWindow::refresh()
{
    view->refresh();
    targetSelectionChanged();
}

void TargetWindow::ensureTargetInterfaceVisible(TargetInterface* target)
{
    if (target)
        view->ensureObjectVisible(target);
}

// ---- Connecting and resetting

void TargetWindow::reconnectConnectedTargetInterface()
{
    if (TargetInterface* target = connectedTarget(); target && target->isConnected())
        connectTo(target);
    targetSelectionChanged();
}

void TargetWindow::connectSelectedTargetInterface()
{
    if (TargetInterface* target = selectedTarget())
        connectTo(target);
    targetSelectionChanged();
}

void TargetWindow::disconnectSelectedTargetInterface()
{
    if (TargetInterface* target = selectedTarget(); target && target->isConnected())
        connectTo(nullptr);
    targetSelectionChanged();
}

void TargetWindow::disconnectConnectedTargetInterface()
{
    connectTo(nullptr);
    targetSelectionChanged();
}

void TargetWindow::reconnectSelectedTargetInterface()
{
    if (TargetInterface* target = selectedTarget())
        connectTo(target);
    targetSelectionChanged();
}

void TargetWindow::resetConnectedTargetInterface()
{
    resetTargetInterface(connectedTarget());
}

void TargetWindow::resetSelectedTargetInterface()
{
    resetTargetInterface(connectedTarget());
}

void TargetWindow::resetTargetInterface(TargetInterface* target)
{
    if (target && target->isConnected())
        target->reset(false);
}

// ---- Erasing

void TargetWindow::eraseAllConnectedTargetInterface()
{
    TargetInterface* target = connectedTarget();
    if (!target)
        return;
    if (askYesNo(QString::fromUtf8(productShortName()),
            QStringLiteral("Are you sure you want to erase all non-volatile memory?"), true)) {
        target->beginProgramming();
        try {
            if (TargetMemoryInterface* memory = target->programMemoryInterface())
                memory->eraseAll();
        } catch (const HException&) {
            target->endProgramming();
            throw;
        }
        target->endProgramming();
    }
    if (OrvaneWindow* window = mainWindow()) {
        emit window->invalidateMemoryWindows();
        window->invalidateLoadDependencyChecking();
    }
}

void TargetWindow::eraseRangeConnectedTargetInterface()
{
    TargetInterface* target = connectedTarget();
    if (!target)
        return;
    bool ok = false;
    const QString start = askTargetText(this, QStringLiteral("Specify Range Start Address"),
        QStringLiteral("Enter start address:"), ok);
    if (!ok)
        return;
    const QString length = askTargetText(this, QStringLiteral("Specify Range Length"),
        QStringLiteral("Enter length of range in bytes:"), ok);
    if (!ok)
        return;
    target->beginProgramming();
    try {
        if (TargetMemoryInterface* memory = target->programMemoryInterface()) {
            memory->beginErase();
            try {
                memory->eraseBytes(cNumber(start), cNumber(length), nullptr, nullptr);
            } catch (const HException&) {
                memory->endErase();
                throw;
            }
            memory->endErase();
        }
    } catch (const HException&) {
        target->endProgramming();
        throw;
    }
    target->endProgramming();
    if (OrvaneWindow* window = mainWindow()) {
        emit window->invalidateMemoryWindows();
        window->invalidateLoadDependencyChecking();
    }
}

// ---- Commands' states and the menus

void TargetWindow::targetSelectionChanged()
{
    TargetInterface* selected = selectedTarget();
    TargetInterface* connected = connectedTarget();
    const bool selectedOn = selected && selected->isConnected();
    const bool connectedOn = connected && connected->isConnected();
    const uint32_t selectedWord = selected ? selected->capabilities() : 0;
    const uint32_t connectedWord = connected ? connected->capabilities() : 0;
    action("TargetConnectSelected")->setEnabled(selected && !selectedOn);
    action("TargetDisconnectSelected")->setEnabled(selectedOn);
    action("TargetReconnectSelected")->setEnabled(selectedOn);
    action("TargetDisconnectConnected")->setEnabled(connectedOn);
    action("TargetReconnectConnected")->setEnabled(connectedOn);
    action("TargetResetSelected")->setEnabled(selectedOn && (selectedWord & 0x10));
    action("TargetResetConnected")->setEnabled(connectedOn && (connectedWord & 0x10));
    action("EraseAllConnected")->setEnabled(selectedOn && (selectedWord & (0x100 | 0x800)));
    action("EraseMemoryRangeConnected")->setEnabled(selectedOn && (selectedWord & 0x100));
    const QString name = connected ? connected->objectName() : QString();
    for (const char* command :
        { "TargetDisconnectConnected", "TargetReconnectConnected", "TargetResetConnected" })
        action(command)->setMenuTextArgument(name);
}

void TargetWindow::addMenuTarget(QMenu* into, TargetInterface* target, bool numbered)
{
    const int id = int(menuTargets.size());
    QString text;
    QKeySequence key;
    if (numbered && id < 9) {
        text = QStringLiteral("&%1 Connect %2").arg(id + 1).arg(target->objectName());
        key = QKeySequence(
            QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key(Qt::Key_1 + id)));
    } else {
        text = QStringLiteral("Connect %1").arg(target->objectName());
    }
    QAction* item = into->addAction(text);
    item->setShortcut(key);
    item->setCheckable(true);
    item->setChecked(target->isConnected());
    menuTargets.append(target);
    connect(item, &QAction::triggered, this, [this, id] { connectTargetInterfaceByIndex(id); });
}

void TargetWindow::fillFolderMenu(QMenu* into, QObject* folder)
{
    for (QObject* child : folder->children()) {
        if (auto* target = qobject_cast<TargetInterface*>(child)) {
            addMenuTarget(into, target, false);
        } else if (qobject_cast<ObjectTreeFolder*>(child)) {
            auto* sub = new VindlePopupMenu(into);
            sub->setTitle(child->objectName());
            fillFolderMenu(sub, child);
            into->addMenu(sub);
        }
    }
}

void TargetWindow::targetMenuAboutToShow()
{
    targetSelectionChanged();
    menu->clear();
    menuTargets.clear();
    for (QObject* object : view->topLevelObjects()) {
        if (auto* target = qobject_cast<TargetInterface*>(object)) {
            addMenuTarget(menu, target, true);
        } else if (qobject_cast<ObjectTreeFolder*>(object)) {
            auto* sub = new VindlePopupMenu(menu);
            sub->setTitle(object->objectName());
            fillFolderMenu(sub, object);
            menu->addMenu(sub);
        }
    }
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    menu->addAction(action("TargetDisconnectConnected"));
    menu->addAction(action("TargetReconnectConnected"));
    menu->addSeparator();
    menu->addAction(action("TargetResetConnected"));
    menu->addSeparator();
    // The main window's clock control of a JTAG target.
    if (auto* clock = qobject_cast<QAction*>(findGuiObject(QStringLiteral("ShowClockControl")))) {
        menu->addAction(clock);
        menu->addSeparator();
    }
    for (const char* name :
        std::initializer_list<const char*> { "TargetShowLog", "ShowTargetsWindow" })
        if (auto* command = qobject_cast<QAction*>(findGuiObject(QString::fromLatin1(name))))
            menu->addAction(command);
}

void TargetWindow::connectTargetInterfaceByIndex(int id)
{
    if (id < 0 || id >= menuTargets.size())
        return;
    if (auto* target = qobject_cast<TargetInterface*>(menuTargets.at(id).data()))
        connectTo(target);
    targetSelectionChanged();
}

// While not connected the target's progress and errors reach no window: the update shows them
// itself, in the status bar and the target log.
void TargetWindow::upgradeFirmware(MSP430TargetInterface* target)
{
    OrvaneWindow* window = mainWindow();
    if (!window)
        return;
    const QMetaObject::Connection progress
        = connect(target, &TargetInterface::progress, window, &VindleWindow::displayProgress);
    bool reported = false;
    const QMetaObject::Connection failure
        = connect(target, qOverload<const QString&, int>(&TargetInterface::message), window,
            [window, &reported](const QString& text, int) {
                reported = true;
                window->logTargetError(text);
            });
    try {
        target->upgradeFirmware();
        // The steps went to the status bar and the log as they ran; the end is said where
        // the user looks.
        if (reported) {
            window->showTargetLog();
            window->displayError(QStringLiteral("Firmware upgrade of \"%1\" failed: see the "
                                                "Target Log")
                                     .arg(target->objectName()));
        } else {
            window->logTargetMessage(
                QStringLiteral("Firmware upgrade of \"%1\" finished").arg(target->objectName()));
        }
    } catch (const HException& error) {
        window->displayTargetError(target, QString::fromStdString(error.message));
    }
    disconnect(progress);
    disconnect(failure);
}

void TargetWindow::addContextMenuItems(QMenu* into, QObject* object)
{
    if (auto* target = qobject_cast<TargetInterface*>(object)) {
        for (const char* name : std::initializer_list<const char*> { "TargetConnectSelected",
                 "TargetDisconnectSelected", "TargetReconnectSelected", nullptr,
                 "TargetResetSelected", nullptr, "EraseAllConnected",
                 "EraseMemoryRangeConnected" }) {
            if (name)
                into->addAction(action(name));
            else
                into->addSeparator();
        }
        target->addContextMenuItems(into);
        // The FET target's firmware update is the window's entry: the target layer makes no
        // menus (the console programs link it without widgets).
        if (auto* fet = dynamic_cast<MSP430TargetInterface*>(target)) {
            QAction* upgrade = into->addAction(QStringLiteral("Upgrade Firmware..."));
            upgrade->setObjectName(QStringLiteral("UpgradeFirmware"));
            upgrade->setEnabled(!fet->isConnected());
            connect(upgrade, &QAction::triggered, this, [this, fet] { upgradeFirmware(fet); });
        }
        const std::vector<LoadFileFormat>& formats = ZelkLoadFileFactory::instance().formats();
        if (!formats.empty()) {
            into->addSeparator();
            QMenu* downloads = into->addMenu(QStringLiteral("&Download File"));
            QMenu* verifies = into->addMenu(QStringLiteral("&Verify File"));
            for (int i = 0; i < int(formats.size()); ++i) {
                const QString type = QString::fromLatin1(formats[i].name);
                connect(downloads->addAction(
                            QStringLiteral("Download ") + type + QStringLiteral(" File")),
                    &QAction::triggered, this, [this, i] { downloadLoadFile(i); });
                connect(
                    verifies->addAction(QStringLiteral("Verify ") + type + QStringLiteral(" File")),
                    &QAction::triggered, this, [this, i] { verifyLoadFile(i); });
            }
            downloads->setEnabled(target->isConnected());
            verifies->setEnabled(target->isConnected());
        }
    }
    if (!into->actions().isEmpty())
        into->addSeparator();
    const auto& types = MSP430TargetInterfaceFactory::instance()->entries;
    if (!types.empty()) {
        QMenu* creators = into->addMenu(QStringLiteral("&New Target Interface"));
        for (int i = 0; i < int(types.size()); ++i)
            connect(creators->addAction(QString::fromStdString(types[size_t(i)].description)),
                &QAction::triggered, this, [this, i] { newTarget(i); });
    }
    connect(into->addAction(QStringLiteral("New &Folder")), &QAction::triggered, this,
        &TargetWindow::newFolder);
    if (QFileInfo::exists(expanded(QStringLiteral("$(VindleDir)/targets/defaultTargets.xml")))) {
        into->addSeparator();
        connect(into->addAction(QStringLiteral("Re&store Default Targets")), &QAction::triggered,
            this, &TargetWindow::restoreDefaultTargets);
    }
}

// ---- New objects and the defaults

void TargetWindow::newTarget(int index)
{
    const auto& types = MSP430TargetInterfaceFactory::instance()->entries;
    if (index < 0 || index >= int(types.size()))
        return;
    QObject* made = createTargetObject(types[size_t(index)].className.c_str(), nullptr);
    if (made && !view->insertObject(made, nullptr))
        delete made;
}

void TargetWindow::newFolder()
{
    auto* folder = new ObjectTreeFolder(nullptr, "New Folder");
    if (!view->insertObject(folder, nullptr))
        delete folder;
}

void TargetWindow::restoreDefaultTargets()
{
    if (!askYesNo(QString::fromUtf8(productShortName()),
            QStringLiteral("Are you sure you want to overwrite the existing targets with the "
                           "default set of targets?"),
            true))
        return;
    view->clearSelection();
    load(Path(expanded(QStringLiteral("$(VindleDir)/targets/defaultTargets.xml"))));
    save(false);
}

// ---- Load files

QString TargetWindow::chooseLoadFile(int index, const QString& verb)
{
    const std::vector<LoadFileFormat>& formats = ZelkLoadFileFactory::instance().formats();
    if (index < 0 || index >= int(formats.size()))
        return QString();
    const QString key = QString::fromLatin1(formats[size_t(index)].name);
    FileChooserRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Select ") + key + QStringLiteral(" file to ") + verb;
    request.filter = key + QStringLiteral(" (") + QString::fromLatin1(formats[size_t(index)].filter)
        + QLatin1Char(')');
    return chooseFile(request);
}

void TargetWindow::downloadLoadFile(int index)
{
    TargetInterface* target = connectedTarget();
    if (!target || !target->isConnected())
        return;
    const QString path = chooseLoadFile(index, QStringLiteral("download"));
    if (path.isEmpty())
        return;
    OrvaneWindow* window = mainWindow();
    const char* key = ZelkLoadFileFactory::instance().formats()[size_t(index)].name;
    target->reset(true);
    LoadFileInterface* file = window->loadFileFor(Path(path), key, nullptr);
    window->downloadLoadFile(target, file, path.toLocal8Bit().constData());
    target->go();
}

void TargetWindow::verifyLoadFile(int index)
{
    TargetInterface* target = connectedTarget();
    if (!target || !target->isConnected())
        return;
    const QString path = chooseLoadFile(index, QStringLiteral("verify"));
    if (path.isEmpty())
        return;
    OrvaneWindow* window = mainWindow();
    const char* key = ZelkLoadFileFactory::instance().formats()[size_t(index)].name;
    LoadFileInterface* file = window->loadFileFor(Path(path), key, nullptr);
    window->verifyLoadFile(target, file, path.toLocal8Bit().constData(), true);
}
