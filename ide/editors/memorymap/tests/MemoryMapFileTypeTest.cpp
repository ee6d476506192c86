/*
 * Opens one memory map file three times through MemoryMapFileType and checks what the main window
 * and the message handler receive each time. WindowDouble takes the window's place: it records the
 * calls, and its open table decides whether the next edit finds an editor already there. The host
 * pointer and the prompt handlers are set before the first edit and cleared at the end, since they
 * refer to locals of the test.
 */
#include "ide/editors/memorymap/MemoryMapFileType.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/editors/memorymap/MemoryMapEditHost.h"

#include "core/Path.h"
#include "ide/editors/code/CodeEditPrompts.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The main window's side: one open editor per file, and what the file type asked of it.
class WindowDouble : public MemoryMapEditHost {
public:
    void addWatch(const QString&, const QString&) override { }
    void showMemory(std::uint32_t, std::uint32_t) override { }
    QWidget* findEditor(const Path& path) const override { return open.value(path.toString()); }
    void focusEdit(QWidget* editor) override { focused << editor; }
    void addEditor(MemoryMapEdit* editor) override
    {
        added << editor;
        open.insert(editor->path().toString(), editor);
    }
    void addRecentFile(const Path& path) override { recent << path.toString(); }

    // Entries turn null when their widget is destroyed, so findEditor answers null then, as it
    // does for a path never added.
    QHash<QString, QPointer<QWidget>> open;
    QList<QWidget*> focused;
    QList<MemoryMapEdit*> added;
    QStringList recent;
};

TEST(MemoryMapFileType, OpensOneEditorPerFileAndRefusesASecondKind)
{
    WindowDouble window;
    setMemoryMapEditHost(&window);
    QStringList warnings;
    CodeEditPromptHandlers handlers;
    handlers.message = [&](const CodeEditMessage& message) {
        warnings << message.caption + QLatin1Char('|') + message.text;
        return 0;
    };
    setCodeEditPromptHandlers(handlers);
    const QString name = QStringLiteral(ORV_SOURCE_DIR "/cli/data/targets/MSP430F449.xml");
    MemoryMapFileType type(nullptr, true);
    ASSERT_TRUE(type.edit(Path(name), nullptr));
    // An assertion, since front() on an empty list is undefined.
    ASSERT_EQ(window.added.size(), 1);
    // The test takes ownership here; the window double holds just plain and guarded pointers.
    std::unique_ptr<MemoryMapEdit> editor(window.added.front());
    EXPECT_TRUE(editor->memoryDefinition());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("MSP430F449.xml"));
    EXPECT_EQ(window.recent, QStringList { name });
    EXPECT_FALSE(type.edit(Path(name), nullptr));
    EXPECT_EQ(window.focused, QList<QWidget*> { editor.get() });
    EXPECT_TRUE(warnings.isEmpty());

    QLabel textEditor;
    // The same key now leads to a widget that is not a MemoryMapEdit, so the third edit has to
    // warn, focus that widget and add nothing.
    window.open.insert(name, &textEditor);
    EXPECT_FALSE(type.edit(Path(name), nullptr));
    EXPECT_EQ(warnings,
        QStringList { QStringLiteral("Cannot open MSP430F449.xml|Files can only be opened as one "
                                     "type at a time.\nClose existing editor.") });
    EXPECT_EQ(window.focused.back(), &textEditor);
    EXPECT_EQ(window.added.size(), 1);
    setCodeEditPromptHandlers({});
    setMemoryMapEditHost(nullptr);
}

} // namespace
