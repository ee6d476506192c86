#pragma once

class QWidget;
class SessionOpenFile;

// How the session file sees the IDE's editors. A main window's SessionHost hands its
// editors to these.
namespace EditorSession {

// Fills the record from the editor: a code editor gives its caret, top line, left column
// and source path, an HTML editor is marked as one, an ordinary code editor as a text
// editor (the disassembly and intermixed views get no mark), a binary editor as one. The
// path is the document's, with native separators; an untitled document leaves it empty.
void describe(QWidget* editor, bool active, SessionOpenFile& record);
// Puts a code editor's caret, view and source path back; other editors are left alone.
void restore(QWidget* editor, const SessionOpenFile& record);

} // namespace EditorSession
