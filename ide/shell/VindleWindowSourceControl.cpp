// The Source Control commands of the main window. They act on the project explorer's
// current item: ask for a comment where the settings say so, save what the operation reads,
// hand the work to the Source Control Status window, which talks to the provider and asks
// its own questions, then refresh the explorer and the status window and reload what the
// operation changed on disk.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QEvent>
#include <QTimer>

#include <optional>

namespace {

// The commands share one pattern: currentItem() takes a snapshot of the selected item and its
// state, and the status window gets that snapshot together with the comment. A missing item or a
// cancelled comment ends a command quietly, and refreshAfter() runs only when the operation
// reports success. Fetching the latest version and undoing a check-out then go on to
// reloadAfterSourceControl(), which may close and reopen the whole solution.
// connectSourceControl() stands apart: it runs when a solution has been opened and puts itself off
// until the window is shown.
EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// The comment of an operation: a null text when its setting is off, none at all when the
// user cancels the dialog.
std::optional<QString> askComment(
    QWidget* parent, EnvironmentPropertyValue* setting, const QString& caption)
{
    // A null setting counts as off. The null text still comes in a filled optional, so the caller
    // goes ahead without a comment.
    if (!setting || !setting->toBool())
        return QString();
    bool ok = false;
    const QString text = askText(parent, caption, QStringLiteral("Comment:"), QString(), &ok);
    // Only Cancel stops the operation: OK on an empty field returns a filled optional holding an
    // empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

// The pointers are borrowed and not freed here. The state is a value read once, so it does not
// follow changes made after the snapshot.
struct CurrentItem {
    SourceControlExplorer* explorer = nullptr;
    QTreeWidgetItem* item = nullptr;
    SourceControlItemState state;
    ProjectElement* element = nullptr;
};

// A filled result guarantees an explorer and an item, which refreshAfter() relies on. The element
// may still be null, so callers that dereference it test it first.
std::optional<CurrentItem> currentItem()
{
    CurrentItem current;
    current.explorer = sourceControlExplorer();
    current.item = current.explorer ? current.explorer->currentSourceControlItem() : nullptr;
    if (!current.item)
        return std::nullopt;
    current.state = current.explorer->sourceControlState(current.item);
    current.element = current.explorer->element(current.item);
    return current;
}

void refreshAfter(const CurrentItem& current)
{
    current.explorer->refreshExplorer();
    // The status window may be absent here: adding and removing call static functions and do not
    // ask for an instance first.
    if (SCShowStatusWindow* window = SCShowStatusWindow::instance())
        window->invalidate();
    updateSourceControlActions();
}

// Runs a call once the window has been shown and has painted.
class WhenShown : public QObject {
public:
    // The window is the parent, so a window that is never shown still takes this object with it
    // when it is destroyed.
    WhenShown(QWidget* window, std::function<void()> call)
        : QObject(window)
        , call(std::move(call))
    {
        // connectSourceControl() looks for this name to see whether a call is already waiting.
        setObjectName(QStringLiteral("SourceControlWhenShown"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == parent() && event->type() == QEvent::Show) {
            // The filter goes first, so a second Show cannot reach the function after it has been
            // moved away.
            object->removeEventFilter(this);
            // The timer owns the moved function, which therefore outlives this object. With the
            // window as context, the call is dropped if the window goes first.
            QTimer::singleShot(0, parent(), std::move(call));
            // A plain delete would destroy the object while its own eventFilter() is still
            // running.
            deleteLater();
        }
        // The event is only watched: false lets the window handle it as usual.
        return false;
    }

private:
    std::function<void()> call;
};

} // namespace

void VindleWindow::reloadAfterSourceControl(ProjectElement* element)
{
    if (!element)
        return;
    if (element->kind() == ProjectElement::File) {
        // A file without an open Edit needs nothing, as there is no loaded text to replace.
        if (auto* edit = dynamic_cast<Edit*>(findEditor(element->filePath())))
            edit->load(element->filePath());
    } else if (element->kind() == ProjectElement::Solution && theProjectSystem) {
        // The path is read before canExit(), which closes the solution it comes from.
        const QString path = theProjectSystem->solutionFilePath();
        // A refusal, such as Cancel at the save question or a running build, skips the reopening.
        if (canExit(QStringLiteral("Reload")))
            openSolution(path);
    }
}

void VindleWindow::connectSourceControl()
{
    if (!sourceControlProvider())
        return;
    if (!isVisible()) {
        // However many solutions are opened while the window is hidden, one waiting object is
        // enough: the delayed call makes all the checks again and uses the solution open by then.
        if (!findChild<QObject*>(
                QStringLiteral("SourceControlWhenShown"), Qt::FindDirectChildrenOnly))
            new WhenShown(this, [this] { connectSourceControl(); });
        return;
    }
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    if (!theProjectSystem || !theProjectSystem->hasSolution())
        return;
    provider->restoreLogin();
    // The provider is fetched again because the login may have replaced it; the kept pointer is
    // used only if it is still the current one.
    if (sourceControlProvider() == provider && provider->isLoggedIn())
        refreshSourceControlEverywhere();
    else
        updateSourceControlActions();
}

void VindleWindow::showSourceControlOutput(
    const QString& title, const QStringList& lines, bool failure)
{
    auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    if (!log)
        return;
    log->beginGroup(title, BuildLog::Bold);
    // Each line of a failure report (a client that failed, was stopped or timed out) is
    // marked as an error, and so is its group: none carries the tick of a success.
    for (const QString& line : lines)
        log->addMessage(line, BuildLog::FixedFont | (failure ? BuildLog::Error : 0));
    log->endGroup();
    showBuildLog();
}

void VindleWindow::openSourceCodeControlSystem()
{
    if (SourceCodeControlSystemInterface* provider = sourceControlProvider())
        provider->login();
    // The refresh follows whatever login() did, and also runs when there is no provider.
    refreshSourceControlStatus();
}

void VindleWindow::refreshSourceControlStatus()
{
    refreshSourceControlEverywhere();
}

void VindleWindow::checkOut()
{
    const std::optional<CurrentItem> current = currentItem();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    if (!current || !window)
        return;
    const std::optional<QString> comment
        = askComment(this, settings()->sourceControlCommentOnCheckout, QStringLiteral("Check Out"));
    // The test is on the optional, not on its text: an empty comment still checks out, while a
    // cancelled one stops before it is dereferenced.
    if (comment && window->checkOut(current->item, current->state.checkedOut, *comment))
        refreshAfter(*current);
}

void VindleWindow::addToSourceControl()
{
    const std::optional<CurrentItem> current = currentItem();
    if (!current)
        return;
    const std::optional<QString> comment = askComment(
        this, settings()->sourceControlCommentOnAdd, QStringLiteral("Add To Source Code Control"));
    if (comment && SCShowStatusWindow::addToSourceControl(current->item, *comment))
        refreshAfter(*current);
}

void VindleWindow::removeFromSourceControl()
{
    const std::optional<CurrentItem> current = currentItem();
    if (current && SCShowStatusWindow::removeFromSourceControl(current->item))
        refreshAfter(*current);
}

void VindleWindow::checkInTo()
{
    const std::optional<CurrentItem> current = currentItem();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    if (!current || !window)
        return;
    // For a file only its own open editor is saved. Any other item, even one without an element,
    // saves the whole solution.
    if (current->element && current->element->kind() == ProjectElement::File) {
        if (auto* edit = dynamic_cast<Edit*>(findEditor(current->element->filePath())))
            edit->save();
    } else {
        saveSolution();
    }
    const std::optional<QString> comment
        = askComment(this, settings()->sourceControlCommentOnCheckin, QStringLiteral("Check In"));
    if (comment
        && window->checkIn(
            current->item, current->state.different, current->state.oldVersion, *comment))
        refreshAfter(*current);
}

void VindleWindow::getLatest()
{
    const std::optional<CurrentItem> current = currentItem();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    if (!current || !window)
        return;
    if (window->getLatest(current->item, current->state.checkedOut, current->state.different)) {
        // The refresh comes before the reload, which for a solution closes everything the snapshot
        // points into.
        refreshAfter(*current);
        reloadAfterSourceControl(current->element);
    }
}

void VindleWindow::undoCheckOut()
{
    const std::optional<CurrentItem> current = currentItem();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    if (!current || !window)
        return;
    if (window->undoCheckOut(current->item, current->state.different)) {
        refreshAfter(*current);
        reloadAfterSourceControl(current->element);
    }
}

void VindleWindow::showDifferences()
{
    const std::optional<CurrentItem> current = currentItem();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    if (!current || !window)
        return;
    // Only a file or the solution is saved first; other kinds are compared without saving. Nothing
    // is refreshed afterwards.
    if (ProjectElement* element = current->element) {
        if (element->kind() == ProjectElement::File) {
            if (auto* edit = dynamic_cast<Edit*>(findEditor(element->filePath())))
                edit->save();
        } else if (element->kind() == ProjectElement::Solution) {
            saveSolution();
        }
    }
    window->showDifferences(current->item, current->state.userText);
}

void VindleWindow::showHistory()
{
    const std::optional<CurrentItem> current = currentItem();
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    if (!current || !current->element || !provider || !provider->isLoggedIn())
        return;
    // Asked before history(), so that the user gets a reason here, whereas an empty history ends
    // without a word.
    if (!provider->offersHistory()) {
        if (windowStatusBar)
            windowStatusBar->warning(
                QStringLiteral("The source-control provider keeps no history of its files."));
        return;
    }
    const QStringList lines = provider->history(current->element);
    if (lines.isEmpty())
        return;
    showSourceControlOutput(
        QStringLiteral("History of ") + current->element->filePath().toString(), lines);
}
