// Loads a file into a code editor, puts "new " before its first line and saves it as the
// editor's save command does; says "loaded" when the save is about to start, so that a
// test can kill it part of the way through. Every message the save shows is printed on a
// line of its own ("message: " and its text, line breaks as spaces) and answered with its
// default button; a file name asked for is not given.
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    CodeEditPromptHandlers handlers;
    handlers.message = [](const CodeEditMessage& message) {
        QString text = message.text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("message: %s\n", qPrintable(text));
        std::fflush(stdout);
        return message.defaultButton;
    };
    handlers.saveFileName = [](const CodeEditFileQuestion&) {
        std::puts("save as asked");
        std::fflush(stdout);
        return QString();
    };
    setCodeEditPromptHandlers(handlers);
    CodeEdit editor;
    if (!editor.load(Path(QString::fromLocal8Bit(argv[1]))))
        return 1;
    editor.insertAtCaret(QStringLiteral("new "));
    std::puts("loaded");
    std::fflush(stdout);
    return editor.save() ? 0 : 1;
}
