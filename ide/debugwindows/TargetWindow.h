#pragma once

#include "core/Path.h"
#include "ide/debugwindows/targetview/TargetViewHost.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ObjectTree;
class TargetPropertyView;
class QMenu;
class TargetInterface;
class MSP430TargetInterface;
class VindleAction;
class VindlePopupMenu;

// The tool window of the user's target interfaces and the folders that group them, kept
// in the target list file, with the commands that act on a target interface: connect,
// disconnect, reconnect, reset, erase, download and verify a load file. It also builds
// the main window's target menu each time that opens. Connecting, downloading and the
// verify report are the main window's; this window picks the target or the file.
class TargetWindow : public QWidget, public TargetViewHost {
    Q_OBJECT

public:
    explicit TargetWindow(QWidget* parent);
    ~TargetWindow() override;

    // The document type of target list files.
    static QString documentType();

    TargetPropertyView* propertyView() const { return view; }
    const Path& targetsFile() const { return targetsFilePath; }
    // The user's copy of the target list, in the user's configuration folder: read before
    // the installation's and written where the installation's cannot be.
    static QString userTargetsFile();
    VindleAction* action(const char* name) const;
    // The object at the path in the tree (ObjectTree::objectPath), or null.
    QObject* findTargetByPath(const QString& path) const;
    // What the tree asks of its window: the connected target, which it never deletes.
    TargetInterface* targetInterface() const override;
    // The targets of the last build of the target menu, in id order.
    const QList<QPointer<QObject>>& menuTargetList() const { return menuTargets; }

public slots:
    void load();
    void save(bool onlyIfModified);
    void load(const Path& file);
    void save(const Path& file, bool onlyIfModified);
    void refresh();
    void addContextMenuItems(QMenu* menu, QObject* object) override;
    QMenu* targetMenu() const;
    void ensureTargetInterfaceVisible(TargetInterface* target);
    void reconnectConnectedTargetInterface();
    void connectSelectedTargetInterface();
    void disconnectSelectedTargetInterface();
    void disconnectConnectedTargetInterface();
    void reconnectSelectedTargetInterface();
    void resetConnectedTargetInterface();
    void resetSelectedTargetInterface();
    void eraseAllConnectedTargetInterface();
    void eraseRangeConnectedTargetInterface();
    void targetSelectionChanged();
    void targetMenuAboutToShow();
    void newTarget(int index);
    void downloadLoadFile(int index);
    void verifyLoadFile(int index);
    void newFolder();
    void restoreDefaultTargets();
    void connectTargetInterfaceByIndex(int id);

protected:
    virtual void resetTargetInterface(TargetInterface* target);

private:
    TargetInterface* selectedTarget() const;
    void upgradeFirmware(MSP430TargetInterface* target);
    void addMenuTarget(QMenu* menu, TargetInterface* target, bool numbered);
    void fillFolderMenu(QMenu* menu, QObject* folder);
    bool askYesNo(const QString& caption, const QString& text, bool yesIsDefault);
    QString chooseLoadFile(int index, const QString& verb);
    // Builds the target menu again after the tree changed, so that its numbered keys
    // connect the targets the tree lists before the menu was ever opened.
    void scheduleMenuRefill();

    bool menuRefillScheduled = false;
    TargetPropertyView* view = nullptr;
    VindlePopupMenu* menu = nullptr;
    QList<QPointer<QObject>> menuTargets;
    Path targetsFilePath;
};
