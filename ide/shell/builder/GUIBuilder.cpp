/*
 * Turns the definitions of an XML file into live menus, tool bars and drop-down buttons. A load
 * has to succeed first; populate then finds a definition by name, sets the caption and hands the
 * children to iterateAndPopulate, which picks an add method by tag. Menus and drop-downs lead back
 * into populate, so definitions can use one another, and the shared filling list and nesting count
 * keep that recursion finite. Commands and ready-made widgets are fetched from the registry by
 * name and must be registered before the fill that uses them. Script entries hold only an index
 * into a shared list of texts, which runScriptLiteral reads when they are triggered.
 */
#include "ide/shell/builder/GUIBuilder.h"

#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleToolBar.h"
#include "script/ScriptSystem.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// Not owned: setInstance neither deletes the builder it replaces nor takes charge of the new one.
GUIBuilder* theBuilder = nullptr;

// Far deeper than any menu a person would use, and shallow enough for the stack.
constexpr int maxNesting = 256;

void warn(const QString& text)
{
    // The prefix is the same for every caller, so it does not tell which add method raised the
    // warning.
    qWarning("GUIBuilder::iterateAndPopulate(): %s", qUtf8Printable(text));
}

// A widget's caption is its window title. A menu's title will not do: it is the text of
// the entry that last showed the menu, and one menu may show under several texts.
QString captionOf(const QWidget* widget)
{
    return widget->windowTitle();
}

void setCaption(QWidget* widget, const QString& caption)
{
    // The window title is what captionOf reads back later, so it is set for every widget; a menu
    // gets its title as well.
    widget->setWindowTitle(caption);
    if (auto* menu = qobject_cast<QMenu*>(widget))
        menu->setTitle(caption);
}

// The kit's commands know how to show themselves in each container; any other command is
// a plain entry or tool button.
void placeAction(QAction* action, QWidget* widget)
{
    if (auto* command = qobject_cast<VindleAction*>(action)) {
        command->addTo(widget);
        return;
    }
    if (auto* dropdown = qobject_cast<DropdownAction*>(action)) {
        dropdown->addTo(widget);
        return;
    }
    // A plain command aimed at any other container, such as a menu bar, is left out without a
    // warning.
    if (qobject_cast<QMenu*>(widget) || qobject_cast<QToolBar*>(widget))
        widget->addAction(action);
}

} // namespace

GUIBuilder::GUIBuilder() = default;

GUIBuilder::~GUIBuilder()
{
    // Only the current builder clears the pointer. If another has been set in the meantime,
    // destroying this one must not unset it.
    if (theBuilder == this)
        theBuilder = nullptr;
}

GUIBuilder* GUIBuilder::instance()
{
    return theBuilder;
}

void GUIBuilder::setInstance(GUIBuilder* builder)
{
    theBuilder = builder;
}

bool GUIBuilder::load(const QString& fileName)
{
    loadError_.clear();
    QString message;
    int line = 0;
    int column = 0;
    if (!pp.load(fileName, QString(), true, &message, &line, &column)) {
        const QFileInfo info(fileName);
        // An empty message means the load failed without a parse error, so the reason is worked
        // out from the file itself: "ui.xml: no such file" if it is missing, "ui.xml: cannot be
        // read" if it exists. A parse error reads "ui.xml:12:5: reason"; its four parts are filled
        // in by one arg call, so a "%1" inside the file name or message is not replaced again.
        if (message.isEmpty())
            loadError_ = fileName
                + (info.exists() ? QStringLiteral(": cannot be read")
                            + (pp.readRefusal().isEmpty() ? QString()
                                                          : QStringLiteral(": ") + pp.readRefusal())
                                 : QStringLiteral(": no such file"));
        else
            loadError_
                = QStringLiteral("%1:%2:%3: %4")
                      .arg(fileName, QString::number(line), QString::number(column), message);
        return false;
    }
    // Reached only after a success, so a failed load leaves the layouts menu built by an earlier
    // one in place.
    buildWindowLayoutsMenu();
    return true;
}

QStringList GUIBuilder::scriptLiterals;

QStringList GUIBuilder::toolbarNames() const
{
    return elementNames(QStringLiteral("definetoolbar"));
}

QStringList GUIBuilder::elementNames(const QString& tag) const
{
    QStringList names;
    const QDomNodeList elements = pp.document().elementsByTagName(tag);
    for (int i = 0; i < elements.size(); ++i) {
        const QString name = elements.item(i).toElement().attribute(QStringLiteral("name"));
        // Unnamed elements are dropped, so a position in the result need not be the element's
        // position in the document: of three elements where the second has no name, the third is
        // at index 1.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QDomElement GUIBuilder::findDefinition(const QDomNode& start, const QString& name) const
{
    // Depth first without recursion: the document may nest as deep as its author likes.
    const QDomNode top = start.parentNode();
    // The walk covers start, its following siblings and everything below them. It ends when the
    // climb reaches the parent of start, or runs out of parents when start is the document itself.
    QDomNode node = start;
    while (!node.isNull()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            // Any tag with this prefix counts, so menus, tool bars and layouts share one set of
            // names and the first in document order wins. The hasAttribute test is needed because
            // attribute() gives an empty text for a missing name, which would match an empty
            // search.
            if (element.tagName().startsWith(QLatin1String("define"))
                && element.hasAttribute(QStringLiteral("name"))
                && element.attribute(QStringLiteral("name")) == name)
                return element;
        }
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // At the end of a branch, climb until some ancestor has a next sibling to go on with.
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node.isNull() || node == top)
                return QDomElement();
        }
        if (!node.isNull())
            node = node.nextSibling();
    }
    return QDomElement();
}

void GUIBuilder::populate(QWidget* widget, const QString& name)
{
    const QDomElement definition = findDefinition(pp.document(), name);
    if (definition.isNull())
        return;
    // Set before the content is added and left alone when the definition has no caption. addMenu
    // relies on this when its own element gives none.
    if (definition.hasAttribute(QStringLiteral("caption")))
        setCaption(widget, definition.attribute(QStringLiteral("caption")));
    if (auto* bar = qobject_cast<VindleToolBar*>(widget)) {
        if (definition.hasAttribute(QStringLiteral("workspaces")))
            bar->setWorkspaceVisibility(definition.attribute(QStringLiteral("workspaces")));
    }
    // The name stays on the list just while its content is being added. If File holds Recent and
    // Recent names File again, the list is File, Recent at that point, and addMenu refuses the
    // inner File.
    filling.append(name);
    iterateAndPopulate(widget, definition.firstChild());
    filling.removeLast();
}

void GUIBuilder::iterateAndPopulate(QWidget* parent, const QDomNode& node)
{
    for (QDomNode current = node; !current.isNull(); current = current.nextSibling()) {
        // Comments and stray text between the elements are nodes too, and are passed over without
        // a warning.
        if (!current.isElement())
            continue;
        const QDomElement element = current.toElement();
        const QString tag = element.tagName();
        if (tag == QLatin1String("menu"))
            addMenu(parent, element);
        else if (tag == QLatin1String("action"))
            addAction(parent, element);
        else if (tag == QLatin1String("tearoff"))
            addTearOff(parent);
        else if (tag == QLatin1String("dropdown"))
            addDropdown(parent, element);
        else if (tag == QLatin1String("widget"))
            addWidget(parent, element);
        else if (tag == QLatin1String("separator"))
            addSeparator(parent);
        else if (tag == QLatin1String("item"))
            addItem(parent, element);
        else
            warn(QStringLiteral("bad tag name <") + tag + QLatin1Char('>'));
    }
}

void GUIBuilder::addMenu(QWidget* parent, const QDomElement& element)
{
    // The count is tested before it is raised, so 256 levels are built and the 257th is refused.
    // Each way out between the increment and the matching decrement below has to lower the count
    // itself, or later menus would reach the limit too early.
    if (nesting >= maxNesting) {
        warn(QStringLiteral("menus nested too deeply"));
        return;
    }
    QMenu* menu = nullptr;
    bool created = false;
    ++nesting;
    if (element.hasAttribute(QStringLiteral("name"))) {
        const QString name = element.attribute(QStringLiteral("name"));
        // A registered object takes precedence over a definition of the same name. Its entries are
        // added to what it already holds, so naming it twice with content adds both sets.
        if (QObject* registered = findGuiObject(name)) {
            menu = qobject_cast<QMenu*>(registered);
            if (!menu) {
                warn(name + QStringLiteral(" used in <menu>, but isn't a menu."));
                --nesting;
                return;
            }
            // The file extends a menu that the program built itself.
            iterateAndPopulate(menu, element.firstChild());
        } else if (filling.contains(name)) {
            warn(QStringLiteral("menu ") + name + QStringLiteral(" refers to itself."));
            --nesting;
            return;
        } else {
            menu = new VindlePopupMenu(parent);
            created = true;
            // The content comes from the definition alone; children of this menu element are not
            // read. An unknown name leaves the menu empty, and it is dropped below.
            populate(menu, name);
        }
    } else {
        menu = new VindlePopupMenu(parent);
        created = true;
        iterateAndPopulate(menu, element.firstChild());
    }
    --nesting;

    // Only a menu made here may be deleted. A registered one belongs to the program and gets its
    // entry even while empty.
    if (created && menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // This must follow the fill, since populate is what gives a new menu its window title. With
    // "Recent" in the definition and "Open Recent" on the element, the entry reads "Open Recent";
    // without the latter it reads "Recent".
    const QString caption = element.hasAttribute(QStringLiteral("caption"))
        ? element.attribute(QStringLiteral("caption"))
        : captionOf(menu);
    if (created)
        setCaption(menu, caption);
    if (caption.isEmpty()) {
        qWarning("Empty menu caption");
        return;
    }
    // An entry of its own for each place, so that one menu can read " File " in the menu
    // bar and "File" in a popup.
    if (auto* popup = qobject_cast<QMenu*>(parent)) {
        QAction* entry = popup->addAction(caption);
        entry->setMenu(menu);
    } else if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        QAction* entry = bar->addAction(QLatin1Char(' ') + caption + QLatin1Char(' '));
        entry->setMenu(menu);
    } else {
        warn(QStringLiteral("adding a menu to a widget which isn't a popup menu nor menu bar "));
    }
}

void GUIBuilder::addAction(QWidget* parent, const QDomElement& element)
{
    if (!element.hasAttribute(QStringLiteral("name")))
        warn(QStringLiteral("action without attribute name."));
    const QString name = element.attribute(QStringLiteral("name"));
    // The cast gives null for a null pointer too, so an unregistered name and an object of the
    // wrong type end in the same warning.
    auto* action = qobject_cast<QAction*>(findGuiObject(name));
    if (!action) {
        warn(QStringLiteral("action ") + name
            + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    placeAction(action, parent);
}

void GUIBuilder::addTearOff(QWidget* parent)
{
    // This is a property of the whole menu, so it makes no difference where the element stands
    // among the entries.
    if (auto* menu = qobject_cast<QMenu*>(parent))
        menu->setTearOffEnabled(true);
    else
        warn(QStringLiteral("tearoff cannot be added to anything other than a menu."));
}

void GUIBuilder::addDropdown(QWidget* parent, const QDomElement& element)
{
    // All checks come before the first object is created, so a refused element leaves nothing
    // behind on the bar.
    if (!element.hasAttribute(QStringLiteral("action"))) {
        warn(QStringLiteral("dropdown without action name."));
        return;
    }
    if (!element.hasAttribute(QStringLiteral("menu"))) {
        warn(QStringLiteral("dropdown without menu name."));
        return;
    }
    auto* bar = qobject_cast<QToolBar*>(parent);
    if (!bar) {
        warn(QStringLiteral("dropdown not on toolbar."));
        return;
    }
    // The named command need only exist: the button is a command of its own.
    const QString actionName = element.attribute(QStringLiteral("action"));
    if (!qobject_cast<QAction*>(findGuiObject(actionName))) {
        warn(QStringLiteral("dropdown action ") + actionName
            + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    const QString menuName = element.attribute(QStringLiteral("menu"));
    QMenu* menu = nullptr;
    // The same precedence as in addMenu: a registered menu first, otherwise a new one filled from
    // the definition.
    if (QObject* registered = findGuiObject(menuName)) {
        menu = qobject_cast<QMenu*>(registered);
        if (!menu) {
            warn(QStringLiteral("dropdown menu ") + menuName + QStringLiteral(" isn't a menu."));
            return;
        }
    } else {
        // Kept even when empty: the button stands for the menu the definition names.
        auto* created = new VindlePopupMenu(bar);
        populate(created, menuName);
        menu = created;
    }
    // The bytes are kept in a local because constData() points into them and must stay valid
    // through the constructor call. A missing name is passed as a null pointer, not as empty text.
    const QByteArray name = element.attribute(QStringLiteral("name")).toUtf8();
    auto* dropdown = new DropdownAction(element.attribute(QStringLiteral("text")), QIcon(),
        element.attribute(QStringLiteral("menutext")), QKeySequence(), bar, menu,
        name.isEmpty() ? nullptr : name.constData(), false);
    if (element.hasAttribute(QStringLiteral("statustip")))
        dropdown->setStatusTip(element.attribute(QStringLiteral("statustip")));
    if (element.hasAttribute(QStringLiteral("whatsthis")))
        dropdown->setWhatsThis(element.attribute(QStringLiteral("whatsthis")));
    dropdown->addTo(bar);
}

void GUIBuilder::addWidget(QWidget* parent, const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("name"));
    auto* widget = qobject_cast<QWidget*>(findGuiObject(name));
    if (!widget) {
        warn(
            QStringLiteral("widget ") + name + QStringLiteral(" isn't a widget or doesn't exist."));
        return;
    }
    if (qobject_cast<QMenu*>(parent) || qobject_cast<QMenuBar*>(parent)) {
        auto* item = new QWidgetAction(parent);
        // The widget action takes ownership of the widget and itself belongs to the parent, so the
        // registered widget is destroyed along with this menu or menu bar.
        item->setDefaultWidget(widget);
        parent->addAction(item);
    } else if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        // Changing the parent hides a widget, so the calls to show() have to come after this.
        widget->setParent(bar);
        widget->move(0, 0);
        // A widget still hidden when the bar takes it stays hidden for good once the bar
        // has once been too short for it (the main window hides its boxes until placed).
        widget->show();
        bar->addWidget(widget);
        widget->show();
        // Only the exact words: the file's other spellings never stretched a widget.
        const QString stretchable = element.attribute(QStringLiteral("stretchable"));
        // "True" or "1" therefore leaves the policy as it was. Only the horizontal policy changes;
        // the vertical one is kept.
        if (stretchable == QLatin1String("true") || stretchable == QLatin1String("yes"))
            widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
        widget->setBackgroundRole(bar->backgroundRole());
    } else {
        warn(QStringLiteral("adding a menu to a widget which isn't a popup menu, menu bar, nor "
                            "toolbar."));
    }
}

void GUIBuilder::addSeparator(QWidget* parent)
{
    // This test has to come first: a VindlePopupMenu is also a QMenu, and the next branch would
    // take it and bypass its own insertSeparator.
    if (auto* vindleMenu = qobject_cast<VindlePopupMenu*>(parent))
        vindleMenu->insertSeparator();
    else if (auto* menu = qobject_cast<QMenu*>(parent))
        menu->addSeparator();
    else if (auto* bar = qobject_cast<QToolBar*>(parent))
        bar->addSeparator();
    else
        warn(QStringLiteral("bad widget for separator"));
}

void GUIBuilder::addItem(QWidget* parent, const QDomElement& element)
{
    auto* menu = qobject_cast<QMenu*>(parent);
    if (!menu) {
        warn(QStringLiteral("<item> only valid for popup menus"));
        return;
    }
    QAction* entry = menu->addAction(element.attribute(QStringLiteral("text")));
    if (!element.hasAttribute(QStringLiteral("script")))
        return;
    // The size before the append is the index the new text will get: with three texts stored, the
    // entry keeps 3 and the text lands at 3. Nothing may be added to the list between here and the
    // append.
    const int index = int(scriptLiterals.size());
    connect(entry, &QAction::triggered, this, [this, index] { runScriptLiteral(index); });
    entry->setData(index);
    scriptLiterals.append(element.attribute(QStringLiteral("script")));
}

void GUIBuilder::runScriptLiteral(int index)
{
    ScriptSystem* scripts = ScriptSystem::instance();
    // The slot is public and can be called with any number, so the range is checked here and a bad
    // index does nothing.
    if (!scripts || index < 0 || index >= scriptLiterals.size())
        return;
    // A copy: the script may fill a menu, which lengthens the list under it.
    const QString text = scriptLiterals.at(index);
    scripts->run(text, true);
}
