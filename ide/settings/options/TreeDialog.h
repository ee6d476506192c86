#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TreeDialogListView;

// A dialog with a tree of '/'-separated page paths on the left and the page of the current
// path on the right. A path without a page of its own is a folder: choosing it shows its
// first child's page.
class TreeDialog : public QDialog {
    Q_OBJECT

public:
    TreeDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags = {});
    ~TreeDialog() override;

    // Makes the tree rows of the path; a page (a child of stack()) is shown for its row.
    void addPage(const QString& path, QWidget* page);
    void setCurrentPath(const QString& path);
    // At least 600 x 430, larger where the tree's rows or the built pages need it.
    void fitToContents();

    TreeDialogListView* tree;
    QStackedWidget* stack;
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    void currentChanged(QTreeWidgetItem* item);

protected:
    // Called once for each page, right after it built itself on its first display.
    virtual void pageInitialized(QWidget* page) { (void)page; }
    void showEvent(QShowEvent* event) override;

    QVBoxLayout* mainLayout;
    QHBoxLayout* pageRow;
    QHBoxLayout* buttonRow;
    // The pages are the stack's children; the map only finds them.
    QMap<QTreeWidgetItem*, QWidget*> pages;
};
