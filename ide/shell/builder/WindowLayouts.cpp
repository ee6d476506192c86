// The named window layouts of the UI definition: which dock site each tool window goes to.

#include "ide/shell/builder/GUIBuilder.h"

#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QWidget>

namespace {

// In the order of the main window's dock site numbers; compared exactly.
const QStringList dockPositions = { QStringLiteral("TopLeft"), QStringLiteral("MiddleLeft"),
    QStringLiteral("BottomLeft"), QStringLiteral("Bottom"), QStringLiteral("TopRight"),
    QStringLiteral("MiddleRight"), QStringLiteral("BottomRight") };

const QString layoutTag = QStringLiteral("definelayout");

} // namespace

void GUIBuilder::buildWindowLayoutsMenu()
{
    // On a second load this destroys the previous menu with its entries, so a pointer taken
    // earlier from windowLayoutsMenu() must be fetched again.
    layoutsMenu = std::make_unique<VindlePopupMenu>(nullptr, "WindowLayoutsMenu");
    registerGuiObject(layoutsMenu.get());
    const QDomNodeList layouts = pp.document().elementsByTagName(layoutTag);
    for (int i = 0; i < layouts.size(); ++i) {
        const QDomElement layout = layouts.item(i).toElement();
        QAction* entry = layoutsMenu->addAction(layout.attribute(QStringLiteral("caption")));
        // The number is the layout's place among all layout elements, the same count
        // layoutWindows(int) uses. A layout without a caption still gets its entry, so the third
        // one is 2 in both places.
        entry->setData(i);
        if (layout.hasAttribute(QStringLiteral("whatsthis")))
            entry->setWhatsThis(layout.attribute(QStringLiteral("whatsthis")));
        connect(entry, &QAction::triggered, this, [this, i] { layoutWindows(i); });
    }
    // The placeholder is disabled and connected to nothing, so its number 0 never starts a layout.
    if (layoutsMenu->actions().isEmpty()) {
        QAction* none = layoutsMenu->addAction(QStringLiteral("(No items)"));
        none->setData(0);
        none->setEnabled(false);
    }
}

void GUIBuilder::layoutWindows(const QString& name)
{
    layoutWindows(name, false);
}

void GUIBuilder::layoutWindows(const QString& name, bool useShow)
{
    // The search accepts any definition tag, so a menu or tool bar of the same name that stands
    // earlier in the document hides the layout.
    const QDomElement layout = findDefinition(pp.document(), name);
    if (!layout.isNull())
        applyLayout(layout.firstChild(), useShow);
}

void GUIBuilder::layoutWindows(int number)
{
    const QDomNodeList layouts = pp.document().elementsByTagName(layoutTag);
    if (number >= 0 && number < layouts.size())
        applyLayout(layouts.item(number).firstChild(), false);
}

void GUIBuilder::applyLayout(const QDomNode& node, bool)
{
    for (QDomNode current = node; !current.isNull(); current = current.nextSibling()) {
        const QDomElement element = current.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("window"))
            continue;
        auto* window
            = qobject_cast<QWidget*>(findGuiObject(element.attribute(QStringLiteral("name"))));
        // A window that is not registered, or has no location, is passed over without a warning;
        // the rest of the layout still applies.
        if (!window || !element.hasAttribute(QStringLiteral("location")))
            continue;
        const QString location = element.attribute(QStringLiteral("location"));
        // "Bottom" gives 3, while "bottom" is not found, gives -1 and is reported.
        const int position = int(dockPositions.indexOf(location));
        if (position < 0) {
            qWarning("layoutWindows: bad dock position %s", qUtf8Printable(location));
            continue;
        }
        // Each window goes to the end of its site, so windows sharing a site are docked in
        // document order. Without a host the locations are still checked but nothing moves.
        if (dockHost)
            dockHost->dock(window, position, -1);
    }
}
