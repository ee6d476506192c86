#pragma once

#include <QObject>
#include <QString>

#include <array>

class DeferredVindleAction;
class EnvironmentPropertyValue;
class PropertyAction;
class QActionGroup;
class QPixmap;
class VindleAction;

// The IDE's command table: every command, made once in a fixed order with the main window
// as its parent, each kept in a field of its own. The main window and the other windows
// enable, check and retitle the commands through these fields; the UI definition places
// them by name. The table carries out nothing itself.
class Actions : public QObject {
    Q_OBJECT

public:
    // Makes every command. The environment settings must exist: some commands mirror them.
    explicit Actions(QObject* window);
    ~Actions() override;

    // The program's one table, set by the main window.
    static Actions* instance();
    static void setInstance(Actions* actions);

    // Fires the first command among the main window's children with exactly this name, if
    // it is enabled: activated() once, which leaves a toggle's state alone. Commands in an
    // exclusive group and nameless ones are not found.
    void fireByName(const QString& name);

    // One row of the table: keys in the former encoding (Qt3Keys.h).
    struct Row {
        const char* name = nullptr;
        const char* menuText = "";
        // Null: the menu text without its "&"s, "%1", tab part and closing "...".
        const char* text = nullptr;
        std::array<int, 4> keys {};
        int alternateKey = 0;
        // One of the image accessors; none gives the command an empty icon.
        const QPixmap* (*icon)() = nullptr;
        // Made with the form that takes no icon at all.
        bool noIconForm = false;
        const char* statusTip = nullptr;
        const char* whatsThis = nullptr;
        bool toggle = false;
    };

    // The short text of a command whose row gives none.
    static QString reducedText(const QString& menuText);

    // Tree, file and workspace commands.
    VindleAction* viewExpand = nullptr;
    VindleAction* fileSave = nullptr;
    VindleAction* toolFindInFiles = nullptr;
    PropertyAction* callStackShowParameterNames = nullptr;

    // Edit commands.
    VindleAction* editCut = nullptr;

    // The deferred build commands stand here, consecutive and in build-number order: the
    // main window walks them as one array.
    DeferredVindleAction* buildBuildSolution = nullptr;

    // Debug commands; the display modes are one exclusive group.
    VindleAction* debugSourceMode = nullptr;
    VindleAction* debugInterleavedMode = nullptr;
    VindleAction* debugAssemblyMode = nullptr;
    VindleAction* debugGo = nullptr;

private:
    VindleAction* command(const Row& row);
    DeferredVindleAction* deferred(const Row& row);
    // whatsThisHead ends in "</b><p>"; the setting's description follows it. A null tool
    // tip gives the description.
    PropertyAction* bound(EnvironmentPropertyValue* setting, const Row& row,
        const char* whatsThisHead, const char* toolTip);
    // The members() that follow, up to the next group, go into a new exclusive group.
    void beginGroup();
    VindleAction* member(Row row);
    VindleAction* make(const Row& row, QObject* parent);
    void describe(QObject* command, const Row& row);

    QObject* window;
    QActionGroup* group = nullptr;
};
