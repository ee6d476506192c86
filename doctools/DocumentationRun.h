#pragma once

#include "doctools/PageTemplate.h"

#include <QDomDocument>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Cleans a page after it is loaded; applied to the page document's first child.
using PageFilter = void (*)(QDomNode node);

// One run of the documentation preprocessor: where pages come from and go to, the page
// being processed, and what the pages and the contents file named. Progress and warnings
// go to the log, one line each. Fatal failures throw HException.
class DocumentationRun {
public:
    explicit DocumentationRun(std::ostream& log);

    void report(const QString& line);

    // Pages and the files they depend on.
    void processPageFile(const QString& path, PageFilter filter = nullptr);
    void processPage(
        const QString& source, const QString& output, const QString& path, PageFilter filter);
    void rewriteLinks(QDomNode node);
    struct ResolvedReference {
        QString rootRelativePath;
        QString rewritten;
    };
    // Nothing for a reference that climbs above the documentation root.
    std::optional<ResolvedReference> resolveReference(const QString& reference) const;
    void copyIfNewer(const QString& path);
    void copyImages();
    void copyExtraFiles();

    // The contents file.
    void processContentsEntries(QDomNode node);
    void createContentsHtml(const QDomDocument& contents, const QString& path,
        const QString& templateFile, const QString& anchorTarget);
    void writeContentsHtml(int level, QDomNode node, QStringList& lines);
    void reportOrphanedFiles();

    QString inputDirectory = QStringLiteral(".");
    QString outputDirectory;
    bool buildAll = false;
    QString pagePrefix;
    QString pageDirectory;
    QString anchorTarget;
    QStringList contentsFiles;
    QStringList htmlPages;
    QStringList doxygenPages;
    QStringList imageFiles;
    QStringList extraFiles;
    QStringList linkedPages;
    PageTemplate pageTemplate;
    // The root-relative paths of the pages and files named on the command line, read as
    // they are whatever they are; every other one the run found by itself, and reads only
    // when it is a regular file.
    QSet<QString> namedFiles;
    // The outputs of the images that could not be copied and that no later copy of the run
    // (a -cp file, an orphan) placed: the run goes on past them and fails at its end.
    QSet<QString> unplacedImages;

    // The file below folder that path names, with ".." and symlinks resolved; a path that
    // leads outside the folder is refused with a fatal error, so that no entry, page or
    // link can read or replace a file elsewhere.
    QString inputFile(const QString& path) const;
    QString outputFile(const QString& path) const;

private:
    // Appends text to list unless the list holds it, in constant time: the set learns the
    // entries appended to the list by others (the lists only grow) before it is asked.
    struct Seen {
        QSet<QString> texts;
        qsizetype known = 0;
    };
    void appendIfAbsent(QStringList& list, Seen& seen, const QString& text);
    bool listed(const QStringList& list, Seen& seen, const QString& text);
    bool mustRebuild(const QString& source, const QString& output) const;
    QString entryTitle(const QDomElement& entry, const QString& url);

    std::ostream& log;
    Seen seenContentsFiles;
    Seen seenHtmlPages;
    Seen seenDoxygenPages;
    Seen seenImageFiles;
    Seen seenExtraFiles;
    Seen seenLinkedPages;
};

// Removes "." segments, folds ".." segments into the segment before them where there is
// one, then collapses "//".
QString normalizePath(const QString& path);
// "../" once for each directory level of the root-relative path, "./" at the root.
QString relativeRootPrefix(const QString& path);
// Removes the navigation bars of Doxygen output and puts bare body text into paragraphs.
void doxygenFilter(QDomNode node);
// Makes the output's directory. An existing output stays until its new content is renamed
// over it, so a failed write (a full disk) leaves the old file.
void prepareOutputFile(const QString& output);
// The path with ".." and symlinks resolved as far as it exists, the rest cleaned: what a
// write to the path would replace or create.
QString resolvedPath(const QString& path);
// Whether path lies in folder (or is it), both taken through resolvedPath.
bool liesWithin(const QString& path, const QString& folder);
// Writes the document with one-space indentation as ASCII; false, with the system's words for
// the cause, when it cannot.
bool writeXmlFile(const QString& path, const QDomDocument& document, QString* cause = nullptr);
