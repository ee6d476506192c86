/*
 * Passes output for two numbered panes on to build logs that are created when first needed. Nearly
 * every call goes through made(), which finds or creates the log, registers it with its owner and
 * returns null for a number other than 1 or 2, so that such calls do nothing. Each pane keeps a
 * stack of its open groups, which lets an unmatched end or cancel be ignored and an icon reach the
 * innermost group.
 */
#include "ide/toolwindows/FindInFilesPanes.h"

#include "ide/toolwindows/BuildLog.h"

FindInFilesPanes::FindInFilesPanes(QWidget* parent, Register registerPane, Raise raisePane)
    : parent(parent)
    , registerPane(std::move(registerPane))
    , raisePane(std::move(raisePane))
{
}

// Looks without creating, unlike the calls that write to a pane.
BuildLog* FindInFilesPanes::pane(int number) const
{
    return number == 1 || number == 2 ? panes[number - 1].log.data() : nullptr;
}

FindInFilesPanes::Pane* FindInFilesPanes::made(int number)
{
    if (number != 1 && number != 2)
        return nullptr;
    Pane& p = panes[number - 1];
    // The QPointer turns null if the log is destroyed from outside; a new one is then made, and
    // the stack is emptied because its items belonged to the old log.
    if (!p.log) {
        p.log = new BuildLog(parent, number == 2 ? "find-in-files-2" : "find-in-files-1");
        p.open.clear();
        if (registerPane)
            registerPane(p.log, findFilesPaneName(number));
    }
    return &p;
}

void FindInFilesPanes::showPane(int number)
{
    if (made(number) && raisePane)
        raisePane(findFilesPaneName(number));
}

void FindInFilesPanes::clear(int number)
{
    if (Pane* p = made(number)) {
        p->log->clear();
        p->open.clear();
    }
}

void FindInFilesPanes::beginGroup(int number, const QString& title, int flags)
{
    if (Pane* p = made(number))
        p->open.append(p->log->beginGroup(title, flags));
}

void FindInFilesPanes::endGroup(int number)
{
    // Stack and log must change together, or a later icon would go to the wrong group.
    Pane* p = made(number);
    if (!p || p->open.isEmpty())
        return;
    p->open.removeLast();
    p->log->endGroup();
}

void FindInFilesPanes::cancelGroup(int number)
{
    Pane* p = made(number);
    if (!p || p->open.isEmpty())
        return;
    p->open.removeLast();
    p->log->cancelGroup();
}

void FindInFilesPanes::setGroupPixmap(int number, const QPixmap& pixmap)
{
    Pane* p = made(number);
    if (p && !p->open.isEmpty())
        p->log->setPixmap(p->open.last(), pixmap);
}

void FindInFilesPanes::addResult(int number, const DiagnosticData& result, int flags)
{
    if (Pane* p = made(number))
        p->log->addResult(result, flags);
}

void FindInFilesPanes::addSuccess(int number, const QString& text, int flags)
{
    if (Pane* p = made(number))
        p->log->addSuccess(text, flags);
}

void FindInFilesPanes::addError(int number, const QString& text, int flags)
{
    if (Pane* p = made(number))
        p->log->addError(text, flags);
}
