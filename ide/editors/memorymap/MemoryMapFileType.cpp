/*
 * Opens a map file in an editor window and gives the file-opening side of the host interface
 * defaults that do nothing. An open first asks the installed host for an editor of the path; one
 * that is found is brought forward, otherwise a new editor is built, loaded and handed to the
 * host.
 */
#include "ide/editors/memorymap/MemoryMapFileType.h"

#include "core/Path.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/editors/memorymap/MemoryMapEditHost.h"
#include "ide/images/EmbeddedImages.h"

#include <QFileInfo>
#include <QIcon>

QWidget* MemoryMapEditHost::findEditor(const Path&) const
{
    return nullptr;
}

void MemoryMapEditHost::focusEdit(QWidget*) { }

void MemoryMapEditHost::addEditor(MemoryMapEdit*) { }

void MemoryMapEditHost::addRecentFile(const Path&) { }

MemoryMapFileType::MemoryMapFileType(FileTypeHandler* handler, bool memoryDefinition)
    : FileType(QString(), false, 0x04, 0x04, true, handler, nullptr)
    , memoryDefinition_(memoryDefinition)
{
}

bool MemoryMapFileType::edit(const Path& path, ProjectFile*)
{
    MemoryMapEditHost* host = memoryMapEditHost();
    if (!host)
        return false;
    if (QWidget* open = host->findEditor(path)) {
        if (!qobject_cast<MemoryMapEdit*>(open)) {
            CodeEditMessage warning;
            warning.parent = host->mainWindow();
            warning.icon = CodeEditMessage::Warning;
            warning.caption
                = QStringLiteral("Cannot open ") + QFileInfo(path.toString()).fileName();
            warning.text = QStringLiteral(
                "Files can only be opened as one type at a time.\nClose existing editor.");
            askCodeEditMessage(warning);
        }
        host->focusEdit(open);
        // False even when the editor found is a map editor: the result tells whether this call
        // read the file.
        return false;
    }
    auto* editor
        = new MemoryMapEdit(host->mainWindow(), nullptr, Qt::WindowFlags(), memoryDefinition_);
    // Closing the window frees the editor, so a pointer kept beyond that dangles.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    const bool loaded = editor->load(path);
    if (const QPixmap* image = downloadPackagesIcon())
        editor->setWindowIcon(QIcon(*image));
    // Reached after a failed load too; just the recent-files list depends on the result.
    host->addEditor(editor);
    if (loaded)
        host->addRecentFile(path);
    return loaded;
}
