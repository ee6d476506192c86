// The documentation preprocessor over a generated tree of 2,000 pages in 20 folders, with
// a template, links between pages, an image and a style sheet per page: a full run into
// an empty output folder, and a rerun that finds everything up to date.

#include "doctools/Pagrell.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes generated documentation sources to a temporary folder named after the process id and
// times pagrellMain called in-process on them. The sources sit in a "src" folder, and each
// benchmark puts its output or its own tree beside it, so main can delete everything by removing
// the common parent. The shared tree is built on first use and read by both FullRun and
// UpToDateRerun. ManyLinks uses just its location and writes separate sources for each link count.
constexpr int folders = 20;
constexpr int pagesPerFolder = 100;

void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// One relative name serves as file path, contents entry and link target, so the three always
// agree.
std::string pageName(int folder, int page)
{
    return "part" + std::to_string(folder) + "/page" + std::to_string(page) + ".htm";
}

// The generated tree's source folder, made once for the whole benchmark program.
const std::filesystem::path& sourceTree()
{
    // The lambda runs on the first call alone; later calls return the same path without writing
    // anything.
    static const std::filesystem::path root = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path()
            / ("pagrell-bench-" + std::to_string(getpid())) / "src";
        std::string contents = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<contents>\n";
        for (int f = 0; f < folders; ++f) {
            contents += " <content title=\"Part " + std::to_string(f) + "\">\n";
            for (int p = 0; p < pagesPerFolder; ++p) {
                const std::string name = pageName(f, p);
                contents += "  <content url=\"" + name + "\"/>\n";
                std::string page
                    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><head><title>Page "
                    + std::to_string(p) + " \xe2\x80\x94 part " + std::to_string(f)
                    + "</title><link rel=\"stylesheet\" href=\"/style.css\"/></head><body>\n";
                for (int para = 0; para < 10; ++para)
                    page += "<p>Paragraph " + std::to_string(para)
                        + " with <b>bold</b> <i>italic</i> text and caf\xc3\xa9.</p>\n";
                // The remainders wrap the links round, so each one leads to a page that exists:
                // page 99 links to page 0 of its folder, and part 19 links across to part 0.
                page += "<p><img src=\"/images/figure.png\"/><a href=\"/"
                    + pageName(f, (p + 1) % pagesPerFolder) + "#top\">next</a> <a href=\"/"
                    + pageName((f + 1) % folders, p) + "\">across</a></p>\n</body></html>\n";
                writeText(folder / name, page);
            }
            contents += " </content>\n";
        }
        contents += "</contents>\n";
        writeText(folder / "contents.xml", contents);
        writeText(folder / "style.css", "body { font-family: sans-serif; }\n");
        // Filler bytes under an image name, not a real picture.
        writeText(folder / "images/figure.png", std::string(4096, 'x'));
        writeText(folder / "template.htm",
            "<html><head><title><import element_type=\"title\"/></title>"
            "<import element_type=\"link\" import_root=\"1\"/></head><body>"
            "<div class=\"banner\">Built <macro name=\"Day\"/> <macro name=\"Month\"/> "
            "<macro name=\"Year\"/></div><import element_type=\"body\"/></body></html>");
        return folder;
    }();
    return root;
}

int runPagrell(const std::filesystem::path& output)
{
    // These strings must be named locals: argv holds pointers into them, which have to stay valid
    // until pagrellMain returns.
    const std::string source = sourceTree().string();
    const std::string contents = (sourceTree() / "contents.xml").string();
    const std::string templateFile = (sourceTree() / "template.htm").string();
    const std::string out = output.string();
    const char* argv[]
        = { "pagrell", contents.c_str(), out.c_str(), source.c_str(), "-t", templateFile.c_str() };
    // A stream without a buffer drops whatever is written to it, so printing messages adds no
    // terminal or file output to the time.
    std::ostream discard(nullptr);
    return pagrellMain(6, argv, discard, discard);
}

void FullRun(benchmark::State& state)
{
    const std::filesystem::path output = sourceTree().parent_path() / "full";
    for (auto _ : state) {
        // Emptying the output folder is kept out of the time. Without it, the second iteration
        // would find the pages of the first and no longer be a full run.
        state.PauseTiming();
        std::filesystem::remove_all(output);
        std::filesystem::create_directories(output);
        state.ResumeTiming();
        if (runPagrell(output) != 0) {
            state.SkipWithError("pagrell failed");
            break;
        }
    }
    // Counts pages, 20 * 100 = 2,000 per iteration, so the report also gives pages per second.
    state.SetItemsProcessed(state.iterations() * folders * pagesPerFolder);
}
BENCHMARK(FullRun)->Unit(benchmark::kMillisecond);

void UpToDateRerun(benchmark::State& state)
{
    const std::filesystem::path output = sourceTree().parent_path() / "rerun";
    std::filesystem::remove_all(output);
    std::filesystem::create_directories(output);
    // This untimed first run fills the output folder. The loop never empties it, so each timed run
    // meets the results of an earlier one.
    if (runPagrell(output) != 0) {
        state.SkipWithError("first run failed");
        return;
    }
    for (auto _ : state) {
        if (runPagrell(output) != 0) {
            state.SkipWithError("pagrell failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * folders * pagesPerFolder);
}
BENCHMARK(UpToDateRerun)->Unit(benchmark::kMillisecond);

// One page with N links to N different pages that the contents file does not list: every
// link is recorded once and reported as an orphan. The time per link stays flat as N
// doubles. The 100 images the page shows are there to copy, since a run that cannot copy
// one fails.
void ManyLinks(benchmark::State& state)
{
    const int links = int(state.range(0));
    // Each link count has its own tree, such as links-15000, so the three sizes don't see each
    // other's pages or output.
    const std::filesystem::path root
        = sourceTree().parent_path() / ("links-" + std::to_string(links));
    std::string page = "<html><head><title>Links</title></head><body>\n";
    // The link targets are all different, while the image number repeats after 100: with 15,000
    // links, each image is shown 150 times.
    for (int i = 0; i < links; ++i)
        page += "<p><a href=\"/target" + std::to_string(i) + ".htm#a\">" + std::to_string(i)
            + "</a> <img src=\"/images/i" + std::to_string(i % 100) + ".png\"/></p>\n";
    page += "</body></html>\n";
    writeText(root / "src/links.htm", page);
    writeText(root / "src/contents.xml", "<contents><content url=\"links.htm\"/></contents>\n");
    for (int i = 0; i < 100; ++i)
        writeText(root / ("src/images/i" + std::to_string(i) + ".png"), std::string(64, 'x'));
    const std::string source = (root / "src").string();
    const std::string contents = (root / "src/contents.xml").string();
    const std::string out = (root / "out").string();
    for (auto _ : state) {
        // Each timed run starts with an empty output folder, and clearing it is not timed.
        state.PauseTiming();
        std::filesystem::remove_all(root / "out");
        std::filesystem::create_directories(root / "out");
        state.ResumeTiming();
        const char* argv[] = { "pagrell", contents.c_str(), out.c_str(), source.c_str() };
        std::ostream discard(nullptr);
        if (pagrellMain(4, argv, discard, discard) != 0) {
            state.SkipWithError("pagrell failed");
            break;
        }
    }
    // Items are links here, not pages, so the rate can be compared directly across the three
    // sizes.
    state.SetItemsProcessed(state.iterations() * links);
}
BENCHMARK(ManyLinks)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs after all benchmarks and removes the sources, the outputs and the link trees together.
    // If no benchmark has asked for the shared tree yet, this call builds it first and then
    // deletes it.
    std::filesystem::remove_all(sourceTree().parent_path());
    return 0;
}
