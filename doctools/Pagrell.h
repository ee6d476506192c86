#pragma once

#include "core/XmlPP.h"
#include "doctools/DocumentationRun.h"
#include "tools/support/ArgParse.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// The options of pagrell. Pages and files given on the command line go straight into the
// run's lists; -define sets a variable of the contents preprocessor.
class PagrellArgParse : public ArgParse {
public:
    PagrellArgParse(Diagnostics& diagnostics, DocumentationRun& run);

    QStringList words;
    QString templateFile;
    QString contentsHtml;
    QString contentsHtmlTemplate;
    QString anchorTarget;
    QStringList copiedPages;
    bool noContentsProcessing = false;
    // Knows the variable output ("html") and every -define.
    std::unique_ptr<XmlPP> contentsPreprocessor;

protected:
    void argument(const char* word) override;
};

void printUsage(std::ostream& out);

// Runs pagrell on its arguments (argv[0] is the program name). Returns the exit status:
// 0, or 999 after a fatal error.
int pagrellMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
