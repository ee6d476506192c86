#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;

// The base of the debugger's windows that show target state. It keeps a window current
// without redrawing it while hidden, follows the start and stop of debugging and the main
// window's invalidations, and gives every such window the same right-button menu.
class DisplayWindow : public QWidget {
    Q_OBJECT

public:
    DisplayWindow(QWidget* parent, const char* name);

    bool isUpToDate() const { return upToDate; }

    // Rebuilds the contents from the debugger and the target.
    virtual void updateDisplay() = 0;
    virtual bool canSaveText() { return false; }
    virtual QStringList textLines() { return {}; }
    // Puts a subclass's own entries at the top of the right-button menu.
    virtual void addMenuItems(QMenu* menu) { (void)menu; }
    // The right-button menu as it is built for an event, for the event handler and tests.
    void buildContextMenu(QMenu* menu);

public slots:
    void invalidate();
    virtual void start() { }
    virtual void reset() { }
    virtual void show();
    void refresh();
    void saveToFile();
    void exportToVindle();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab groups and dock sites show their pages through QWidget, past the show() slot:
    // the catch-up of a stale window happens here, whoever shows it.
    void showEvent(QShowEvent* event) override;

private:
    void catchUp();

    bool upToDate = true;
};
