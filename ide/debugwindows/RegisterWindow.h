#pragma once

#include "ide/debugwindows/DisplayWindow.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/services/SessionObject.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

class MemoryMapElement;
class ProjectElement;
class QAction;
class QDomElement;
class QToolButton;
class QTreeWidgetItem;
class RegisterWindow;
class VindlePopupMenu;

// The list of a register window: the visible groups of the selected frame under their
// titles.
class RegisterVariableView : public VariableView {
    Q_OBJECT

public:
    explicit RegisterVariableView(RegisterWindow* window);
    void update(FrameContext* frame) override;

    RegisterWindow* registerWindow;
};

// The registers of the selected frame, filed by group: the processor's own groups, the
// groups of the installation's register file and those of the active project's memory
// map. Which groups show and are open, and each register's radix, stay in the session.
class RegisterWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(QStringList visibleGroups READ visibleGroupList WRITE setVisibleGroups)
    Q_PROPERTY(QStringList openGroups READ openGroupList WRITE setOpenGroups)
    Q_PROPERTY(QStringList binaryDisplays READ binaryDisplayList WRITE setBinaryDisplays)
    Q_PROPERTY(QStringList decimalDisplays READ decimalDisplayList WRITE setDecimalDisplays)
    Q_PROPERTY(QStringList unsignedDisplays READ unsignedDisplayList WRITE setUnsignedDisplays)
    Q_PROPERTY(QStringList octalDisplays READ octalDisplayList WRITE setOctalDisplays)
    Q_PROPERTY(QStringList asciiDisplays READ asciiDisplayList WRITE setAsciiDisplays)

public:
    using Register = QPair<QString, QString>;

    explicit RegisterWindow(QWidget* parent);

    QStringList visibleGroupList() const { return visibleGroups; }
    void setVisibleGroups(const QStringList& list);
    QStringList openGroupList() const { return openGroups; }
    void setOpenGroups(const QStringList& list) { openGroups = list; }
    QStringList binaryDisplayList() const { return binaryDisplays; }
    void setBinaryDisplays(const QStringList& list) { binaryDisplays = list; }
    QStringList decimalDisplayList() const { return decimalDisplays; }
    void setDecimalDisplays(const QStringList& list) { decimalDisplays = list; }
    QStringList unsignedDisplayList() const { return unsignedDisplays; }
    void setUnsignedDisplays(const QStringList& list) { unsignedDisplays = list; }
    QStringList octalDisplayList() const { return octalDisplays; }
    void setOctalDisplays(const QStringList& list) { octalDisplays = list; }
    QStringList asciiDisplayList() const { return asciiDisplays; }
    void setAsciiDisplays(const QStringList& list) { asciiDisplays = list; }

    RegisterVariableView* registerView() const { return view; }
    QToolButton* groupsCommand() const { return groupsButton; }
    VindlePopupMenu* groupsPopup() const { return groupsMenu; }
    // The texts of the drop-down's entries, by identifier from 1.
    QStringList groupEntries() const;
    QAction* groupEntry(int id) const { return menuEntries.value(id); }
    bool isInitialised() const { return initialised; }
    const QStringList& processorGroups() const { return cpuGroups; }
    QList<Register> groupRegisters(const QString& name) const { return groups.value(name); }
    // The radix commands of the tool bar, in its order, then the two sort orders.
    QList<QAction*> displayCommands() const { return displayActions; }

    void updateDisplay() override;
    void reset() override;
    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

    // The project whose memory map gives groups: the explorer's active project, else the
    // main window's.
    static ProjectElement* activeProject();

public slots:
    void activated(int id);
    void popUpRegisterGroupsMenu();
    void expanded(QTreeWidgetItem* item);
    void collapsed(QTreeWidgetItem* item);

private:
    friend class RegisterVariableView;

    void addMenuEntry(const QString& name);
    void readMemoryMap(MemoryMapElement* element, QStringList& newGroups);
    void rebuildOpenGroups();
    // The open groups and the radices into the properties, from the view.
    void keepDisplayState();
    QTreeWidgetItem* titleRow(const QString& name) const;

    QMap<QString, QList<Register>> groups;
    QStringList cpuGroups;
    QString currentGroup;
    RegisterVariableView* view = nullptr;
    QToolButton* groupsButton = nullptr;
    bool initialised = false;
    QStringList visibleGroups;
    QStringList openGroups;
    QStringList binaryDisplays;
    QStringList decimalDisplays;
    QStringList unsignedDisplays;
    QStringList octalDisplays;
    QStringList asciiDisplays;
    VindlePopupMenu* groupsMenu = nullptr;
    int nextMenuId = 1;
    QMap<int, QAction*> menuEntries;
    QList<QAction*> displayActions;
    bool viewUpdating = false;
};

// Lets start-up make the four register windows ("Register1Window" to "Register4Window").
void registerRegisterWindows();
