#pragma once

#include "core/Path.h"

#include <QDateTime>
#include <QString>

// What the main window needs of every document editor (code, binary, memory map): it
// loads, saves, closes and asks about commands through this, without knowing the kind.
class Edit {
public:
    // How far a document may be changed. A locked document changes its state only when
    // forced, so views that must never be edited stay so across reloads of the file state.
    enum ModState { Modifiable = 0, ReadOnly = 1, Locked = 2 };

    Edit() = default;
    virtual ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    // Bytes and lines written or read last time; -1 before the first.
    virtual int savedFileSize() const { return -1; }
    virtual int savedLineCount() const { return -1; }
    virtual Path path() const = 0;
    virtual void setModState(ModState state, bool force) = 0;
    // Derives modifiable or read-only from the file, when it exists; never forced.
    virtual void updateReadOnly();
    virtual bool load(const Path& path) = 0;
    virtual bool isModified() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool canModify() const;
    // The caret's place for the status bar; null when the editor has none.
    virtual QString positionText() const;
    virtual bool save() = 0;
    // Before closing: 1 go on (not modified, or saved), 0 go on without saving, -1 stay.
    virtual int querySave();
    virtual bool close(bool alsoDelete) = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual bool isCommandEnabled(int id) const = 0;

    // The file's modification time when it was last loaded or saved; the main window
    // compares it with the file on disk.
    QDateTime lastModified;
};
