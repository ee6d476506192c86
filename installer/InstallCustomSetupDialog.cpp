/*
 * Shows the component tree as icons and names and lets the user choose what gets installed. The
 * constructor passes the dialog as builder to the configuration's tree, whose walk calls build()
 * for the nodes. A left click on an icon goes from eventFilter() to mouseButtonClicked(), which
 * opens a menu; the entry picked there reaches popupSelected(), which changes the component and
 * redraws the icons. The choices live in the components: the nodes hold plain pointers to them, so
 * the components must outlive the nodes.
 */
#include "installer/InstallCustomSetupDialog.h"

#include "installer/InstallApplication.h"

#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallImages.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

CustomItem::CustomItem(QTreeWidget* list, InstallConfigurationItem* item)
    : QTreeWidgetItem(list)
    , item(item)
{
    follow();
}

CustomItem::CustomItem(QTreeWidgetItem* parent, InstallConfigurationItem* item)
    : QTreeWidgetItem(parent)
    , item(item)
{
    follow();
}

void CustomItem::follow()
{
    // The signal's argument is dropped, since update() asks the component for its state again.
    connect(item, &InstallConfigurationItem::willInstallChanged, this, &CustomItem::update);
    update();
}

void CustomItem::update()
{
    setText(1, item->displayName());
    // The icon follows willInstall(), not the component's own installChosen() flag.
    setIcon(0, QIcon(item->willInstall() ? installSelectedIcon() : installDeselectedIcon()));
}

InstallCustomSetupDialog::InstallCustomSetupDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Custom Setup"),
        QStringLiteral("Select the program features that you want to install"), 0)
    , list(new QTreeWidget(this))
    , descriptionText(new QLabel(this))
{
    pageLayout->addWidget(new QLabel(
        QStringLiteral("Click on an icon in the list below to change how a feature is installed."),
        this));
    pageLayout->addSpacing(10);
    list->setColumnCount(2);
    list->setHeaderLabels({ QStringLiteral("Icon"), QStringLiteral("Name") });
    list->setIconSize(installSelectedIcon().size());
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    list->setRootIsDecorated(true);
    list->header()->hide();
    // An item view gets its mouse events through the viewport, so a filter on the list itself
    // would miss the clicks.
    list->viewport()->installEventFilter(this);
    pageLayout->addWidget(list);
    descriptionText->setObjectName(QStringLiteral("description"));
    descriptionText->setTextFormat(Qt::RichText);
    descriptionText->setWordWrap(true);
    pageLayout->addWidget(descriptionText);
    connect(list, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* node) { onSelection(node); });
    // Puts the bare headings into the label until a node becomes current.
    onSelection(nullptr);
    // With self false the root gets no node of its own, and the null context makes the nodes below
    // it top-level ones. Without a configuration the list stays empty.
    if (InstallConfigurationItem* root = application->configuration())
        root->buildTree(this, nullptr, false);
    // Expands only nodes that already exist, so it has to follow buildTree().
    list->expandAll();
}

QTreeWidgetItem* InstallCustomSetupDialog::build(
    QTreeWidgetItem* parent, InstallConfigurationItem* item)
{
    // Appended, so that the nodes keep the order of the component tree.
    if (parent)
        return new CustomItem(parent, item);
    return new CustomItem(list, item);
}

void InstallCustomSetupDialog::onSelection(QTreeWidgetItem* node)
{
    QString text = QStringLiteral("<b>Description:</b> ");
    // The cast gives null for a null node too; the three headings then stand without any text
    // after them.
    auto* custom = dynamic_cast<CustomItem*>(node);
    InstallConfigurationItem* item = custom ? custom->component() : nullptr;
    if (item && !item->description().isEmpty())
        text += item->description() + QLatin1Char('.');
    text += QStringLiteral("<p><b>Installation Level:</b> ");
    if (item) {
        static const char* const levels[] = {
            "Required for minimal installation.",
            "Required for typical installation.",
            "Required for full installation.",
            "Optional installation.",
        };
        // The level indexes the array, so one outside 0 to 3 adds no text; level 1, for example,
        // gives "Required for typical installation."
        if (item->level() >= 0 && item->level() <= 3)
            text += QString::fromLatin1(levels[item->level()]);
    }
    text += QStringLiteral("<p><b>Status:</b> ");
    if (item) {
        switch (item->installed()) {
        case InstallConfigurationItem::notInstalled:
            text += QStringLiteral("Not currently installed.");
            break;
        case InstallConfigurationItem::partiallyInstalled:
            text += QStringLiteral("Only partially installed.");
            break;
        case InstallConfigurationItem::fullyInstalled:
            text += QStringLiteral("Currently installed.");
            break;
        }
    }
    descriptionText->setText(text);
}

bool InstallCustomSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the viewport, which is what itemAt() and columnAt()
        // expect; only the menu needs it in global coordinates.
        const QPoint at = mouse->position().toPoint();
        if (QTreeWidgetItem* node = list->itemAt(at))
            mouseButtonClicked(int(mouse->button()), node, list->viewport()->mapToGlobal(at),
                list->columnAt(at.x()));
    }
    // The release is passed on even after a menu was opened, so the tree still does its own
    // handling.
    return InstallWizardDialog::eventFilter(watched, event);
}

void InstallCustomSetupDialog::mouseButtonClicked(
    int button, QTreeWidgetItem* node, const QPoint& position, int column)
{
    if (!node || column != 0 || button != Qt::LeftButton)
        return;
    menu = new QMenu(this);
    const struct {
        int id;
        const QPixmap& icon;
        const char* text;
    } entries[] = {
        { InstallFeature, installMenuIcon(InstallFeature),
            "This feature will be installed on the local hard drive." },
        { InstallWithSubfeatures, installMenuIcon(InstallWithSubfeatures),
            "This feature, and all subfeatures, will be installed on the local hard drive." },
        { NotAvailable, installMenuIcon(NotAvailable), "This feature will not be available." },
    };
    for (const auto& entry : entries) {
        if (entry.id == NotAvailable)
            menu->addSeparator();
        QAction* action = menu->addAction(QIcon(entry.icon), QString::fromLatin1(entry.text));
        // The id travels with the action, and the triggered handler reads it back for
        // popupSelected().
        action->setData(entry.id);
    }
    connect(menu, &QMenu::triggered, this,
        [this](QAction* action) { popupSelected(action->data().toInt()); });
    // Each click makes a menu of its own; it goes once it has closed.
    QMenu* shown = menu;
    // A later click may already have put its own menu in the member, so it is cleared only if it
    // still names this one. deleteLater() keeps the menu alive while it is still emitting its
    // signals.
    connect(shown, &QMenu::aboutToHide, this, [this, shown] {
        if (menu == shown)
            menu = nullptr;
        shown->deleteLater();
    });
    // popup() returns at once, so the choice arrives later through the triggered signal.
    shown->popup(position);
}

void InstallCustomSetupDialog::popupSelected(int id)
{
    // Works on the current node, not on one passed along from the click.
    auto* node = dynamic_cast<CustomItem*>(list->currentItem());
    if (node) {
        InstallConfigurationItem* item = node->component();
        // Sets the item and its ancestors one by one, without their other children. The loop stops
        // before the item that has no parent: for an item two levels below the root, it sets the
        // item and its parent but not the root.
        const auto chooseWithAncestors = [item] {
            for (InstallConfigurationItem* up = item; up && up->parentItem(); up = up->parentItem())
                up->setInstall(true, false);
        };
        switch (id) {
        case InstallFeature:
            chooseWithAncestors();
            break;
        case InstallWithSubfeatures:
            // The recursive call covers the item and what lies below it; the ancestors still need
            // the walk upwards.
            item->setInstall(true, true);
            chooseWithAncestors();
            break;
        case NotAvailable:
            // Only a level 0 component asks first. The answer has to be Yes: any other result
            // leaves the component as it was.
            if (item->level() == 0
                && messageBox(QStringLiteral("Remove ") + item->displayName() + QLatin1Char('?'),
                       QStringLiteral("The ") + item->displayName()
                           + QStringLiteral(" component is required for the minimal "
                                            "installation.<p>Are you sure you want to remove it?"),
                       InstallButtonYes | InstallButtonNo, InstallButtonNo)
                    != InstallButtonYes)
                break;
            item->setInstall(false, false);
            break;
        default:
            break;
        }
    }
    // Redraws every node, since one choice can touch components above and below the current one.
    update(nullptr);
}

void InstallCustomSetupDialog::update(CustomItem* node)
{
    const int count = node ? node->childCount() : list->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        auto* child = dynamic_cast<CustomItem*>(node ? node->child(i) : list->topLevelItem(i));
        // A null child must not reach the recursive call, where null means the whole tree and the
        // walk would start again from the top.
        if (!child)
            continue;
        child->update();
        update(child);
    }
}
