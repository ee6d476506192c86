#pragma once

#include <QList>
#include <QObject>
#include <QString>

class InstallConfigurationItem;
class InstallConfigurationList;
class QTreeWidgetItem;

// The platform bits of the running system. This system runs on none of the versions the
// masks name, so it is the highest bit.
quint32 currentPlatformMask();

// Makes the nodes of a tree view for the components shown on this computer.
class InstallConfigurationItemBuilder {
public:
    virtual ~InstallConfigurationItemBuilder() = default;
    // The node for the component below the parent node (null at the top).
    virtual QTreeWidgetItem* build(QTreeWidgetItem* parent, InstallConfigurationItem* item) = 0;
};

// One component of an installation and the tree below it. The item records whether the
// user chose it, what of it is installed, where it applies and how important it is; the
// kinds of item install, remove and check their own content, and the walks here carry out
// the operations over the whole tree.
class InstallConfigurationItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool install READ willInstall WRITE setInstall)
    Q_PROPERTY(InstalledState installed READ installed WRITE setInstalled)
public:
    enum InstalledState { notInstalled = 0, partiallyInstalled = 1, fullyInstalled = 2 };
    Q_ENUM(InstalledState)

    static constexpr quint32 allPlatforms = 0xFFFFFFFF;

    // Levels: 0 minimal, 1 typical, 2 full, 3 optional. The name and the description are
    // expanded as templates once, here.
    InstallConfigurationItem(InstallConfigurationItem* parent, const QString& displayName,
        const QString& description, int level, bool visible, quint32 platforms);

    // This item's own content; the base has none. installItem and removeItem may throw
    // InstallException; checkItem sets the installed state, and a check that cannot be
    // made throws InstallException too.
    virtual void installItem();
    virtual void removeItem();
    virtual void checkItem();

    bool willInstall() const;
    // The visible flag when the item applies to this platform.
    bool isVisible() const;
    bool parentWillInstall() const;
    bool appliesToPlatform() const;
    int countItems() const;
    int countMatching(InstalledState state, bool willInstall) const;
    // Every item of the subtree whose class inherits the class, parents before children.
    void collectByClass(const char* className, QList<InstallConfigurationItem*>& list);
    bool hasNonMinimalItem() const;
    void buildTree(InstallConfigurationItemBuilder* builder, QTreeWidgetItem* context, bool self);

    const QString& displayName() const { return name; }
    const QString& description() const { return about; }
    InstalledState installed() const { return state; }
    int level() const { return importance; }
    bool installChosen() const { return installFlag; }
    bool mayUninstall() const { return uninstallFlag; }
    InstallConfigurationItem* parentItem() const { return parentNode; }
    const QList<InstallConfigurationItem*>& childItems() const { return childList; }
    // The topmost ancestor as a list; null when the tree's top is not one.
    InstallConfigurationList* root();

public slots:
    bool install();
    bool uninstall();
    bool checkInstalled();
    void setInstall(bool install);
    void setInstall(bool install, bool recursive);
    void setInstalled(InstallConfigurationItem::InstalledState installed);
    void setInstalled(InstallConfigurationItem::InstalledState installed, bool recursive);
    void setUninstall(bool uninstall);
    void checkWillInstall();

signals:
    void totalSteps(int steps);
    void progress(int step);
    void progress(const QString& string);
    void willInstallChanged(int willInstall);

private:
    QString name;
    QString about;
    int importance;
    bool visible;
    quint32 platforms;
    InstallConfigurationItem* parentNode;
    QList<InstallConfigurationItem*> childList;
    bool installFlag;
    bool uninstallFlag = true;
    InstalledState state = notInstalled;
    int lastWillInstall = -1;
};

// The top of a tree of items; its signals tell the progress page what the walks do.
class InstallConfigurationList : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallConfigurationList();

signals:
    void starting(InstallConfigurationItem* item);
    void finished(InstallConfigurationItem* item);
    void skipped(int count);
};
