/*
 * Runs the active project's threads.js in a script context of its own and shows what it reports as
 * rows of queues and threads. A refresh creates the context when there is none, evaluates the file
 * once, and then calls the script's update() if there is a current frame context. The script's
 * calls on the Threads object arrive in ThreadsWindowScriptObjectClass::call, which adds the rows.
 * The context lasts from stop to stop, so script variables survive until a reset drops it. A
 * double-click hands the registers stored in a thread row to the debugger.
 */
#include "ide/debugwindows/ThreadsWindow.h"

#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/DebugLocateDialogs.h"
#include "ide/debugwindows/JavaScriptConsoleWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/MainWindowServices.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/shell/scripting/DebugScriptObject.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "script/ESContext.h"
#include "script/ESNativeObject.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

ProjectElement* activeProject()
{
    // The project window is found by its GUI name and used through an interface. Callers must
    // accept null, since the window may not exist or may not offer that interface.
    auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
    return explorer ? explorer->activeProject() : nullptr;
}

QStringList rowTexts(const QString& id, const QString& priority, const QString& state)
{
    return { id, priority, state };
}

} // namespace

// ---- Rows

ThreadsWindowListViewItem::ThreadsWindowListViewItem(QTreeWidget* parent, QTreeWidgetItem* after,
    const QString& id, const QString& priority, const QString& state, uint32_t registerCount,
    std::unique_ptr<uint32_t[]> registers)
    : VindleListViewItem(parent, after, rowTexts(id, priority, state))
    , registerCount(registerCount)
    , registers(std::move(registers))
{
}

ThreadsWindowListViewItem::ThreadsWindowListViewItem(QTreeWidgetItem* parent,
    QTreeWidgetItem* after, const QString& id, const QString& priority, const QString& state,
    uint32_t registerCount, std::unique_ptr<uint32_t[]> registers)
    : VindleListViewItem(parent, after, rowTexts(id, priority, state))
    , registerCount(registerCount)
    , registers(std::move(registers))
{
}

// ---- The Threads object

ThreadsWindowScriptObjectClass::ThreadsWindowScriptObjectClass(ThreadsWindow* window)
    : ESClass("Object")
    , window(window)
{
}

void ThreadsWindowScriptObjectClass::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    VindleListView* list = window->threadList();
    switch (function->builtinId) {
    case ClearId:
        // Clearing the list deletes its rows, so both remembered pointers must be forgotten with
        // them; the next add or newqueue would otherwise refer to a deleted row.
        list->clear();
        currentQueue = nullptr;
        lastThread = nullptr;
        break;
    case NewQueueId: {
        const QString name = context->toString(ESContext::argument(argc, args, 0), 10);
        // The new queue is placed after the previous one and becomes the parent of the threads
        // added later, until another newqueue or a clear.
        auto* queue = new VindleListViewItem(list, currentQueue, { name });
        queue->setExpanded(true);
        currentQueue = queue;
        break;
    }
    case AddId: {
        const QString id = context->toString(ESContext::argument(argc, args, 0), 10);
        const QString priority = context->toString(ESContext::argument(argc, args, 1), 10);
        const QString state = context->toString(ESContext::argument(argc, args, 2), 10);
        const ESValue saved = ESContext::argument(argc, args, 3);
        uint32_t count = 0;
        std::unique_ptr<uint32_t[]> registers;
        if (saved.type != ESTypeNull) {
            // Only a set of exactly the processor's registers can become a context: a
            // shorter one would leave registers unset, a longer one would be cut.
            const qsizetype wanted = theDebugger ? theDebugger->registerNames().size() : 0;
            const bool array = saved.type == ESTypeObject && context->isArray(saved.object);
            const qsizetype length = array
                ? qsizetype(context->toInteger(context->get(saved.object, esAtomLength)))
                : -1;
            // An array of the wrong length is passed over: with 16 registers, an array of 15
            // leaves count at 0, so the thread is still listed but locate refuses it. Without a
            // debugger wanted is 0 and no array is converted. A value that is not an array still
            // goes to arrayToUint32s.
            if (!array || (wanted > 0 && length == wanted)) {
                int converted = 0;
                registers.reset(context->arrayToUint32s(saved, converted));
                count = uint32_t(converted);
            }
        }
        // A thread added before any newqueue becomes a top-level row. Passing lastThread as the
        // row to follow keeps the threads of one queue in the order the script adds them.
        ThreadsWindowListViewItem* row = currentQueue
            ? new ThreadsWindowListViewItem(
                currentQueue, lastThread, id, priority, state, count, std::move(registers))
            : new ThreadsWindowListViewItem(
                list, lastThread, id, priority, state, count, std::move(registers));
        lastThread = row;
        break;
    }
    default:
        break;
    }
    // Written after every call, so args must have room for one value even for clear, which is
    // declared with no arguments.
    args[0] = ESValue();
}

// ---- The window

ThreadsWindow::ThreadsWindow(QWidget* parent)
    : QWidget(parent)
    , list(new VindleListView(this))
{
    setObjectName(QStringLiteral("$ide_threads_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(list);
    list->setColumnCount(3);
    list->setHeaderLabels(
        { QStringLiteral("Id"), QStringLiteral("Priority"), QStringLiteral("State") });
    for (int column = 0; column < 3; ++column)
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Sections that cannot be clicked give the user no way to sort by a column, so the rows stay
    // as the script grouped them.
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(true);
    list->setSorting(-1);
    connect(list, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { locate(item); });
    setFocusProxy(list);
}

ThreadsWindow::~ThreadsWindow() = default;

void ThreadsWindow::reset()
{
    // The context owns the script object, so scriptObject would dangle if it were not set to null
    // here. The row pointers held by that object go with it, which means that emptying the list
    // leaves no stale pointer behind.
    context.reset();
    scriptObject = nullptr;
    list->clear();
}

void ThreadsWindow::invalidate()
{
    // Marked stale first, so that a hidden window catches up in showEvent. Several stops while it
    // is hidden cost a single refresh.
    upToDate = false;
    if (isVisible()) {
        refresh();
        upToDate = true;
    }
}

void ThreadsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // upToDate starts as true, so showing the window before the first invalidate runs no script.
    if (!upToDate) {
        refresh();
        upToDate = true;
    }
}

void ThreadsWindow::reload()
{
    // refresh reads threads.js only when there is no context, so dropping the context is what
    // makes an edited script take effect.
    reset();
    refresh();
}

void ThreadsWindow::refresh()
{
    if (!context) {
        ProjectElement* project = activeProject();
        ProjectElement* script = project
            ? ProjectSystem::findElementByName(project, QStringLiteral("threads.js"))
            : nullptr;
        // The context stays null here and after a failed read, so the next refresh looks for the
        // script again.
        if (!script)
            return;
        // Found in the project by its name, not opened by the user: read only as a regular
        // file, never waited on.
        QByteArray bytes;
        if (!readOwnFile(script->filePath().toString(), &bytes))
            return;
        const QString text = QString::fromUtf8(bytes) + QLatin1Char('\n');
        // The user's project file runs as the project's build commands do: with the engine's
        // own objects, Debug and Threads, and nothing that reaches files or programs.
        context = std::make_unique<ESContext>();
        ESContext::create(nullptr, context.get());
        installDebugScriptObject(context.get());
        installThreadsObject(context.get());
        // If this evaluation fails, the context stays in place, and the file is not read again
        // until reset or reload drops it.
        runScript(text);
    }
    // Runs on each refresh, including the one that has just loaded the script. Nothing here
    // empties the list between stops; the script does that with Threads.clear().
    if (context && currentFrameContext())
        runScript(QStringLiteral("update()\n"));
}

void ThreadsWindow::installThreadsObject(ESContext* scriptContext)
{
    scriptObject = new ThreadsWindowScriptObjectClass(this);
    // Every call of a Threads method reaches it: it lives as long as the context.
    scriptContext->adoptClass(scriptObject);
    ESObject* object
        = scriptContext->newObject(scriptContext->objectPrototype, scriptContext->objectClass);
    scriptContext->putProperty(
        scriptContext->globalObject, ESContext::intern("Threads"), ESValue::fromObject(object));
    const struct {
        const char* name;
        const char* qualified;
        int arguments;
        int id;
    } methods[] = {
        { "clear", "Debug.prototype.clear", 0, ThreadsWindowScriptObjectClass::ClearId },
        { "newqueue", "Debug.prototype.newqueue", 1, ThreadsWindowScriptObjectClass::NewQueueId },
        { "add", "Debug.prototype.add", 4, ThreadsWindowScriptObjectClass::AddId },
    };
    // The id given here is the builtinId that call switches on, and scriptObject is the class
    // whose call is reached.
    for (const auto& method : methods)
        scriptContext->defineBuiltin(object,
            ESBuiltinSpec(method.name, method.qualified, method.arguments, 0, method.id),
            scriptContext->functionPrototype, scriptObject);
}

void ThreadsWindow::runScript(const QString& text)
{
    QString message;
    bool shown = false;
    // Both error types end here as a message row, so a failing script does not throw through the
    // Qt event handlers that lead to refresh, such as showEvent.
    try {
        const ESCompletion completion = context->evaluate(text);
        shown = scriptOutcomeText(*context, completion, message);
    } catch (const HException& error) {
        message = QString::fromStdString(error.message);
        shown = true;
    } catch (const ESFatalError& error) {
        message = QString::fromStdString(error.message);
        shown = true;
    }
    if (shown)
        new VindleListViewItem(list, static_cast<QTreeWidgetItem*>(nullptr), { message });
}

void ThreadsWindow::locate(QTreeWidgetItem* item)
{
    // Queue rows and message rows are plain VindleListViewItem objects, so the cast gives null and
    // a double-click on them does nothing.
    auto* thread = dynamic_cast<ThreadsWindowListViewItem*>(item);
    if (!thread || !theDebugger)
        return;
    // A thread row the debugger cannot take up says why in the status bar, as a note that the
    // plain messages after it leave standing.
    const auto refuse = [thread](const QString& why) {
        if (MainWindowServices* services = mainWindowServices())
            services->showNote(
                QStringLiteral("Cannot locate thread %1: %2").arg(thread->text(0), why));
    };
    if (thread->registerCount == 0) {
        refuse(QStringLiteral("the script gave it no set of %1 register values.")
                   .arg(theDebugger->registerNames().size()));
        return;
    }
    const QList<uint32_t> values(
        thread->registers.get(), thread->registers.get() + thread->registerCount);
    // The debugger may still reject the values. The rest of the window system follows the new
    // context only after it has accepted them.
    if (!theDebugger->setNewContext(values)) {
        refuse(QStringLiteral("the script gave it %1 registers; the target has %2.")
                   .arg(thread->registerCount)
                   .arg(theDebugger->registerNames().size()));
        return;
    }
    takeUpDebuggerContext();
    list->setCurrentItem(thread);
}

void ThreadsWindow::clearSelection()
{
    // Qt keeps the current item apart from the selection, so both have to be cleared.
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

void ThreadsWindow::buildContextMenu(VindlePopupMenu* menu)
{
    // Refresh only repaints: it runs no script.
    connect(menu->addAction(QStringLiteral("&Refresh")), &QAction::triggered, this,
        qOverload<>(&QWidget::update));
    connect(menu->addAction(QStringLiteral("Reload &Script")), &QAction::triggered, this,
        &ThreadsWindow::reload);
}

void ThreadsWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new VindlePopupMenu(this, "display-popup");
    buildContextMenu(menu);
    // exec returns only when the menu has closed, so the menu can be deleted right after it.
    menu->exec(event->globalPos());
    delete menu;
    event->accept();
}

void registerThreadsWindow()
{
    ShellServices::registerToolWindowFactory(
        QStringLiteral("ThreadsWindow"), [](QWidget* parent) { return new ThreadsWindow(parent); });
}
