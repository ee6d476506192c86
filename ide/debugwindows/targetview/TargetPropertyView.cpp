/*
 * Builds the tree of a target list by giving the base view a factory function, and lets a host
 * window take part in two of the base's actions. A row's menu gets the host's entries first, and a
 * deletion reaches the base only after the connected target's chain of parents has been checked.
 * Without a host, both are the base's work alone.
 */
#include "ide/debugwindows/targetview/TargetPropertyView.h"

#include "core/ObjectTreeObject.h"
#include "core/ProductIdentity.h"
#include "ide/debugwindows/targetview/TargetViewHost.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "target/factory/MSP430TargetFactory.h"

#include <cstring>

QObject* createTargetObject(const char* className, QObject* parent)
{
    // The match is exact and case-sensitive: "objecttreefolder" goes on to the target factory.
    if (className && std::strcmp(className, "ObjectTreeFolder") == 0)
        return new ObjectTreeFolder(parent);
    return MSP430TargetInterfaceFactory::instance()->create(className, parent);
}

TargetPropertyView::TargetPropertyView(QWidget* parent, const char* name)
    : VindleObjectPropertyView(QStringLiteral("target-window-properties"), createTargetObject,
        "ObjectTreeObject", parent, name)
    , host_(dynamic_cast<TargetViewHost*>(parent))
{
}

TargetPropertyView::~TargetPropertyView() = default;

void TargetPropertyView::addContextMenuItems(QMenu* menu, QObject* object)
{
    if (host_)
        host_->addContextMenuItems(menu, object);
    VindleObjectPropertyView::addContextMenuItems(menu, object);
}

bool TargetPropertyView::deleteObject(QObject* object)
{
    // A folder takes its children with it, so a folder above the connected target is
    // refused too: the main window must never be left holding a deleted target.
    const QObject* connected = host_ ? host_->targetInterface() : nullptr;
    // With Sim connected inside Boards, deleting Sim matches on the first step and deleting Boards
    // on the second. With nothing connected the loop never runs.
    for (const QObject* o = connected; o; o = o->parent()) {
        if (o != object)
            continue;
        VindleMessageBox box(QString::fromUtf8(productShortName()),
            QStringLiteral("Cannot delete a target interface while connected"),
            VindleMessageBox::Warning, VindleMessageBox::Ok | VindleMessageBox::Default, 0, 0,
            nullptr, this);
        runModalDialog(&box);
        return false;
    }
    return VindleObjectPropertyView::deleteObject(object);
}
