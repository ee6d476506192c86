#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "doctools/DocumentationRun.h"
#include "doctools/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw HException(message.toStdString());
}

// The next node in document order after node, staying among the descendants of node's
// parent (the whole document when there is none).
QDomNode nextInWalk(const QDomNode& node, const QDomNode& stop)
{
    const QDomNode child = node.firstChild();
    if (!child.isNull())
        return child;
    for (QDomNode up = node; !up.isNull() && up != stop; up = up.parentNode()) {
        const QDomNode sibling = up.nextSibling();
        if (!sibling.isNull())
            return sibling;
    }
    return QDomNode();
}

// Copies the image with its times and permission bits to a new temporary beside the
// output, then renames it over the output, so that the old image stays until the new one
// is whole. Nothing is created on the way: a missing folder fails the copy, and a folder
// under the output's name is not copied into. False with the cause.
bool copyImage(const QString& source, const QString& output, QString* cause)
{
    if (!QFileInfo(QFileInfo(output).path()).isDir()) {
        *cause = systemErrorText(ENOENT);
        return false;
    }
    if (QFileInfo(output).isDir()) {
        *cause = systemErrorText(EISDIR);
        return false;
    }
    return copyFile(source, output, cause);
}

// Why a file a page refers to cannot be copied without reading it: anything but a regular
// file (a FIFO would hold the run until a writer came). Empty for a regular or missing one.
QString copyRefusal(const QString& source)
{
    const QFileInfo info(source);
    return info.exists() && !info.isFile() ? QStringLiteral("it is not a regular file") : QString();
}

} // namespace

QString normalizePath(const QString& path)
{
    const qsizetype firstSlash = path.indexOf(QLatin1Char('/'));
    if (firstSlash < 0)
        return path;
    // The text before the first '/' has no '/' in front of it, so no ".." can fold it away.
    QString result = path.left(firstSlash);
    std::vector<QString> segments;
    for (const QString& segment : path.mid(firstSlash + 1).split(QLatin1Char('/'))) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            auto named = segments.end();
            while (named != segments.begin() && (named - 1)->isEmpty())
                --named;
            if (named != segments.begin() && *(named - 1) != QLatin1String("..")) {
                segments.erase(named - 1, segments.end());
                continue;
            }
        }
        segments.push_back(segment);
    }
    for (const QString& segment : segments)
        result += QLatin1Char('/') + segment;
    while (result.contains(QLatin1String("//")))
        result.replace(QLatin1String("//"), QLatin1String("/"));
    return result;
}

QString relativeRootPrefix(const QString& path)
{
    QString rest = path;
    if (rest.startsWith(QLatin1String("./")))
        rest.remove(0, 2);
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    const qsizetype levels = rest.count(QLatin1Char('/'));
    return levels == 0 ? QStringLiteral("./") : QStringLiteral("../").repeated(levels);
}

void prepareOutputFile(const QString& output)
{
    makePath(QDir(QFileInfo(output).path()));
}

QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // Climb to the deepest part that exists; a name that is a dangling symlink counts as
    // existing, so that it is resolved (and refused) rather than written through.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(existing + rest);
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    QFileInfo info(existing);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) // a dangling symlink: where it points
        canonical = QDir::cleanPath(QFileInfo(info.symLinkTarget()).absoluteFilePath());
    return QDir::cleanPath(canonical + rest);
}

bool liesWithin(const QString& path, const QString& folder)
{
    const QString resolved = resolvedPath(path);
    const QString base = resolvedPath(folder);
    return resolved == base
        || resolved.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/'));
}

void doxygenFilter(QDomNode node)
{
    while (!node.isNull()) {
        const QDomNode next = node.nextSibling();
        const QDomElement element = node.toElement();
        QDomNode parent = node.parentNode();
        const QString divClass = !element.isNull() && element.tagName() == QLatin1String("div")
            ? element.attribute(QStringLiteral("class"))
            : QString();
        if (divClass == QLatin1String("navtab")) {
            if (parent.toElement().tagName() == QLatin1String("td"))
                parent.parentNode().removeChild(parent);
            else
                parent.removeChild(node);
        } else if (divClass == QLatin1String("nav")) {
            parent.removeChild(node);
        } else if (node.isText() && parent.toElement().tagName() == QLatin1String("body")) {
            QDomElement paragraph = node.ownerDocument().createElement(QStringLiteral("p"));
            parent.replaceChild(paragraph, node);
            paragraph.appendChild(node);
        }
        doxygenFilter(node.firstChild());
        node = next;
    }
}

DocumentationRun::DocumentationRun(std::ostream& log)
    : log(log)
{
}

void DocumentationRun::report(const QString& line)
{
    log << line.toStdString() << '\n';
}

void DocumentationRun::appendIfAbsent(QStringList& list, Seen& seen, const QString& text)
{
    if (!listed(list, seen, text))
        list.append(text);
}

bool DocumentationRun::listed(const QStringList& list, Seen& seen, const QString& text)
{
    for (; seen.known < list.size(); ++seen.known)
        seen.texts.insert(list.at(seen.known));
    return seen.texts.contains(text);
}

QString DocumentationRun::inputFile(const QString& path) const
{
    const QString file = inputDirectory + QLatin1Char('/') + path;
    if (!liesWithin(file, inputDirectory))
        fail(QStringLiteral("%1 lies outside the input folder %2").arg(path, inputDirectory));
    return file;
}

QString DocumentationRun::outputFile(const QString& path) const
{
    const QString file = outputDirectory + QLatin1Char('/') + path;
    if (!liesWithin(file, outputDirectory))
        fail(QStringLiteral("%1 lies outside the output folder %2").arg(path, outputDirectory));
    return file;
}

bool DocumentationRun::mustRebuild(const QString& source, const QString& output) const
{
    if (buildAll)
        return true;
    const QFileInfo outputInfo(output);
    const QFileInfo sourceInfo(source);
    // A folder, FIFO or device under either name is never up to date, whatever its time says:
    // the copy or write is tried, and its failure said.
    if (!outputInfo.exists() || !outputInfo.isFile())
        return true;
    if (sourceInfo.exists() && !sourceInfo.isFile())
        return true;
    return sourceInfo.exists() && sourceInfo.lastModified() > outputInfo.lastModified();
}

void DocumentationRun::processPageFile(const QString& path, PageFilter filter)
{
    processPage(inputFile(path), outputFile(path), path, filter);
}

void DocumentationRun::processPage(
    const QString& source, const QString& output, const QString& path, PageFilter filter)
{
    bool save = mustRebuild(source, output);
    if (!save && pageTemplate.hasTemplate())
        save = pageTemplate.templateTime() > QFileInfo(output).lastModified();
    report(QStringLiteral("Processing html file ") + source);
    pagePrefix = relativeRootPrefix(path);
    QString cleaned = path;
    cleanPath(cleaned);
    const qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/'));
    pageDirectory = slash < 0 ? QStringLiteral(".")
        : slash == 0          ? QStringLiteral("/")
                              : cleaned.left(slash);

    // An up-to-date page is still read and rewritten, so that the files it refers to are
    // recorded and copied.
    pageTemplate.loadPage(source, !namedFiles.contains(path));
    if (filter)
        filter(pageTemplate.document().firstChild());
    if (pageTemplate.hasTemplate())
        pageTemplate.apply();
    rewriteLinks(pageTemplate.document());
    if (save) {
        prepareOutputFile(output);
        pageTemplate.savePage(output);
    } else {
        report(QStringLiteral("Nothing to do for html file ") + source);
    }
}

std::optional<DocumentationRun::ResolvedReference> DocumentationRun::resolveReference(
    const QString& reference) const
{
    ResolvedReference resolved;
    if (QFileInfo(reference).isRelative()) {
        resolved.rootRelativePath
            = normalizePath(QLatin1Char('/') + pageDirectory + QLatin1Char('/') + reference);
        resolved.rewritten = reference;
    } else {
        resolved.rootRelativePath = reference;
        resolved.rewritten = normalizePath(pagePrefix + reference);
    }
    // A ".." left after folding climbs above the root: copying it would replace a file
    // outside the output tree.
    if (normalizePath(resolved.rootRelativePath)
            .split(QLatin1Char('/'))
            .contains(QLatin1String("..")))
        return std::nullopt;
    return resolved;
}

void DocumentationRun::rewriteLinks(QDomNode node)
{
    if (node.isNull())
        return;
    auto rewrite = [this](QDomElement& element, const QString& attribute, QStringList& files,
                       Seen& seen) {
        const QString value = element.attribute(attribute);
        if (value.isEmpty())
            return;
        const auto resolved = resolveReference(value);
        if (!resolved) {
            report(QStringLiteral("warning: %1 refers outside the documentation root").arg(value));
            return;
        }
        element.setAttribute(attribute, resolved->rewritten);
        appendIfAbsent(files, seen, resolved->rootRelativePath);
    };
    const QDomNode stop = node.parentNode();
    for (QDomNode current = node; !current.isNull(); current = nextInWalk(current, stop)) {
        QDomElement element = current.toElement();
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        if (tag == QLatin1String("img")) {
            rewrite(element, QStringLiteral("src"), imageFiles, seenImageFiles);
        } else if (tag == QLatin1String("link")) {
            rewrite(element, QStringLiteral("href"), extraFiles, seenExtraFiles);
        } else if (tag == QLatin1String("script")) {
            rewrite(element, QStringLiteral("src"), extraFiles, seenExtraFiles);
        } else if (tag == QLatin1String("a")) {
            const QString href = element.attribute(QStringLiteral("href"));
            if (href.isEmpty())
                continue;
            // Without a scheme a link names a file of the documentation; an in-page anchor
            // ("#part") names none and keeps its text.
            const QUrl url(href);
            const bool local = url.scheme().isEmpty() || url.scheme() == QLatin1String("file");
            if (!url.isValid() || !local || url.path().isEmpty())
                continue;
            const auto resolved = resolveReference(url.path());
            if (!resolved) {
                report(
                    QStringLiteral("warning: %1 refers outside the documentation root").arg(href));
                continue;
            }
            QString rewritten = resolved->rewritten;
            if (url.hasFragment())
                rewritten += QLatin1Char('#') + url.fragment();
            element.setAttribute(QStringLiteral("href"), rewritten);
            appendIfAbsent(linkedPages, seenLinkedPages, resolved->rootRelativePath);
        }
    }
}

void DocumentationRun::copyIfNewer(const QString& path)
{
    const QString source = inputFile(path);
    const QString output = outputFile(path);
    if (!mustRebuild(source, output)) {
        report(QStringLiteral("No need to copy %1 (up-to-date)").arg(source));
        return;
    }
    report(QStringLiteral("Copying %1").arg(source));
    QByteArray bytes;
    if (namedFiles.contains(path)) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("can't open %1 for reading").arg(source));
        bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            fail(QStringLiteral("can't open %1 for reading").arg(source));
    } else {
        QString why;
        if (!readOwnFile(source, &bytes, &why, std::numeric_limits<qint64>::max()))
            fail(withCause(QStringLiteral("can't open %1 for reading").arg(source), why));
    }
    prepareOutputFile(output);
    QString cause;
    if (writeOutputFile(output, bytes, OutputName::Made, &cause) != WriteResult::Written)
        fail(withCause(QStringLiteral("can't open %1 for writing").arg(output), cause));
    // An image that its own copy could not place (its folder was missing) is in place now.
    unplacedImages.remove(QDir::cleanPath(output));
}

void DocumentationRun::copyImages()
{
    for (qsizetype i = 0; i < imageFiles.size(); ++i) {
        const QString source = inputFile(imageFiles.at(i));
        const QString output = outputFile(imageFiles.at(i));
        if (!mustRebuild(source, output)) {
            report(QStringLiteral("No need to copy ") + source + QStringLiteral(" (up-to-date)"));
            continue;
        }
        report(QStringLiteral("Copying image %1 verbatim...").arg(source));
        QString cause = copyRefusal(source);
        if (cause.isEmpty() && copyImage(source, output, &cause))
            continue;
        report(withCause(QStringLiteral("Can't copy ") + source, cause));
        unplacedImages.insert(QDir::cleanPath(output));
    }
}

void DocumentationRun::copyExtraFiles()
{
    for (qsizetype i = 0; i < extraFiles.size(); ++i)
        copyIfNewer(extraFiles.at(i));
}
