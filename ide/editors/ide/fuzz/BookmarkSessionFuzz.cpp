// Feeds arbitrary bytes to the bookmarks window as the "Bookmarks" element of a session
// file, then writes the session back: every BookmarkItem element makes one row, nothing
// else makes any, and what is written reads back as the same rows.
#include "ide/editors/ide/BookmarksWindow.h"
#include "testsupport/DeadWire.h"

#include <QApplication>
#include <QDomDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Built once and kept for the whole run. Members are destroyed in reverse order, so the window
// goes before the application and the settings folder goes last. argc and argv are members because
// QApplication keeps references to them for its lifetime.
struct Program {
    Program()
    {
        // Both variables must be set before QApplication is built, since Qt picks its platform
        // plugin there.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
        qInstallMessageHandler(testsupport::silentUnlessDeadWire);
        application = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<BookmarksWindow>();
    }

    QTemporaryDir settingsHome;
    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> application;
    std::unique_ptr<BookmarksWindow> window;
};

// Counts direct children only: a BookmarkItem nested inside another element adds nothing.
int bookmarkElements(const QDomElement& element)
{
    int count = 0;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName() == QLatin1String("BookmarkItem"))
            ++count;
    return count;
}

// One string per row, in list order, such as "Bookmark 2|/a.c|8|0|-2", so comparing two lists also
// compares the order.
QStringList rowTexts(const BookmarksWindow& window)
{
    QStringList texts;
    for (const BookmarkItem* row : window.bookmarks())
        texts << row->name() + QLatin1Char('|') + row->path() + QLatin1Char('|')
                + QString::number(row->line()) + QLatin1Char('|') + QString::number(row->column())
                + QLatin1Char('|') + QString::number(row->number());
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
    BookmarksWindow& window = *program.window;
    // The root element is passed whatever its tag, so an input need not be named Bookmarks to
    // reach the loader.
    window.loadSession(document, element);
    if (window.bookmarks().size() != bookmarkElements(element))
        __builtin_trap();

    QDomDocument saved;
    QDomElement savedElement = saved.createElement(QStringLiteral("Bookmarks"));
    saved.appendChild(savedElement);
    window.saveSession(saved, savedElement);
    // Taken before the second load, which replaces the rows being compared.
    const QStringList first = rowTexts(window);
    window.loadSession(saved, savedElement);
    if (rowTexts(window) != first)
        __builtin_trap();
    // The window is shared by later inputs, so each one leaves it empty.
    window.clearAllBookmarks();
    return 0;
}
