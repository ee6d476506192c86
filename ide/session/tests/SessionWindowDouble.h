/*
 * Stands in for the main window in the session tests. The manager calls it through SessionHost: on
 * saving it lists its editors and describes them, on loading it opens files, restores places and
 * takes the focus request. Editor contents and places go through the real EditorSession functions,
 * while focus and debug view calls are only noted for the tests to read.
 */
#pragma once

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/SessionHost.h"
#include "ide/session/EditorSession.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// A main window for the session file: it keeps two properties of its own, lists the
// editors it opened and opens files in real editors.
class SessionWindowDouble : public QWidget, public SessionHost {
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProject)

public:
    QString buildConfiguration() const { return configuration; }
    void setBuildConfiguration(const QString& name) { configuration = name; }
    QString activeProject() const { return project; }
    void setActiveProject(const QString& name) { project = name; }

    QObject* sessionWindow() override { return this; }
    // Names this class itself: its two own properties are saved and restored, while those of
    // QWidget, such as the window title, are left out.
    const char* sessionStopClass() const override { return "SessionWindowDouble"; }
    QList<QWidget*> collectEditors() const override
    {
        // Opening order, which the tests rely on when they match records to editors by index. The
        // pointers stay owned by the window.
        QList<QWidget*> list;
        for (const auto& editor : editors)
            list.append(editor.get());
        return list;
    }
    QWidget* activeCodeEdit(bool) const override { return active; }
    void describeEditor(QWidget* editor, bool isActive, SessionOpenFile& record) const override
    {
        EditorSession::describe(editor, isActive, record);
    }
    QWidget* openFile(const QString& path) override
    {
        // Noted only here, so tests can tell an opening by file type from one by a recorded editor
        // kind.
        opened.append(QStringLiteral("file:") + QFileInfo(path).fileName());
        return QFileInfo(path).suffix() == QStringLiteral("bin") ? openBinaryFile(path)
                                                                 : add<VindleCodeEdit>(path);
    }
    QWidget* openTextFile(const QString& path) override { return add<VindleCodeEdit>(path); }
    QWidget* openHTMLFile(const QString& path) override { return add<HTMLEdit>(path); }
    QWidget* openBinaryFile(const QString& path) override
    {
        editors.push_back(std::make_unique<BinaryEdit>(nullptr, nullptr, Qt::WindowFlags {}, path));
        return editors.back().get();
    }
    void restoreEditor(QWidget* editor, const SessionOpenFile& record) override
    {
        EditorSession::restore(editor, record);
    }
    // Keeps the pointer without moving the real keyboard focus, so the tests need no shown window.
    void focusEdit(QWidget* editor) override { focused = editor; }
    void clearDebugViews() override { ++debugViewsCleared; }

    // An editor of the kind over the file; an empty path gives an untitled document.
    template <typename Editor> Editor* add(const QString& path)
    {
        auto editor = std::make_unique<Editor>();
        // The widget is never shown, so it gets a fixed size before any caret or view position is
        // set.
        editor->resize(400, 300);
        if (!path.isEmpty())
            editor->load(Path(path));
        Editor* raw = editor.get();
        editors.push_back(std::move(editor));
        return raw;
    }
    void closeAll()
    {
        // Both may point into the list, so they are cleared before the editors are destroyed.
        active = nullptr;
        focused = nullptr;
        editors.clear();
    }

    // Owns the editors; the raw pointers handed out are valid until closeAll or the window's end.
    std::vector<std::unique_ptr<QWidget>> editors;
    QWidget* active = nullptr;
    QWidget* focused = nullptr;
    QStringList opened;
    int debugViewsCleared = 0;

private:
    QString configuration;
    QString project;
};
