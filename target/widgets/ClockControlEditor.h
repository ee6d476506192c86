#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class MSP430JTAGMonitorInterface;
class QTreeWidget;
class QTreeWidgetItem;

// Chooses which clocks keep running while the debugger holds the CPU: the emulation
// module's general and module clock control and the timers' software clock control.
// The caller reads the five values after exec answered accepted.
class ClockControlEditor : public QDialog {
    Q_OBJECT

public:
    ClockControlEditor(MSP430JTAGMonitorInterface* target, uint32_t general, uint32_t module,
        bool basicTimer, bool timerA, bool timerB);
    ~ClockControlEditor() override;

    uint32_t general() const { return generalWord; }
    uint32_t module() const { return moduleWord; }
    bool basicTimer() const { return software[0]; }
    bool timerA() const { return software[1]; }
    bool timerB() const { return software[2]; }
    QTreeWidget* listView() const { return list; }

public slots:
    void accept() override;
    void reset();

private:
    void fill();

    uint32_t generalWord;
    uint32_t moduleWord;
    bool software[3];
    QTreeWidget* list;
    QTreeWidgetItem* aclk = nullptr;
    QTreeWidgetItem* smclk = nullptr;
    QTreeWidgetItem* mclk = nullptr;
    QTreeWidgetItem* taclk = nullptr;
    // One entry per clock-control module, null where the module has no name; absent
    // (empty and not made) until a level-2 target filled it.
    std::vector<QTreeWidgetItem*> moduleItems;
    bool hasModuleItems = false;
    QTreeWidgetItem* softwareItems[3] = {};
    MSP430JTAGMonitorInterface* target;
};
