// Reads any bytes as a help cache into real contents and index lists, then writes what was
// read and reads that back: a damaged cache must give up cleanly, a good one round-trip.
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"

#include <QApplication>
#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication* application()
{
    static int argc = 1;
    static char name[] = "fuzz_help_cache";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return &app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    HelpContentsList contents;
    HelpIndexList index;
    QList<HelpSystem::QuickLink> links;
    if (!readHelpCache(input, links, contents, index))
        return 0;
    // Lookups by stored topic numbers must find an entry or none.
    for (int i = 0; i < index.topLevelItemCount(); ++i) {
        HelpSearchList topics;
        index.keyword(i)->fillTopics(&topics);
        topics.showResults();
    }
    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    if (!writeHelpCache(output, links, contents, index))
        std::abort();
    output.close();
    output.open(QIODevice::ReadOnly);
    HelpContentsList again;
    HelpIndexList againIndex;
    QList<HelpSystem::QuickLink> againLinks;
    if (!readHelpCache(output, againLinks, again, againIndex) || againLinks != links
        || againIndex.topLevelItemCount() != index.topLevelItemCount()
        || again.countItems() != contents.countItems())
        std::abort();
    return 0;
}
