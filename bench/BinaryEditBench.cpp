// The binary editor on a 16 MiB file: opening it, painting a screen, a keystroke in
// overwrite and in insert mode, a page down, and a byte-sequence search that goes round
// the whole file.

#include "ide/editors/binary/BinaryEdit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times single operations of a BinaryEdit on one generated file that all the benchmarks share.
// Except for the opening benchmark, each gets its own visible editor from openBig, then sends it
// synthetic keys or calls and, apart from the search, paints it into an image. Insert mode is a
// static setting shared by all editors, so the keystroke benchmarks set it before they open
// theirs. The QApplication in main must exist before any editor is made.
constexpr int fileBytes = 16 * 1024 * 1024;

const QString& benchFile()
{
    static QTemporaryDir dir;
    // The initializer runs on the first call, so the file is generated once per process. The
    // static folder deletes itself when the program exits.
    static const QString name = [] {
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        QByteArray bytes(fileBytes, '\0');
        std::uint32_t x = 12345;
        for (int i = 0; i < fileBytes; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed start value gives the same
            // bytes on every run. The top byte is taken because the low bits of such a generator
            // repeat after short periods.
            x = x * 1103515245u + 12345u;
            // No 0xEE anywhere, so the search below finds only what is put there.
            char b = char(x >> 24);
            bytes[i] = b == char(0xEE) ? char(0) : b;
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }();
    return name;
}

std::unique_ptr<BinaryEdit> openBig()
{
    auto editor = std::make_unique<BinaryEdit>(nullptr, "bench", Qt::WindowFlags(), Path());
    editor->load(Path(benchFile()));
    editor->resize(720, 600);
    editor->show();
    // Handles the events that resize and show left waiting, so they don't fall into the first
    // timed iteration.
    QApplication::processEvents();
    return editor;
}

// One screen painted into an image: the editor's painting, without the platform's
// presentation of the window.
void paintScreen(BinaryEdit& editor)
{
    static QImage screen;
    if (screen.size() != editor.size())
        screen = QImage(editor.size(), QImage::Format_ARGB32_Premultiplied);
    editor.render(&screen);
}

void pressKey(BinaryEdit& editor, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
}

void BM_Open(benchmark::State& state)
{
    // Makes the file before the loop, so generating it is not timed as part of opening.
    benchFile();
    for (auto _ : state) {
        BinaryEdit editor(nullptr, "bench", Qt::WindowFlags(), Path());
        benchmark::DoNotOptimize(editor.load(Path(benchFile())));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state)
{
    auto editor = openBig();
    for (auto _ : state) {
        paintScreen(*editor);
    }
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

void BM_KeystrokeOverwrite(benchmark::State& state)
{
    BinaryEdit::setInsertMode(false);
    auto editor = openBig();
    editor->findAddress(1000);
    for (auto _ : state) {
        pressKey(*editor, Qt::Key_A, QStringLiteral("a"));
        paintScreen(*editor);
        // Jumps back to 1000 once the caret has passed 2000, so the edits stay in one small range
        // however many iterations run.
        if (editor->caretAddress() > 2000)
            editor->findAddress(1000);
    }
}
BENCHMARK(BM_KeystrokeOverwrite)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInsertNearStart(benchmark::State& state)
{
    BinaryEdit::setInsertMode(true);
    auto editor = openBig();
    // With the caret at 16, nearly all of the 16 MiB lies behind the place of insertion.
    editor->findAddress(16);
    for (auto _ : state) {
        pressKey(*editor, Qt::Key_A, QStringLiteral("a"));
        paintScreen(*editor);
    }
    // Puts the shared mode back to overwrite for the benchmarks that run after this one.
    BinaryEdit::setInsertMode(false);
}
BENCHMARK(BM_KeystrokeInsertNearStart)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state)
{
    auto editor = openBig();
    for (auto _ : state) {
        pressKey(*editor, Qt::Key_PageDown, QString());
        paintScreen(*editor);
    }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

void BM_SequenceSearchWrapping(benchmark::State& state)
{
    auto editor = openBig();
    // The only match lies just before the caret: the search goes round the whole file.
    const QString needle = QStringLiteral("\u00EE\u00EE\u00EE");
    for (std::uint32_t i = 0; i < 3; ++i)
        editor->data()->writeByte(100 + i, 0xEE);
    for (auto _ : state) {
        // The match is at 100 to 102, so every search starts behind it again and must pass the end
        // of the file to reach it.
        editor->findAddress(200);
        editor->findNextValue(needle);
        if (editor->caretAddress() != 100)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_SequenceSearchWrapping)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes Qt's own options out of argv first, so the check for unrecognized
    // arguments below doesn't reject them.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
