/*
 * Shows the clock choices as a tree of check boxes and turns the ticks back into two bit words and
 * three flags. Filling the tree reads the stored values and asks the target for its level, which
 * decides the groups offered. Ticks live only in the tree until accept collects them, whereas
 * reset changes the stored values at once and rebuilds the tree.
 */
#include "target/widgets/ClockControlEditor.h"

#include "target/jtag/MSP430JTAGMonitorInterface.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidgetItem* group(QTreeWidget* list, const QString& text)
{
    auto* item = new QTreeWidgetItem(list, QStringList { text });
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* check(QTreeWidgetItem* parent, const QString& text, bool on)
{
    auto* item = new QTreeWidgetItem(parent, QStringList { text });
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    return item;
}

// A null item counts as off, so accept can ask for every row without knowing which ones the level
// offered.
bool isOn(const QTreeWidgetItem* item)
{
    return item && item->checkState(0) == Qt::Checked;
}

} // namespace

ClockControlEditor::ClockControlEditor(MSP430JTAGMonitorInterface* target_, uint32_t general,
    uint32_t module, bool basicTimer, bool timerA, bool timerB)
    : QDialog(nullptr)
    , generalWord(general)
    , moduleWord(module)
    , software { basicTimer, timerA, timerB }
    , target(target_)
{
    setObjectName(QStringLiteral("ClockControlEditor"));
    setWindowTitle(QStringLiteral("Clock Control"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    list = new QTreeWidget(this);
    list->setColumnCount(1);
    list->header()->hide();
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* resetButton = new QPushButton(QStringLiteral("Reset"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(resetButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ClockControlEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &ClockControlEditor::reject);
    connect(resetButton, &QPushButton::clicked, this, &ClockControlEditor::reset);
    fill();
}

ClockControlEditor::~ClockControlEditor() = default;

void ClockControlEditor::fill()
{
    list->clear();
    // Clearing the list deleted the old items, so the pointers to them must go too. Those not set
    // again below stay null and read as off.
    aclk = smclk = mclk = taclk = nullptr;
    moduleItems.clear();
    hasModuleItems = false;
    // No target counts as level 0, which leaves only the software group.
    const int level = target ? target->clockControlLevel() : 0;
    if (level == 1 || level == 2) {
        QTreeWidgetItem* g = group(list, QStringLiteral("General Clock Control"));
        aclk = check(g, QStringLiteral("ACLK"), generalWord & 0x02);
        smclk = check(g, QStringLiteral("SMCLK"), generalWord & 0x04);
        mclk = check(g, QStringLiteral("MCLK"), generalWord & 0x08);
        if (level == 1)
            taclk = check(g, QStringLiteral("TACLK"), generalWord & 0x20);
        g->setExpanded(true);
    }
    if (level == 2) {
        QTreeWidgetItem* m = group(list, QStringLiteral("Module Clock Control"));
        const int count = target->clockModuleCount();
        hasModuleItems = true;
        // The index is the module's number and its bit in the word. Modules without a name keep a
        // null entry, so that later ones do not shift to a wrong bit.
        moduleItems.assign(size_t(std::max(0, count)), nullptr);
        for (int i = 0; i < count; ++i) {
            const QString name = target->clockModuleName(i);
            // Bits are tested only below 32, since a wider shift of a 32-bit word is undefined;
            // later modules start unticked. A word of 0x0011 ticks modules 0 and 4.
            if (!name.isEmpty())
                moduleItems[size_t(i)] = check(m, name, i < 32 && (moduleWord >> i & 1));
        }
        m->setExpanded(true);
    }
    QTreeWidgetItem* s = group(list, QStringLiteral("Software Clock Control"));
    softwareItems[0] = check(s, QStringLiteral("Basic Timer"), software[0]);
    softwareItems[1] = check(s, QStringLiteral("Timer A"), software[1]);
    softwareItems[2] = check(s, QStringLiteral("Timer B"), software[2]);
    s->setExpanded(true);
}

void ClockControlEditor::accept()
{
    // Built from nothing, so a bit without a row is cleared: 0x2E accepted unchanged at level 2,
    // which has no TACLK row, becomes 0x0E.
    generalWord = (isOn(aclk) ? 0x02 : 0) | (isOn(smclk) ? 0x04 : 0) | (isOn(mclk) ? 0x08 : 0)
        | (isOn(taclk) ? 0x20 : 0);
    // Without a module group the word stays as the caller gave it. With one it is rebuilt from the
    // ticks, and the bits of nameless modules drop out.
    if (hasModuleItems) {
        uint32_t word = 0;
        for (size_t i = 0; i < moduleItems.size() && i < 32; ++i)
            if (isOn(moduleItems[i]))
                word |= 1u << i;
        moduleWord = word;
    }
    for (int i = 0; i < 3; ++i)
        software[i] = isOn(softwareItems[i]);
    QDialog::accept();
}

// Leaves the dialog open. The general word 0x2E is 0x20 + 0x08 + 0x04 + 0x02, every general row
// ticked; the tree must be filled again because it does not follow the stored values by itself.
void ClockControlEditor::reset()
{
    generalWord = 0x2E;
    moduleWord = 0x60D7;
    software[0] = software[1] = software[2] = false;
    fill();
}
