// The code editor on a generated 100,000-line C file: opening it with the first paint
// (which colours every line once), a full colouring pass, one keystroke at the end with
// its repaint, "/*" typed on line 10 so that every later line is coloured again, Page Down
// with its repaint, and saving; Find Next from the top to a match near the end, and Replace
// All of a one-letter word (25,000 matches) as one undo step.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/QCodeBuffer.h"
#include "ide/editors/languages/CodeEditCParser.h"

#include "core/EnvironmentSettings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int lineCount = 100000;

QByteArray generatedSource()
{
    QByteArray text;
    text.reserve(lineCount * 40);
    for (int i = 0; i < lineCount; ++i) {
        switch (i % 8) {
        case 0:
            // Line comments only: a "/*" typed anywhere then runs to the end of the file.
            text += "// block " + QByteArray::number(i) + "\n";
            break;
        case 1:
            text += "static int value_" + QByteArray::number(i) + " = 0x"
                + QByteArray::number(i, 16) + ";\n";
            break;
        case 2:
            text += "int function_" + QByteArray::number(i) + "(int a, char *b)\n";
            break;
        case 3:
            text += "{\n";
            break;
        case 4:
            text += "    if (a > 3) return b[a] + \"text\"[1]; // note\n";
            break;
        case 5:
            text += "#define MACRO_" + QByteArray::number(i) + " (1 << 4)\n";
            break;
        case 6:
            text += "    return a * 2;\n";
            break;
        default:
            text += "}\n";
            break;
        }
    }
    return text;
}

// The file, written once per run.
struct Fixture {
    QTemporaryDir folder;
    QString path;
    CodeEditCParser parser;

    Fixture()
    {
        path = folder.filePath(QStringLiteral("big.c"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(generatedSource());
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Shown and exposed, so that a repaint paints at once.
std::unique_ptr<CodeEdit> shownEditor()
{
    auto editor = std::make_unique<CodeEdit>();
    editor->resize(800, 600);
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        qFatal("The editor's window was not exposed");
    return editor;
}

std::unique_ptr<CodeEdit> openEditor()
{
    auto editor = shownEditor();
    editor->load(Path(fixture().path));
    editor->setParser(&fixture().parser);
    editor->setFocus();
    editor->repaint();
    return editor;
}

void OpenAndFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = shownEditor();
        state.ResumeTiming();
        editor->load(Path(fixture().path));
        editor->setParser(&fixture().parser);
        editor->repaint();
        benchmark::DoNotOptimize(editor->buffer().lineCount());
    }
}
BENCHMARK(OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

// A file of one long line (the argument is its length in MB), opened with the C colouring
// and painted, then scrolled to its end and painted again: the time must grow with the
// line's length, not with its square.
void OpenOneLongLine(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("line.c"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray piece = "x = y + 1; ";
        QByteArray line;
        line.reserve(state.range(0) * 1024 * 1024);
        while (line.size() < state.range(0) * 1024 * 1024)
            line += piece;
        file.write(line);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = shownEditor();
        state.ResumeTiming();
        editor->load(Path(path));
        editor->setParser(&fixture().parser);
        editor->repaint();
        editor->goToPosition(0, int(state.range(0) * 1024 * 1024) - 1);
        editor->repaint();
        benchmark::DoNotOptimize(editor->buffer().lineCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(OpenOneLongLine)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void FullColouringPass(benchmark::State& state)
{
    QCodeBuffer buffer;
    const QList<QByteArray> lines = generatedSource().split('\n');
    for (const QByteArray& line : lines)
        buffer.appendLine(QString::fromLatin1(line));
    buffer.setParser(&fixture().parser);
    for (auto _ : state) {
        state.PauseTiming();
        // Making each line's text new forgets its start state.
        for (int n = 0; n < buffer.lineCount(); ++n)
            buffer.setLineText(n, buffer.lineText(n));
        state.ResumeTiming();
        buffer.updateParseStates();
    }
}
BENCHMARK(FullColouringPass)->Unit(benchmark::kMillisecond);

void KeystrokeAtTheEnd(benchmark::State& state)
{
    auto editor = openEditor();
    editor->documentEnd();
    for (auto _ : state) {
        QTest::keyClick(editor.get(), Qt::Key_X);
        editor->repaint();
    }
    benchmark::DoNotOptimize(editor->buffer().lineCount());
}
BENCHMARK(KeystrokeAtTheEnd)->Unit(benchmark::kMillisecond);

void CommentOpenedOnLine10(benchmark::State& state)
{
    auto editor = openEditor();
    for (auto _ : state) {
        editor->goToPosition(10, 0);
        QTest::keyClicks(editor.get(), QStringLiteral("/*"));
        // The paint brings the start state of every later line up to date.
        editor->repaint();
        state.PauseTiming();
        while (editor->isUndoAvailable())
            editor->undo();
        editor->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(CommentOpenedOnLine10)->Unit(benchmark::kMillisecond);

// A Return in the middle of the text buffer alone, at 1,000 and at 100,000 lines: the lines
// below it move down, which should cost about the same at either length.
void ReturnInTheMiddleOfTheBuffer(benchmark::State& state)
{
    const int count = int(state.range(0));
    QCodeBuffer buffer;
    for (int n = 0; n < count; ++n)
        buffer.appendLine(QStringLiteral("    if (a > 3) return b[a] + \"text\"[1]; // note"));
    const QCodeBufferPosition middle { count / 2, 4 };
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.insert(middle, QStringLiteral("\n")));
    state.counters["lines"] = count;
}
BENCHMARK(ReturnInTheMiddleOfTheBuffer)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1000)
    ->Unit(benchmark::kNanosecond);

void PageDown(benchmark::State& state)
{
    auto editor = openEditor();
    for (auto _ : state) {
        if (editor->caret().line + editor->visibleLines() >= lineCount) {
            state.PauseTiming();
            editor->documentStart();
            state.ResumeTiming();
        }
        QTest::keyClick(editor.get(), Qt::Key_PageDown);
        editor->repaint();
    }
}
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond);

void Save(benchmark::State& state)
{
    auto editor = openEditor();
    CodeEdit::setBackupDepth(1);
    QTest::keyClick(editor.get(), Qt::Key_X);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor->save());
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

// The search text and options come from the settings, as the editor's commands read them.
EnvironmentSettings& findSettings(const QString& find, const QString& replace, bool wholeWord)
{
    static EnvironmentSettings settings;
    static bool defined = false;
    if (!defined) {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        defined = true;
    }
    settings.findHistory->setValue(QStringList { find });
    settings.replaceHistory->setValue(QStringList { replace });
    settings.findMatchWholeWord->setValue(wholeWord);
    settings.findMatchCase->setValue(true);
    settings.findUseRegExp->setValue(false);
    return settings;
}

void FindNextToNearTheEnd(benchmark::State& state)
{
    auto editor = openEditor();
    findSettings(QStringLiteral("function_99994"), QString(), false);
    for (auto _ : state) {
        state.PauseTiming();
        editor->documentStart();
        state.ResumeTiming();
        editor->findNext();
        benchmark::DoNotOptimize(editor->caret());
    }
    if (editor->caret().line != 99994)
        state.SkipWithError("Find Next missed the match");
}
BENCHMARK(FindNextToNearTheEnd)->Unit(benchmark::kMillisecond);

void ReplaceAllOfAOneLetterWord(benchmark::State& state)
{
    auto editor = openEditor();
    findSettings(QStringLiteral("b"), QStringLiteral("bb"), true);
    for (auto _ : state) {
        editor->replaceAll();
        state.PauseTiming();
        if (editor->undoList().size() != 1)
            state.SkipWithError("Replace All was more than one undo step");
        editor->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(ReplaceAllOfAOneLetterWord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The find settings the benchmarks set are stored: in a folder of the run's own.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
