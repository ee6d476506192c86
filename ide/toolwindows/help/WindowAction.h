#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>

// The command object that brings one tool window forward. The user's command (say the
// command table's ShowOutputWindow) is separate; its activated() is connected to focus().
// Each request goes to the main window through the widget kit's host.
class WindowAction : public QAction {
    Q_OBJECT
public:
    WindowAction(QObject* parent, QWidget* window, const char* name = nullptr);

    QWidget* window() const { return toolWindow; }

public slots:
    void show();
    void focus();
    void slide();

private:
    QPointer<QWidget> toolWindow;
};
