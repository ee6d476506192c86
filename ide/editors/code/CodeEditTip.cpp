#include "ide/editors/code/CodeEditTip.h"

#include "ide/editors/code/CodeEdit.h"

#include <QHelpEvent>
#include <QToolTip>

CodeEditTip::CodeEditTip(CodeEdit* editor)
    : QObject(editor)
    , editor(editor)
{
    editor->installEventFilter(this);
}

bool CodeEditTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        editor->requestTip(static_cast<QHelpEvent*>(event)->pos());
        shown = !editor->tipText().isEmpty();
        // Nothing to say here: a tip left from another word must not stay over this one.
        if (!shown)
            QToolTip::hideText();
        return true;
    case QEvent::Leave:
        if (shown)
            QToolTip::hideText();
        shown = false;
        return false;
    default:
        return false;
    }
}
