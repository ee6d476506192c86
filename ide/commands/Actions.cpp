#include "ide/commands/Actions.h"

#include "core/EnvironmentSettings.h"
#include "ide/commands/Qt3Keys.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/VindleAction.h"

#include <QActionGroup>
#include <QPixmap>

using namespace Qt3;

namespace {

Actions* theActions = nullptr;

QKeySequence keysOf(const Actions::Row& row)
{
    return keySequence(row.keys[0], row.keys[1], row.keys[2], row.keys[3]);
}

QIcon iconOf(const Actions::Row& row)
{
    const QPixmap* image = row.icon ? row.icon() : nullptr;
    return image ? QIcon(*image) : QIcon(QPixmap());
}

QString textOf(const Actions::Row& row)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    return row.text ? QString::fromUtf8(row.text) : Actions::reducedText(menuText);
}

} // namespace

Actions::Actions(QObject* parentWindow)
    : QObject(parentWindow)
    , window(parentWindow)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();

    viewExpand = command({ .name = "ViewExpand",
        .menuText = "&Expand",
        .icon = viewExpandIcon,
        .statusTip = "Expands the selected item",
        .whatsThis = "<b>Expand</b><p>Expands the selected item." });
    fileSave = command({ .name = "FileSave",
        .menuText = "&Save%1",
        .keys = { CTRL | 'S' },
        .icon = fileSaveIcon,
        .statusTip = "Saves the document",
        .whatsThis = "<b>Save&nbsp;(File&nbsp;Menu)</b><p>Saves the active document." });
    toolFindInFiles = command({ .name = "ToolFindInFiles",
        .menuText = "F&ind%1 in Files...",
        .keys = { CTRL | SHIFT | 'F' },
        .alternateKey = SHIFT | Key_Search,
        .icon = toolFindInFilesIcon,
        .statusTip = "Searches for a string in multiple files",
        .whatsThis = "<b>Find&nbsp;in&nbsp;Files</b><p>Searches for a string in multiple "
                     "files." });
    callStackShowParameterNames = bound(settings->callStackShowParameterNames,
        { .name = "CallStackShowParameterNames",
            .menuText = "Parameter &Names",
            .text = "Show Parameter Names" },
        "<b>Show&nbsp;Parameter&nbsp;Names</b><p>", "Show Parameter Names");

    editCut = command({ .name = "EditCut",
        .menuText = "Cu&t",
        .keys = { CTRL | 'X' },
        .alternateKey = SHIFT | Key_Delete,
        .icon = editCutIcon,
        .statusTip = "Cut the selected text to the clipboard",
        .whatsThis = "<b>Cut&nbsp;(Edit&nbsp;Menu)</b><p>Removes the selected text and puts "
                     "it on the clipboard." });

    buildBuildSolution = deferred({ .name = "BuildBuildSolution",
        .menuText = "B&uild Solution%1",
        .keys = { SHIFT | Key_F7 },
        .icon = buildBuildSolutionIcon,
        .statusTip = "Builds all projects in the solution using the active configuration",
        .whatsThis = "<b>Build&nbsp;Solution</b><p>Builds all projects in the solution using "
                     "the active configuration." });

    beginGroup();
    debugSourceMode = member({ .name = "DebugSourceMode",
        .menuText = "&Source Mode",
        .keys = { CTRL | 'T', 'S' },
        .icon = debugSourceModeIcon });
    debugInterleavedMode = member({ .name = "DebugInterleavedMode",
        .menuText = "&Interleaved Mode",
        .keys = { CTRL | 'T', 'I' },
        .icon = debugInterleavedModeIcon });
    debugAssemblyMode = member({ .name = "DebugAssemblyMode",
        .menuText = "&Assembly Mode",
        .keys = { CTRL | 'T', 'A' },
        .icon = debugAssemblyModeIcon });
    debugGo = command({ .name = "DebugGo",
        .menuText = "&Go",
        .text = "Continue Execution",
        .keys = { Key_F5 },
        .icon = debugGoIcon });
}

Actions::~Actions()
{
    if (theActions == this)
        theActions = nullptr;
}

Actions* Actions::instance()
{
    return theActions;
}

void Actions::setInstance(Actions* actions)
{
    theActions = actions;
}

QString Actions::reducedText(const QString& menuText)
{
    QString text = menuText.section(QLatin1Char('\t'), 0, 0);
    text.remove(QStringLiteral("%1"));
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

void Actions::describe(QObject* object, const Row& row)
{
    auto* action = static_cast<QAction*>(object);
    if (row.statusTip)
        action->setStatusTip(QString::fromUtf8(row.statusTip));
    if (row.whatsThis)
        action->setWhatsThis(QString::fromUtf8(row.whatsThis));
}

VindleAction* Actions::command(const Row& row)
{
    return make(row, window);
}

VindleAction* Actions::make(const Row& row, QObject* parent)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    VindleAction* made = nullptr;
    if (row.alternateKey)
        made = new VindleAction(textOf(row), iconOf(row), menuText, keysOf(row),
            keySequence(row.alternateKey), parent, row.name, row.toggle);
    else if (row.noIconForm)
        made = new VindleAction(textOf(row), menuText, keysOf(row), parent, row.name, row.toggle);
    else
        made = new VindleAction(
            textOf(row), iconOf(row), menuText, keysOf(row), parent, row.name, row.toggle);
    describe(made, row);
    return made;
}

DeferredVindleAction* Actions::deferred(const Row& row)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    DeferredVindleAction* made = row.noIconForm
        ? new DeferredVindleAction(textOf(row), menuText, keysOf(row), window, row.name, row.toggle)
        : new DeferredVindleAction(
            textOf(row), iconOf(row), menuText, keysOf(row), window, row.name, row.toggle);
    describe(made, row);
    return made;
}

PropertyAction* Actions::bound(EnvironmentPropertyValue* setting, const Row& row,
    const char* whatsThisHead, const char* toolTip)
{
    auto* made = new PropertyAction(setting, textOf(row), iconOf(row),
        QString::fromUtf8(row.menuText), keysOf(row), window, row.name);
    const QString description = setting->propertyClass()->description();
    made->setToolTip(toolTip ? QString::fromUtf8(toolTip) : description);
    made->setWhatsThis(QString::fromUtf8(whatsThisHead) + description);
    return made;
}

void Actions::beginGroup()
{
    group = new QActionGroup(window);
    group->setExclusive(true);
}

VindleAction* Actions::member(Row row)
{
    row.toggle = true;
    return make(row, group);
}

void Actions::fireByName(const QString& name)
{
    if (name.isEmpty() || !window)
        return;
    for (QObject* child : window->children()) {
        auto* action = qobject_cast<QAction*>(child);
        if (!action || action->objectName() != name)
            continue;
        if (!action->isEnabled())
            return;
        if (auto* vindleAction = qobject_cast<VindleAction*>(action))
            emit vindleAction->activated();
        else
            emit action->triggered(action->isChecked());
        return;
    }
}
