#include "ide/settings/options/TreeDialog.h"

#include "ide/widgets/OptionsWidget.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

void expandAncestors(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
        up->setExpanded(true);
}

} // namespace

TreeDialog::TreeDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    resize(600, 430);
    // The pages are laid out for this one size; fitToContents grows it where this font's
    // texts need more room.
    setFixedSize(600, 430);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);

    mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(6);
    mainLayout->setContentsMargins(7, 7, 7, 7);
    pageRow = new QHBoxLayout;
    pageRow->setSpacing(15);
    pageRow->setContentsMargins(0, 0, 0, 0);

    tree = new TreeDialogListView(this);
    tree->setHeaderLabels({ tr("Options") });
    tree->header()->hide();
    tree->setFixedWidth(160);
    tree->header()->setStretchLastSection(true);
    // A click on a row leaves the keys with the tree, to go on from page to page: with the
    // keys left in the page, the arrow keys would change a setting the user never looked
    // at. Tab still goes from control to control of the page alone.
    tree->setFocusPolicy(Qt::ClickFocus);
    tree->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tree->setLineWidth(1);
    tree->setSorting(-1);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The tree's background a shade darker than the pages'.
    QPalette shaded = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colorGroup = static_cast<QPalette::ColorGroup>(group);
        const QColor base = shaded.color(colorGroup, QPalette::Base);
        shaded.setColor(colorGroup, QPalette::Base,
            QColor(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256));
    }
    setPalette(shaded);
    pageRow->addWidget(tree, 0);

    stack = new QStackedWidget(this);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pageRow->addWidget(stack);
    mainLayout->addLayout(pageRow);

    buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(6);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    buttonRow->addWidget(okButton);
    cancelButton = new QPushButton(tr("Cancel"), this);
    buttonRow->addWidget(cancelButton);
    mainLayout->addLayout(buttonRow);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The page follows the tree once the tree has finished its own handling of the click or
    // key: closing branches and moving on from a folder while a mouse press is still being
    // handled leaves the press selecting whatever then lies under the pointer.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { currentChanged(tree->currentItem()); }, Qt::QueuedConnection);
    });
}

TreeDialog::~TreeDialog() = default;

void TreeDialog::fitToContents()
{
    // The tree shows its rows' texts whole, the dialog every control its page has built;
    // the dialog only grows, so that it does not jump between pages.
    tree->setFixedWidth(std::max(160, tree->widthForRows()));
    mainLayout->invalidate();
    QSize needed = mainLayout->totalMinimumSize().expandedTo(size());
    // Texts that wrap need their lines' height at that width.
    if (mainLayout->hasHeightForWidth())
        needed.setHeight(
            std::max(needed.height(), mainLayout->totalHeightForWidth(needed.width())));
    if (needed != size())
        setFixedSize(needed);
}

void TreeDialog::showEvent(QShowEvent* event)
{
    fitToContents();
    QDialog::showEvent(event);
}

void TreeDialog::addPage(const QString& path, QWidget* page)
{
    QTreeWidgetItem* leaf = tree->addPath(path);
    if (leaf && page)
        pages.insert(leaf, page);
}

void TreeDialog::setCurrentPath(const QString& path)
{
    tree->setCurrentPath(path);
    currentChanged(tree->currentItem());
}

void TreeDialog::currentChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QWidget* page = pages.value(item);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setExpanded(false);
    if (!page) {
        if (QTreeWidgetItem* first = item->child(0)) {
            expandAncestors(first);
            tree->scrollToItem(first);
            first->setSelected(true);
            tree->setCurrentItem(first);
            currentChanged(first);
        }
    } else {
        auto* initializer = dynamic_cast<WidgetInitializer*>(page);
        const bool fresh = initializer && !initializer->initialized;
        initializeWidget(page);
        if (fresh)
            pageInitialized(page);
        stack->setCurrentWidget(page);
        if (fresh)
            fitToContents();
    }
    // Only the branch that leads to the current page stays open.
    QTreeWidgetItem* shown = item->child(0) ? item->child(0) : item;
    expandAncestors(shown);
    tree->scrollToItem(shown);
}
