#include "installer/InstallConfigurationItem.h"

#include "installer/InstallApplication.h"
#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallExceptions.h"

quint32 currentPlatformMask()
{
    return 0x80000000u;
}

InstallConfigurationItem::InstallConfigurationItem(InstallConfigurationItem* parent,
    const QString& displayName, const QString& description, int level, bool visible,
    quint32 platforms)
    : QObject(parent)
    , name(InstallApplication::expandMacros(displayName))
    , about(InstallApplication::expandMacros(description))
    , importance(level)
    , visible(visible)
    , platforms(platforms)
    , parentNode(parent)
    , installFlag(level <= 1)
{
    if (parent)
        parent->childList.append(this);
}

void InstallConfigurationItem::installItem() { }

void InstallConfigurationItem::removeItem() { }

void InstallConfigurationItem::checkItem() { }

bool InstallConfigurationItem::appliesToPlatform() const
{
    return (platforms & currentPlatformMask()) != 0;
}

bool InstallConfigurationItem::willInstall() const
{
    if (!appliesToPlatform())
        return false;
    if (parentNode && !parentNode->willInstall())
        return false;
    // Without an application there is no mode, and a removal keeps nothing, chosen
    // optional components included.
    const InstallApplication* application = InstallApplication::instance();
    if (!application || application->mode() == InstallApplication::ModeRemove)
        return false;
    if (importance == 3)
        return installFlag;
    switch (application->mode()) {
    case InstallApplication::ModeMinimal:
        return importance == 0;
    case InstallApplication::ModeTypical:
        return importance <= 1;
    case InstallApplication::ModeFull:
        return importance <= 2;
    default:
        return installFlag;
    }
}

bool InstallConfigurationItem::isVisible() const
{
    return appliesToPlatform() && visible;
}

bool InstallConfigurationItem::parentWillInstall() const
{
    return !parentNode || parentNode->willInstall();
}

int InstallConfigurationItem::countItems() const
{
    int count = 1;
    for (const InstallConfigurationItem* child : childList)
        count += child->countItems();
    return count;
}

int InstallConfigurationItem::countMatching(InstalledState installedState, bool will) const
{
    int count = state == installedState && willInstall() == will ? 1 : 0;
    for (const InstallConfigurationItem* child : childList)
        count += child->countMatching(installedState, will);
    return count;
}

void InstallConfigurationItem::collectByClass(
    const char* className, QList<InstallConfigurationItem*>& list)
{
    if (inherits(className))
        list.append(this);
    for (InstallConfigurationItem* child : childList)
        child->collectByClass(className, list);
}

bool InstallConfigurationItem::hasNonMinimalItem() const
{
    if (importance > 0)
        return true;
    for (const InstallConfigurationItem* child : childList)
        if (child->hasNonMinimalItem())
            return true;
    return false;
}

void InstallConfigurationItem::buildTree(
    InstallConfigurationItemBuilder* builder, QTreeWidgetItem* context, bool self)
{
    if (!isVisible())
        return;
    if (self)
        context = builder->build(context, this);
    for (InstallConfigurationItem* child : childList)
        child->buildTree(builder, context, true);
}

InstallConfigurationList* InstallConfigurationItem::root()
{
    InstallConfigurationItem* top = this;
    while (top->parentNode)
        top = top->parentNode;
    return qobject_cast<InstallConfigurationList*>(top);
}

bool InstallConfigurationItem::install()
{
    if (willInstall() && state != fullyInstalled) {
        InstallConfigurationList* list = root();
        if (list)
            emit list->starting(this);
        installEventPoint();
        try {
            installItem();
            state = fullyInstalled;
        } catch (const InstallException& e) {
            const QString text = QStringLiteral("<p>The installation of the ") + name
                + QStringLiteral(" component has failed.</p><p>") + e.message()
                + QStringLiteral(".</p><p>Do you want to terminate the installation? Click Yes to "
                                 "terminate installation or No to continue.</p>");
            if (messageBox(name + QStringLiteral(" Installation Failed"), text,
                    InstallButtonYes | InstallButtonNo, InstallButtonYes)
                == InstallButtonYes)
                throw InstallUserCancelException(QStringLiteral("The installation of the ") + name
                    + QStringLiteral(" component has failed: ") + e.message() + QLatin1Char('.'));
            if (InstallApplication* running = InstallApplication::instance())
                running->componentFailed(QStringLiteral("The installation of the ") + name
                    + QStringLiteral(" component has failed: ") + e.message() + QLatin1Char('.'));
        }
        if (list)
            emit list->finished(this);
        installEventPoint();
    }
    for (InstallConfigurationItem* child : childList)
        if (!child->install())
            return false;
    return true;
}

bool InstallConfigurationItem::uninstall()
{
    for (qsizetype i = childList.size() - 1; i >= 0; --i)
        if (!childList[i]->uninstall())
            return false;
    if (state == notInstalled || !uninstallFlag)
        return true;
    const InstallApplication* application = InstallApplication::instance();
    const bool repairing = application && application->mode() == InstallApplication::ModeRepair;
    if (!repairing && willInstall())
        return true;
    InstallConfigurationList* list = root();
    if (list)
        emit list->starting(this);
    installEventPoint();
    try {
        removeItem();
        state = notInstalled;
    } catch (const InstallException& e) {
        if (!repairing) {
            const QString text = QStringLiteral("The removal of the ") + name
                + QStringLiteral(" component has failed.<p>") + e.message()
                + QStringLiteral(".<p>Do you want to terminate the installation? Click Yes to "
                                 "terminate installation or No to continue.");
            if (messageBox(name + QStringLiteral(" Removal Failed"), text,
                    InstallButtonYes | InstallButtonNo, InstallButtonYes)
                == InstallButtonYes)
                throw InstallUserCancelException(QStringLiteral("The removal of the ") + name
                    + QStringLiteral(" component has failed: ") + e.message() + QLatin1Char('.'));
            if (InstallApplication* running = InstallApplication::instance())
                running->componentFailed(QStringLiteral("The removal of the ") + name
                    + QStringLiteral(" component has failed: ") + e.message() + QLatin1Char('.'));
        }
    }
    if (list)
        emit list->finished(this);
    installEventPoint();
    return true;
}

bool InstallConfigurationItem::checkInstalled()
{
    InstallConfigurationList* list = root();
    for (qsizetype i = childList.size() - 1; i >= 0; --i) {
        if (list)
            emit list->starting(this);
        installEventPoint();
        const bool checked = childList[i]->checkInstalled();
        if (list)
            emit list->finished(this);
        installEventPoint();
        if (!checked) {
            if (list)
                emit list->skipped(countItems() - 1);
            return false;
        }
    }
    try {
        checkItem();
    } catch (const InstallException& e) {
        // Said where the failed check ends the installer.
        if (InstallApplication* running = InstallApplication::instance())
            running->componentFailed(QStringLiteral("the check of the ") + name
                + QStringLiteral(" component has failed (") + e.message() + QLatin1Char(')'));
        return false;
    }
    if (state != notInstalled && !installFlag) {
        installFlag = true;
        for (InstallConfigurationItem* child : childList)
            if (child->importance <= 1)
                child->setInstall(true, false);
        checkWillInstall();
    }
    return true;
}

void InstallConfigurationItem::setInstall(bool install)
{
    setInstall(install, false);
}

void InstallConfigurationItem::setInstall(bool install, bool recursive)
{
    if (install != installFlag) {
        installFlag = install;
        if (install)
            for (InstallConfigurationItem* child : childList)
                if (child->importance <= 1)
                    child->setInstall(true, false);
        checkWillInstall();
    }
    if (recursive)
        for (InstallConfigurationItem* child : childList)
            child->setInstall(install, true);
}

void InstallConfigurationItem::setInstalled(InstalledState installed)
{
    setInstalled(installed, false);
}

void InstallConfigurationItem::setInstalled(InstalledState installed, bool recursive)
{
    state = installed;
    if (recursive)
        for (InstallConfigurationItem* child : childList)
            child->setInstalled(installed, true);
}

void InstallConfigurationItem::setUninstall(bool uninstall)
{
    uninstallFlag = uninstall;
}

void InstallConfigurationItem::checkWillInstall()
{
    const int will = willInstall() ? 1 : 0;
    if (will != lastWillInstall) {
        lastWillInstall = will;
        emit willInstallChanged(will);
    }
    // Children are asked even when this item's answer stands: a mode change moves items
    // of one level and not those of another.
    for (InstallConfigurationItem* child : childList)
        child->checkWillInstall();
}

InstallConfigurationList::InstallConfigurationList()
    : InstallConfigurationItem(
        nullptr, QStringLiteral("Install Configuration List"), QString(), 0, true, allPlatforms)
{
}
