// The help system over a documentation folder of 2,000 pages of about 20 KB each: generating
// its contents and word index from the pages, loading them again from the cache, and a
// search for three words.

#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a full generation, a load from the cache and a repeated search against one shared set of
// pages. Each benchmark asks documentation() for the contents path, which writes the pages on the
// first call, and then builds its own HelpSystem on that path. The cache path is derived from the
// contents path, so all three work on the same cache file, and what one leaves there the next can
// load. The benchmarks create widgets, so main has to construct the QApplication before it runs
// them.
constexpr int pageCount = 2000;

// The folder is made once; the first generation adds the anchors the headings lack.
const QString& documentation()
{
    // Static, so the pages outlast the benchmark that first asked for them; QTemporaryDir deletes
    // the folder at program exit.
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        made = true;
        QByteArray contents = "<!DOCTYPE help>\n<help><contents>\n"
                              "<topic title=\"Help\" url=\"page0.htm\" ctags=\"h1|h2\">\n";
        for (int p = 0; p < pageCount; ++p) {
            // page0.htm is named by the enclosing topic and again by the first nested one, so
            // 2,000 pages give 2,001 topic elements.
            contents += "<topic url=\"page" + QByteArray::number(p) + ".htm\" ctags=\"h1|h2\"/>\n";
            QByteArray page
                = "<html><head><title>Page " + QByteArray::number(p) + "</title></head><body>\n";
            int section = 0;
            // The size is checked before a section is added, so a page ends at most one section
            // (about 1 KB) and the closing tags past 20,000 bytes.
            while (page.size() < 20000) {
                page += "<h1>Section " + QByteArray::number(section) + "</h1>\n";
                page += "<h2>Part " + QByteArray::number(section++) + "</h2>\n<p>";
                // The 40 words differ within a section, as w * 13 stays below 997, and repeat in
                // each section of the page. Page 0 has word0, word13, word26 and so on; page 1 has
                // word7, word20, word33.
                for (int w = 0; w < 40; ++w)
                    page += "word" + QByteArray::number((p * 7 + w * 13) % 997)
                        + " and <b>more</b> ";
                page += "&amp; AT&amp;T it&apos;s</p>\n";
            }
            page += "</body></html>\n";
            QFile file(folder.path() + "/page" + QByteArray::number(p) + ".htm");
            file.open(QIODevice::WriteOnly);
            file.write(page);
        }
        // The pattern matches words made only of digits, such as the heading numbers, but not
        // word13.
        contents += "</topic>\n</contents><index><exclude regex=\"^[0-9]+$\"/></index></help>\n";
        QFile file(folder.path() + "/contents.xml");
        file.open(QIODevice::WriteOnly);
        file.write(contents);
    }
    static const QString path = folder.path() + "/contents.xml";
    return path;
}

void GenerateIndex(benchmark::State& state)
{
    const QString contents = documentation();
    const QString cache = HelpSystem::defaultCachePath(contents);
    QWidget window;
    HelpSystem help(&window, contents, cache);
    for (auto _ : state) {
        // With the cache left in place, later iterations would measure loading instead of
        // generating.
        QFile::remove(cache);
        help.initialize();
    }
    state.counters["keywords"] = help.indexWindow()->indexList()->topLevelItemCount();
    state.counters["entries"] = help.contentsWindow()->contentsList()->countItems();
}
BENCHMARK(GenerateIndex)->Unit(benchmark::kMillisecond);

void LoadCache(benchmark::State& state)
{
    const QString contents = documentation();
    const QString cache = HelpSystem::defaultCachePath(contents);
    QWidget window;
    HelpSystem help(&window, contents, cache);
    // When this benchmark is run alone by a filter there is no cache yet, so one untimed call
    // makes it.
    if (!QFile::exists(cache))
        help.initialize();
    for (auto _ : state)
        help.initialize();
    state.counters["entries"] = help.contentsWindow()->contentsList()->countItems();
}
BENCHMARK(LoadCache)->Unit(benchmark::kMillisecond);

void SearchThreeWords(benchmark::State& state)
{
    const QString contents = documentation();
    const QString cache = HelpSystem::defaultCachePath(contents);
    QWidget window;
    HelpSystem help(&window, contents, cache);
    help.initialize();
    HelpSearchWindow* search = help.searchWindow();
    // word13 is on about 80 of the 2,000 pages, while the other two words are on each page, so the
    // query mixes a rare word with very common ones.
    search->setText(QStringLiteral("word13 more section"));
    for (auto _ : state)
        search->searchClicked();
    state.counters["topics"] = search->topicList()->topLevelItemCount();
}
BENCHMARK(SearchThreeWords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so the variable must be
    // set before that; a value from the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
