// Loads a file into a code editor, puts "new " before its first line and saves it as the
// editor's save command does; says "loaded" when the save is about to start, so that a
// test can kill it part of the way through.
#include "ide/editors/code/CodeEdit.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    CodeEdit editor;
    if (!editor.load(Path(QString::fromLocal8Bit(argv[1]))))
        return 1;
    editor.insertAtCaret(QStringLiteral("new "));
    std::puts("loaded");
    std::fflush(stdout);
    return editor.save() ? 0 : 1;
}
