#pragma once

#include "core/XmlPP.h"

#include <QDomElement>
#include <QDomNode>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class VindlePopupMenu;

// What the builder needs of the main window to apply a window layout: dock a tool window
// into one of the seven dock sites (0 TopLeft, 1 MiddleLeft, 2 BottomLeft, 3 Bottom,
// 4 TopRight, 5 MiddleRight, 6 BottomRight) at an index (-1 for the end), and record the
// site as the window's own in the environment settings.
class WindowDockHost {
public:
    virtual ~WindowDockHost() = default;
    virtual void dock(QWidget* window, int position, int index) = 0;
};

// Builds the IDE's menu bar, menus, tool bars, drop-down buttons and window layouts from
// the UI definition file. The file names commands, menus and windows only by the names
// they are registered under (registerGuiObject). Problems in the file are never shown to
// the user: each goes to the warning output and the element concerned is skipped.
class GUIBuilder : public QObject {
    Q_OBJECT

public:
    GUIBuilder();
    ~GUIBuilder() override;

    // The program's one builder, set by the start-up code.
    static GUIBuilder* instance();
    static void setInstance(GUIBuilder* builder);

    // Reads and preprocesses the file, then builds the window-layouts menu. False when the
    // file cannot be opened or is not well-formed.
    bool load(const QString& fileName);
    // Why the last load failed, as "file:line:column: reason" for a file that does not
    // parse and "file: reason" for one that cannot be read; empty after a success.
    QString loadError() const { return loadError_; }

    // The non-empty names of the tool bar definitions, in document order.
    QStringList toolbarNames() const;
    // The non-empty name attributes of every element with the tag, in document order.
    QStringList elementNames(const QString& tag) const;
    // The first element, depth first from start in document order, whose tag begins with
    // "define" and whose name is exactly the name; a null element when there is none.
    QDomElement findDefinition(const QDomNode& start, const QString& name) const;

    // Fills the widget from the named definition: its caption, a tool bar's workspaces and
    // its content. An unknown name leaves the widget as it is.
    void populate(QWidget* widget, const QString& name);
    // Adds the content element node and each following sibling to the parent.
    void iterateAndPopulate(QWidget* parent, const QDomNode& node);

    // Docks the windows that the window elements from node on name.
    void applyLayout(const QDomNode& node, bool useShow);
    // The registered menu of all layouts, built by load.
    VindlePopupMenu* windowLayoutsMenu() const { return layoutsMenu.get(); }
    void setDockHost(WindowDockHost* host) { dockHost = host; }

    QDomDocument document() const { return pp.document(); }

public slots:
    void layoutWindows(const QString& name);
    // useShow has no effect.
    void layoutWindows(const QString& name, bool useShow);
    // The layouts are numbered in document order from 0; other numbers do nothing.
    void layoutWindows(int number);
    // Runs the script text of a script menu entry through the program's script system,
    // serving events while it runs; the script system reports the outcome.
    void runScriptLiteral(int index);

protected:
    virtual void buildWindowLayoutsMenu();

private:
    QString loadError_;
    void addMenu(QWidget* parent, const QDomElement& element);
    void addAction(QWidget* parent, const QDomElement& element);
    void addTearOff(QWidget* parent);
    void addDropdown(QWidget* parent, const QDomElement& element);
    void addWidget(QWidget* parent, const QDomElement& element);
    void addSeparator(QWidget* parent);
    void addItem(QWidget* parent, const QDomElement& element);

    // The script texts of the menu entries of every builder, in the order the entries were
    // made. An entry keeps the index of its text, so the list never shrinks.
    static QStringList scriptLiterals;

    XmlPP pp;
    std::unique_ptr<VindlePopupMenu> layoutsMenu;
    WindowDockHost* dockHost = nullptr;
    // The definitions being filled, outermost first: a menu that names one of them again
    // would fill itself for ever.
    QStringList filling;
    // Menus within menus, however they came about; bounds the recursion on a file whose
    // menus nest without end.
    int nesting = 0;
};
