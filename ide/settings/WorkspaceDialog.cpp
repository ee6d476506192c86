#include "ide/settings/WorkspaceDialog.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceDialog::WorkspaceDialog(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("workspace-dialog"));
    setModal(true);
    setFixedSize(630, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    layout->addSpacing(4);

    tree_ = new VindleListView(this);
    tree_->setColumnCount(1);
    tree_->setHeaderLabels({ QString() });
    tree_->header()->hide();
    tree_->setRootIsDecorated(true);
    tree_->header()->setStretchLastSection(true);
    tree_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(tree_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("workspace-dialog-ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &WorkspaceDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    fillTree();
}

void WorkspaceDialog::fillTree()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const int current = vindleHost() ? vindleHost()->currentWorkspace() : 1;
    struct Workspace {
        int number;
        const char* shownAs;
    };
    const Workspace workspaces[] = { { 1, "Normal" }, { 2, "Debug" }, { 4, "Full Screen" } };
    for (const Workspace& workspace : workspaces) {
        auto* item = new QTreeWidgetItem(tree_, { tr(workspace.shownAs) });
        item->setExpanded(true);
        auto* docks = new QTreeWidgetItem(item, { tr("Docking Windows") });
        auto* toolBars = new QTreeWidgetItem(item, { tr("Toolbars") });
        const bool isCurrent = workspace.number == current;
        docks->setExpanded(isCurrent);
        toolBars->setExpanded(isCurrent);
        if (isCurrent) {
            tree_->setCurrentItem(item);
            item->setSelected(true);
        }
        if (!settings)
            continue;
        const EnvironmentSettings::DockMap& map = settings->dockVisibilities(workspace.number);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QObject* window = it.key();
            PropertyValue* visibility = it.value();
            if (!window || !visibility)
                continue;
            const QString caption = window->property("windowTitle").toString();
            QTreeWidgetItem* under = window->inherits("VindleToolBar") ? toolBars : docks;
            acceptors.append(new BooleanCheckListItemPropertyAcceptor(under, caption, visibility));
        }
    }
    // The list view's own order: every level by its text, so Debug, Full Screen, Normal.
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(0, Qt::AscendingOrder);
}

void WorkspaceDialog::accept()
{
    for (PropertyAcceptorInterface* acceptor : acceptors)
        acceptor->accept();
    QDialog::accept();
}
