#include "doctools/Pagrell.h"

#include "core/HException.h"
#include "doctools/OutputFile.h"
#include "tools/support/SameFile.h"

#include <QDir>
#include <QFile>
#include <QHashSeed>

namespace {

// The status of a fatal error: a shell keeps only the low eight bits of a status, so it is
// small enough to arrive whole.
constexpr int fatalStatus = 99;
// A run that finished but could not copy everything its pages need.
constexpr int failedStatus = 1;

// Thrown by -help: the usage is printed and the run ends there.
struct UsageRequested { };

QString text(const char* word)
{
    return QString::fromLocal8Bit(word);
}

int processDocumentation(
    PagrellArgParse& options, DocumentationRun& run, int count, const char* const* words)
{
    options.parse(count, words);
    const QString contentsFile = options.words.value(0, QStringLiteral("contents.xml"));
    run.outputDirectory = options.words.value(1, QStringLiteral("../debug/msp430/html"));
    if (options.words.size() >= 3)
        run.inputDirectory = options.words.at(2);

    // Run in its own input folder, the contents copy would replace the contents file it
    // is made from with its preprocessed form; the HTML contents file named with -hc could
    // land on any file the run reads, or on the contents copy.
    const QString contentsCopy = run.outputDirectory + QStringLiteral("/contents.xml");
    auto path = [](const QString& name) { return QFile::encodeName(name).toStdString(); };
    std::vector<std::string> outputs;
    if (!options.noContentsProcessing)
        outputs.push_back(path(contentsCopy));
    if (!options.contentsHtml.isEmpty())
        outputs.push_back(path(options.contentsHtml));
    std::vector<std::string> inputs { path(contentsFile) };
    for (const QString& named : { options.templateFile, options.contentsHtmlTemplate }) {
        if (!named.isEmpty())
            inputs.push_back(path(named));
    }
    for (const QStringList* pages : { &run.htmlPages, &run.extraFiles, &options.copiedPages }) {
        for (const QString& page : *pages)
            inputs.push_back(path(run.inputDirectory + QLatin1Char('/') + page));
    }
    inputs.insert(inputs.end(), options.indirectFiles().begin(), options.indirectFiles().end());
    const std::string refusal = sameFileRefusal(outputs, inputs);
    if (!refusal.empty()) {
        run.report(QString::fromStdString(refusal));
        return fatalStatus;
    }

    QDir(run.outputDirectory).mkdir(QStringLiteral("images"));

    QString message;
    int line = 0;
    int column = 0;
    bool loaded = false;
    QFile file(contentsFile);
    if (file.open(QIODevice::ReadOnly))
        loaded = options.contentsPreprocessor->parseSource(
            file.readAll(), contentsFile, &message, &line, &column);
    else
        message = file.errorString();
    if (!loaded) {
        run.report(QStringLiteral("Cannot load contents file ") + contentsFile
            + QStringLiteral(". ") + message + QStringLiteral(" at line ") + QString::number(line)
            + QStringLiteral(", column ") + QString::number(column));
        return fatalStatus;
    }
    const QDomDocument contents = options.contentsPreprocessor->document();

    if (!options.noContentsProcessing) {
        QString cause;
        if (!writeXmlFile(contentsCopy, contents, &cause)) {
            run.report(withCause(QStringLiteral("Cannot write xml file: ") + contentsCopy, cause));
            return fatalStatus;
        }
    }
    if (!options.contentsHtml.isEmpty())
        run.createContentsHtml(
            contents, options.contentsHtml, options.contentsHtmlTemplate, options.anchorTarget);
    if (!options.noContentsProcessing)
        run.processContentsEntries(contents);
    // Processed before the template is loaded, so they are not templated.
    for (const QString& page : options.copiedPages)
        run.processPageFile(page);
    if (!options.templateFile.isEmpty())
        run.pageTemplate.loadTemplate(options.templateFile);
    for (qsizetype i = 0; i < run.htmlPages.size(); ++i)
        run.processPageFile(run.htmlPages.at(i));
    for (qsizetype i = 0; i < run.doxygenPages.size(); ++i)
        run.processPageFile(run.doxygenPages.at(i), doxygenFilter);
    run.copyImages();
    run.copyExtraFiles();
    if (!options.noContentsProcessing)
        run.reportOrphanedFiles();
    // The pages are written, but they show no image where one was not copied.
    if (!run.unplacedImages.isEmpty()) {
        run.report(
            QStringLiteral("%1 image(s) could not be copied").arg(run.unplacedImages.size()));
        return failedStatus;
    }
    return 0;
}

} // namespace

PagrellArgParse::PagrellArgParse(Diagnostics& diagnostics, DocumentationRun& run)
    : ArgParse(diagnostics)
    , contentsPreprocessor(std::make_unique<XmlPP>())
{
    auto setText = [](QString& field) {
        return [&field](const char*, const char* argument) { field = text(argument); };
    };
    // A file named on the command line is read as the user gave it.
    auto appendText = [&run](QStringList& list) {
        return [&list, &run](const char*, const char* argument) {
            list.append(text(argument));
            run.namedFiles.insert(text(argument));
        };
    };
    addOption("-t", SeparateArgument, setText(templateFile));
    addOption("-hc", SeparateArgument, setText(contentsHtml));
    addOption("-hct", SeparateArgument, setText(contentsHtmlTemplate));
    addOption("-hctarg", SeparateArgument, setText(anchorTarget));
    addOption("-ph", SeparateArgument, appendText(run.htmlPages));
    addOption("-cp", SeparateArgument, appendText(run.extraFiles));
    addOption("-cph", SeparateArgument, appendText(copiedPages));
    addOption("-define", SeparateArgument, [this](const char*, const char* argument) {
        const QString definition = text(argument);
        const qsizetype equals = definition.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? definition : definition.left(equals);
        if (name.isEmpty())
            throw HException("format for option should be \"-define VAR=VALUE\"");
        contentsPreprocessor->setVariable(
            name, equals < 0 ? QString() : definition.mid(equals + 1));
    });
    addOption("-nocp", [this](const char*, const char*) { noContentsProcessing = true; });
    addOption("-buildall", [&run](const char*, const char*) { run.buildAll = true; });
    addOption("-help", [](const char*, const char*) { throw UsageRequested(); });
    contentsPreprocessor->setVariable(QStringLiteral("output"), QStringLiteral("html"));
}

void PagrellArgParse::argument(const char* word)
{
    words.append(text(word));
}

void printUsage(std::ostream& out)
{
    out << "Usage: pagrell [contents_file] [output_directory] [input_directory] [template_file]\n"
           "Options:\n"
           "  -t 'file'             Use a template file\n"
           "  -hc 'file'            Create an HTML contents file\n"
           "  -hct 'file'           Use template file to generate HTML contents file\n"
           "  -hctarg 'target'      Specify target attribute for anchors when generating HTML "
           "contents file\n"
           "  -ph 'file'            Process an additional html file including dependent files\n"
           "  -cp 'file'            Copy an additional file\n"
           "  -cph 'file'           Copy an additional html file including dependent files\n"
           "  -define 'var'='value' Set an XMLPP definition.\n"
           "  -nocp                 Don't process any of the files listed in the contents "
           "file.\n"
           "  -buildall             Build all files.\n"
           "\n";
}

int pagrellMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // The XML writer puts attributes in the order of its hash table: a fixed seed makes that
    // order the same in every run, so a build gives the same bytes each time.
    QHashSeed::setDeterministicGlobalSeed();
    Diagnostics diagnostics(argc > 0 ? argv[0] : "pagrell", err);
    DocumentationRun run(err);
    PagrellArgParse options(diagnostics, run);
    try {
        return processDocumentation(options, run, argc > 0 ? argc - 1 : 0, argv + 1);
    } catch (const UsageRequested&) {
        printUsage(out);
        return 0;
    } catch (const HException& failure) {
        err << diagnostics.programName << ": fatal: " << failure.message << std::endl;
        return fatalStatus;
    }
}
