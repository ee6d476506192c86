// The debug commands that need the target layer: the project commands on the explorer's
// selected element, and the data tip's value in the selected frame.

#include "ide/debugwindows/OrvaneWindow.h"

#include "core/ProjectElement.h"
#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/TextVariableView.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/widgets/VindleHost.h"

namespace {

// The project of the explorer's current row: a file or folder row stands for its project.
ProjectElement* selectedElement()
{
    // No selection, or an explorer with no current row, gives null rather than an error. The
    // commands below pass that null on, and loadExecutable(), executeProject() and verifyProject()
    // deal with it.
    ExplorerSelection* selection = ShellServices::explorerSelection();
    ProjectElement* current = selection ? selection->currentElement() : nullptr;
    return current ? current->project() : nullptr;
}

} // namespace

// Reset and download: the full start. With no project selected the output path is empty and
// loadExecutable() throws before anything is saved, built or connected.
void OrvaneWindow::debugStartSelectedClicked()
{
    loadExecutable(selectedElement(), true, true);
}

// Resets the target without writing the program to it. The load file is still made and given to
// the debugger.
void OrvaneWindow::debugResetSelectedClicked()
{
    loadExecutable(selectedElement(), true, false);
}

// With neither reset nor download the target is attached to as it is, and loadExecutable() ends in
// the debugger's attach() instead of start().
void OrvaneWindow::debugAttachSelectedClicked()
{
    loadExecutable(selectedElement(), false, false);
}

void OrvaneWindow::debugExecuteSelectedClicked()
{
    executeProject(selectedElement());
}

void OrvaneWindow::debugVerifySelectedClicked()
{
    verifyProject(selectedElement());
}

QString OrvaneWindow::debugDataTip(const QString& word, const Path& file, int line)
{
    FrameContext* frame = currentContext();
    if (!theDebugger || !frame)
        return QString();
    // The view receives the result of evaluate() and is read only after that call returned true.
    TextVariableView view;
    try {
        if (!theDebugger->evaluate(
                DebugContext { frame, file.toString(), line }, word, word, &view))
            return QString();
    } catch (const ParserException&) {
        // A word that is no expression has no tip.
        return QString();
    }
    // The rich tip is for plain numeric items with extended tips on; anything else falls through
    // to the one-line form.
    if (extendedTipsEnabled() && view.kind() == TextVariableView::plainItem
        && view.value().isNumeric())
        return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + word
            + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" "
                             "cellpadding=\"0\" cellspacing=\"0\">")
            + view.getFormattedValueString() + QStringLiteral("</table>");
    // The two-argument arg() replaces both markers in one pass, so a percent sign in the word or
    // value is not taken for a marker. A word "count" with the value 5 gives "  count = 5  ".
    return QStringLiteral("  %1 = %2  ").arg(word, view.getSimpleValueString());
}

QString OrvaneWindow::functionTip(const QString& word)
{
    auto* navigator
        = qobject_cast<SourceBrowserWindow*>(findGuiObject(QStringLiteral("SourceNavigator")));
    SourceBrowserContainer* root = navigator ? navigator->root() : nullptr;
    if (!root)
        return QString();
    // The word alone cannot choose between several methods of one name, so two matches give no
    // tip, just as none does.
    const QList<SourceBrowserMethod*> methods = root->methodsNamed(word);
    return methods.size() == 1 ? methods.first()->displayName() : QString();
}
