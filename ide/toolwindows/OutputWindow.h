#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QToolBar;
class QToolButton;

// The docked "Output" window: named panes (the build log, the target log, find results,
// debug messages) in one stack, chosen with a combo box. When the visible pane is a build
// log, the view buttons switch its presentation and the locate slots step through it.
class OutputWindow : public QWidget {
    Q_OBJECT

public:
    explicit OutputWindow(QWidget* parent = nullptr);

    // Panes are never removed; a name given twice gives two panes of that name.
    void addPane(const QString& name, QWidget* widget);
    // Invokable: the main window's log menu reaches them by name.
    Q_INVOKABLE void showPane(const QString& name);
    Q_INVOKABLE bool isPaneShown(const QString& name) const;
    // The names as added, ampersands kept, in the order of adding.
    Q_INVOKABLE QStringList paneNames() const;

    static QString stripAccelerators(QString name);

    QComboBox* paneSelector() const { return selector; }
    QToolButton* treeViewButton() const { return treeButton; }
    QToolButton* flatViewButton() const { return flatButton; }
    QWidget* visiblePane() const;

public slots:
    void locateNext();
    void locateFirstError();
    void locatePrevious();
    void showHierarchical();
    void showFlat();
    void raiseWidget(int index);

private:
    QStackedWidget* stack = nullptr;
    QComboBox* selector = nullptr;
    QToolBar* toolBar = nullptr;
    QToolButton* treeButton = nullptr;
    QToolButton* flatButton = nullptr;
    QList<QPair<QString, QWidget*>> panes;
};
