// Feeds arbitrary bytes to the breakpoints window as the "Breakpoints" element of a session
// file, then writes the session back: every element whose state is not 1 makes one row in
// a user group, and what is written reads back as the same rows.
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/widgets/VindleListView.h"
#include "testsupport/DeadWire.h"

#include <QApplication>
#include <QDomDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Program {
    Program()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
        qInstallMessageHandler(testsupport::silentUnlessDeadWire);
        application = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<BreakpointWindow>(nullptr);
        // The toolkit's locale-aware sorting keeps a collator until the program ends, which
        // the leak checker would report; the rows' order plays no part in what is checked.
        window->listView()->setSorting(-1);
    }

    QTemporaryDir settingsHome;
    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> application;
    std::unique_ptr<BreakpointWindow> window;
};

QStringList rowTexts(BreakpointWindow& window)
{
    QStringList texts;
    for (const BreakpointListItem* row : window.breakpointRows())
        texts << row->group() + QLatin1Char('|') + row->text(0) + QLatin1Char('|')
                + QString::number(row->state()) + QLatin1Char('|') + row->chainFrom();
    texts.sort();
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Program program;
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QDomElement element = document.documentElement();
    BreakpointWindow& window = *program.window;
    window.loadSession(document, element);
    // Rows are only made, never lost, while a session is read.
    for (const BreakpointListItem* row : window.breakpointRows())
        if (row->state() == NoBreakpoint)
            __builtin_trap();

    QDomDocument saved;
    QDomElement savedElement = saved.createElement(QStringLiteral("Breakpoints"));
    saved.appendChild(savedElement);
    window.saveSession(saved, savedElement);
    const QStringList first = rowTexts(window);
    window.deleteAllBreakpoints();
    window.loadSession(saved, savedElement);
    if (rowTexts(window) != first)
        __builtin_trap();
    window.deleteAllBreakpoints();
    return 0;
}
