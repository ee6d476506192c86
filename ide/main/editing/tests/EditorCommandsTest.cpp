// Editor commands from the menus and keys of the real main window.

#include "EditingSupport.h"

#include "ide/editors/code/CodeEditPrompts.h"

namespace {

using EditorCommands = EditingJourney;

TEST_F(EditorCommands, CheckSyntaxOnAnXmlFileSaysWhatItFound)
{
    const struct {
        const char* text;
        const char* icon;
    } cases[] = {
        { "<Root>\n  <a/>\n</Root>\n", "information" },
        { "<Root>\n  <a>\n</Root>\n", "warning" },
    };
    ASSERT_NE(start(), nullptr);
    QStringList asked;
    setCodeEditPromptHandlers({ .message = [&](const CodeEditMessage& box) {
        asked.append(QString::fromLatin1(
                         box.icon == CodeEditMessage::Information ? "information" : "warning")
            + QStringLiteral(": ") + box.text);
        return 1;
    } });
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = work.filePath(QStringLiteral("check%1.xml").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        window->editFile(Path(path));
        auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(path)));
        ASSERT_NE(code, nullptr);
        code->setFocus();
        asked.clear();
        ASSERT_TRUE(fire("ToolCheckSyntax"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().startsWith(QLatin1String(c.icon))) << asked.first().toStdString();
    }
    setCodeEditPromptHandlers({});
}

} // namespace
