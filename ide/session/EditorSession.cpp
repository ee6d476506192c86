/*
 * Translates between an open editor and its session record. Saving goes through describe, which
 * picks the fields by the editor's type, and loading goes through restore, which needs the file to
 * be open in its editor already.
 */
#include "ide/session/EditorSession.h"

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/SessionOpenFile.h"

#include <QDir>

namespace EditorSession {

void describe(QWidget* editor, bool active, SessionOpenFile& record)
{
    const Edit* edit = dynamic_cast<const Edit*>(editor);
    if (!edit)
        return;
    if (auto* code = qobject_cast<VindleCodeEdit*>(editor)) {
        record.setX(code->caret().column);
        record.setY(code->caret().line);
        record.setTop(code->topLine());
        record.setLeft(code->leftColumn());
        record.setDebugPath(QDir::toNativeSeparators(code->sourcePath().toString()));
        record.setSelected(active ? 1 : 0);
        // Tested inside this branch because an HTMLEdit is a VindleCodeEdit too.
        if (qobject_cast<HTMLEdit*>(editor))
            record.setUseHTMLEdit(1);
        else if (code->debugMode() == 0)
            record.setUseTextEdit(1);
    } else if (qobject_cast<BinaryEdit*>(editor)) {
        record.setUseBinaryEdit(1);
    }
    record.setPath(QDir::toNativeSeparators(edit->path().toString()));
}

void restore(QWidget* editor, const SessionOpenFile& record)
{
    auto* code = qobject_cast<VindleCodeEdit*>(editor);
    if (!code)
        return;
    code->goToPosition(record.y(), record.x());
    // Set after the caret, so that the recorded view has the last word.
    code->setTopLine(record.top());
    code->setLeftColumn(record.left());
    if (!record.debugPath().isEmpty())
        code->setSourcePath(Path(QDir::fromNativeSeparators(record.debugPath())));
}

} // namespace EditorSession
