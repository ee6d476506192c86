#pragma once

#include "installer/InstallConfigurationItem.h"
#include "installer/InstallWizardDialog.h"

#include <QObject>
#include <QPoint>
#include <QTreeWidgetItem>

class QLabel;
class QMenu;
class QTreeWidget;

// One node of the custom setup tree: an icon that shows whether its component will be
// installed, and the component's name.
class CustomItem : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    CustomItem(QTreeWidget* list, InstallConfigurationItem* item);
    CustomItem(QTreeWidgetItem* parent, InstallConfigurationItem* item);

    InstallConfigurationItem* component() const { return item; }

public slots:
    void update();

private:
    void follow();

    InstallConfigurationItem* item;
};

// The tree of the components shown on this computer, each chosen or left out through a
// menu on its icon. The tree is built once; its icons follow the components.
class InstallCustomSetupDialog : public InstallWizardDialog,
                                 public InstallConfigurationItemBuilder {
    Q_OBJECT
public:
    explicit InstallCustomSetupDialog(InstallApplication* application);

    QTreeWidgetItem* build(QTreeWidgetItem* parent, InstallConfigurationItem* item) override;

    QTreeWidget* listView() const { return list; }
    QLabel* descriptionLabel() const { return descriptionText; }
    // The menu of the last click in the icon column, while it is open.
    QMenu* popupMenu() const { return menu; }

    // Menu entries.
    enum { InstallFeature = 0, InstallWithSubfeatures = 1, NotAvailable = 2 };

public slots:
    void onSelection(QTreeWidgetItem* node);
    void mouseButtonClicked(int button, QTreeWidgetItem* node, const QPoint& position, int column);
    void popupSelected(int id);
    // Refreshes the nodes below the node, every node without one.
    void update(CustomItem* node = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* list;
    QLabel* descriptionText;
    QMenu* menu = nullptr;
};
