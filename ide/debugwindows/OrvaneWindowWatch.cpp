// What the main window does for the watch windows: the value of the word under the mouse
// in a code editor's data tip, and the watches the memory-map editor adds.

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TextVariableView.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/editors/code/CodeEdit.h"

void OrvaneWindow::dataTipRequested(CodeEdit* editor, int line, const QString& word)
{
    if (!editor || (ideState() != Running && ideState() != Stopped))
        return;
    FrameContext* frame = currentFrameContext();
    if (!frame || !theDebugger)
        return;
    TextVariableView text;
    try {
        if (!theDebugger->evaluate(
                DebugContext { frame, editor->path().toString(), line + 1 }, word, word, &text))
            return;
    } catch (const ParserException&) {
        // A word that is no expression of the program has no tip.
        return;
    }
    const uint32_t kind = text.value().kind();
    const bool number = kind == DebugValue::signedKind || kind == DebugValue::unsignedKind
        || kind == DebugValue::floatingKind;
    if (extendedTipsEnabled() && text.kind() == TextVariableView::plainItem && number)
        editor->appendTipText(QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + word
            + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" "
                             "cellpadding=\"0\" cellspacing=\"0\">")
            + text.getFormattedValueString() + QStringLiteral("</table>"));
    else
        editor->appendTipText(QStringLiteral("  %1 = %2  ").arg(word, text.getSimpleValueString()));
}

void OrvaneWindow::addWatch(const QString& name, const QString& expression)
{
    if (WatchWindow* window = WatchWindow::current())
        window->addWatch(name, expression);
}
