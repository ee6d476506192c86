// Support packages: installing their members into the installation directory, removing
// them again, registering the files that other parts of the IDE look for in the
// installation's list files, and the "Installed Packages" pages of the internal browser.

#include "core/OwnFolder.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/shell/VindleWindow.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "core/XmlNesting.h"
#include "core/XmlPP.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleStatusBar.h"
#include "objfmt/PackageArchive.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

QString& cachedVindleDir()
{
    static QString directory;
    return directory;
}

const QString installCaption = QStringLiteral("Install Package");

// A critical box with Cancel (the default) and OK; true when the user pressed OK.
bool askToGoOn(QWidget* parent, const QString& text)
{
    ShellQuestion question;
    question.icon = QMessageBox::Critical;
    question.parent = parent;
    question.caption = installCaption;
    question.text = text;
    question.buttons = { QMessageBox::Cancel, QMessageBox::Ok };
    return askUser(question) == QMessageBox::Ok;
}

void tell(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    ShellQuestion question;
    question.icon = icon;
    question.parent = parent;
    question.caption = caption;
    question.text = text;
    askUser(question);
}

// The list a member is registered in, by the member's file name.
struct IncludeList {
    const char* directory;
    const char* list;
    const char* root;
    bool createOnInstall;
};

std::optional<IncludeList> includeListOf(const QString& memberName)
{
    const QString name = QFileInfo(memberName).fileName();
    if (name == QLatin1String("project_templates.xml")
        || name == QLatin1String("project_templates_qzr.xml"))
        return IncludeList { "targets", "project_templates.xml", "projects", false };
    if (name == QLatin1String("samples.xml"))
        return IncludeList { "samples", "samples.xml", "examples", false };
    if (name == QLatin1String("target_support.xml"))
        return IncludeList { "targets", "target_support.xml", "target_support", false };
    if (name.endsWith(QLatin1String("_package.xml")))
        return IncludeList { "packages", "installed_packages.xml", "packages", true };
    return std::nullopt;
}

// A chosen package file, opened for reading its members. A file in the compressed form is
// read through a decompressed copy in a private temporary file, which goes with this.
class PackageFile {
public:
    explicit PackageFile(const QString& path)
    {
        QString source = path;
        if (isCompressedFile(path)) {
            decompressed.setFileTemplate(
                QDir::tempPath() + QStringLiteral("/orvane-package-XXXXXX"));
            if (!decompressed.open())
                return;
            decompressed.close();
            if (!decompressFile(path, decompressed.fileName()))
                return;
            source = decompressed.fileName();
        }
        const QByteArray name = QFile::encodeName(source);
        std::FILE* stream = std::fopen(name.constData(), "rb");
        if (!stream)
            return;
        size = QFileInfo(source).size();
        // The container takes the stream over whatever the outcome.
        readable = archive.open(stream, name.toStdString()) != PackageArchive::BadHeader;
    }
    ~PackageFile() { archive.close(); }

    bool isReadable() const { return readable; }
    const std::vector<PackageMember>& members() const { return archive.members(); }

    // The member's bytes; false when the container does not hold them all.
    bool read(const PackageMember& member, QByteArray& bytes) const
    {
        if (qint64(member.offset) + qint64(member.size) > size)
            return false;
        bytes.resize(qsizetype(member.size));
        std::FILE* stream = archive.file();
        return stream && std::fseek(stream, long(member.offset), SEEK_SET) == 0
            && std::fread(bytes.data(), 1, member.size, stream) == member.size;
    }

private:
    QTemporaryFile decompressed;
    PackageArchive archive;
    qint64 size = 0;
    bool readable = false;
};

QStringList choosePackageFiles(QObject* owner, const QString& okText, const QString& caption)
{
    FileDialog dialog(owner);
    dialog.addFilter(QStringLiteral("*.hzq"), QStringLiteral("Support Package Files"));
    dialog.selectFilterForExtension(QStringLiteral("*.hzq"));
    const QStringList folders = settings()->packageDirectory->toStringList();
    const QStringList files
        = dialog.getFileNames(true, false, folders.value(0), QString(), caption, okText);
    if (!files.isEmpty())
        settings()->packageDirectory->setValue(
            QStringList { QFileInfo(files.first()).absolutePath() });
    return files;
}

QString memberNameOf(const PackageMember& member)
{
    return QString::fromStdString(member.name);
}

QString countNote(int count, const char* done)
{
    return count == 1
        ? QStringLiteral("1 Package Successfully ") + QLatin1String(done)
        : QString::number(count) + QStringLiteral(" Packages Successfully ") + QLatin1String(done);
}

} // namespace

QString vindleDir()
{
    QString& directory = cachedVindleDir();
    if (directory.isEmpty())
        directory = installDirectory();
    return directory;
}

void setVindleDir(const QString& directory)
{
    cachedVindleDir() = directory;
}

QString packageMemberDestination(const QString& installation, const QString& memberName)
{
    if (memberName.isEmpty() || QDir::isAbsolutePath(memberName)
        || memberName.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = memberName.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return {};
    const QString root = QFileInfo(installation).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QString destination = installation + QLatin1Char('/') + memberName;
    // The deepest part of the destination that is there already decides where it leads.
    QString existing = destination;
    while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return {};
        existing = parent;
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved != root && !resolved.startsWith(root + QLatin1Char('/')))
        return {};
    return destination;
}

bool updateIncludeList(QWidget* parent, bool add, const QString& directory, const QString& listName,
    const QString& rootTag, const QString& entryPath, bool create)
{
    const QString folder = vindleDir() + QLatin1Char('/') + directory;
    const QString path = folder + QLatin1Char('/') + listName;
    QByteArray text;
    if (create && !QFileInfo::exists(path)) {
        text = '<' + rootTag.toUtf8() + "/>";
    } else {
        QString why;
        if (!readOwnFile(path, &text, &why))
            return askToGoOn(parent,
                QStringLiteral("Cannot access ") + path
                    + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    QDomDocument document;
    if (!xmlNestingWithin(text) || !document.setContent(text))
        return askToGoOn(parent, QStringLiteral("Failed to load xml file ") + path);
    QDomElement root = document.documentElement();
    if (root.tagName() != rootTag)
        return askToGoOn(parent, QStringLiteral("Failed to find xml tag ") + rootTag);

    const QString value
        = ProjectSystem::makeRelativeFileName(folder, vindleDir() + QLatin1Char('/') + entryPath);
    QDomElement found;
    for (QDomElement e = root.firstChildElement(QStringLiteral("include")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("include")))
        if (e.attribute(QStringLiteral("filename")) == value) {
            found = e;
            break;
        }
    if (!found.isNull() && add)
        return true;
    if (!found.isNull()) {
        root.removeChild(found);
    } else if (add) {
        QDomElement include = document.createElement(QStringLiteral("include"));
        include.setAttribute(QStringLiteral("filename"), value);
        root.appendChild(include);
    }
    makePath(QDir(folder));
    if (!replaceFileContents(path, document.toByteArray(2)))
        return askToGoOn(parent, QStringLiteral("Cannot write ") + path);
    return true;
}

InstalledPackagesPages& VindleWindow::installedPackagesPages()
{
    if (!packagePages)
        packagePages = std::make_shared<InstalledPackagesPages>();
    return *packagePages;
}

void VindleWindow::installPackage()
{
    installedPackagesPages().clear();
    const QStringList files = choosePackageFiles(
        this, QStringLiteral("&Install"), QStringLiteral("Install Target Support Packages"));
    if (files.isEmpty())
        return;
    const QString installation = vindleDir();
    int installed = 0;
    for (const QString& file : files) {
        PackageFile package(file);
        if (!package.isReadable()) {
            tell(this, QMessageBox::Warning, installCaption,
                QStringLiteral("Cannot access ") + file);
            continue;
        }
        for (const PackageMember& member : package.members()) {
            const QString name = memberNameOf(member);
            const QString destination = packageMemberDestination(installation, name);
            const QString shown
                = destination.isEmpty() ? installation + QLatin1Char('/') + name : destination;
            auto cannotWrite = [&] {
                if (askToGoOn(this,
                        QStringLiteral("Cannot create ") + shown + QStringLiteral(" for writing")))
                    return true;
                tell(this, QMessageBox::Information, QStringLiteral("Package Installation"),
                    QStringLiteral("Installation Failed"));
                return false;
            };
            // A member that would reach outside the installation is neither written nor
            // registered.
            if (destination.isEmpty()) {
                if (!cannotWrite())
                    return;
                continue;
            }
            const QFileInfo existing(destination);
            const qint64 time = existing.exists() ? existing.lastModified().toSecsSinceEpoch() : 0;
            bool write = time < qint64(member.modificationTime);
            if (time > qint64(member.modificationTime)) {
                ShellQuestion question;
                question.parent = this;
                question.caption = installCaption;
                question.text = destination
                    + QStringLiteral(" exists and is dated later than package file - overwrite?");
                question.buttons = { QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel };
                const QMessageBox::StandardButton answer = askUser(question);
                if (answer == QMessageBox::Cancel) {
                    tell(this, QMessageBox::Information, QStringLiteral("Package Installation"),
                        QStringLiteral("Installation Cancelled"));
                    return;
                }
                write = answer == QMessageBox::Yes;
            }
            if (write) {
                makePath(existing.dir());
                QByteArray bytes;
                // The installed file is replaced only by a whole new one.
                const bool written = package.read(member, bytes)
                    && writeFileWithTime(destination, std::size_t(bytes.size()), bytes.constData(),
                        member.attributeFlag == 0, member.modificationTime);
                if (!written && !cannotWrite())
                    return;
            }
            if (const std::optional<IncludeList> list = includeListOf(name))
                if (!updateIncludeList(this, true, QLatin1String(list->directory),
                        QLatin1String(list->list), QLatin1String(list->root), name,
                        list->createOnInstall)) {
                    tell(this, QMessageBox::Information, installCaption,
                        QStringLiteral("Installation Failed"));
                    return;
                }
        }
        ++installed;
    }
    viewPackages();
    windowStatusBar->note(countNote(installed, "Installed"));
    // The exit check closes the solution, so its path is taken first.
    if (theProjectSystem && theProjectSystem->hasSolution()) {
        const QString solution = theProjectSystem->solutionFilePath();
        if (canExit(QStringLiteral("Install Package")))
            openSolution(solution);
    }
}

void VindleWindow::unInstallPackage()
{
    installedPackagesPages().clear();
    const QStringList files = choosePackageFiles(
        this, QStringLiteral("&Remove"), QStringLiteral("Remove Target Support Packages"));
    if (files.isEmpty())
        return;
    const QString installation = vindleDir();
    int removed = 0;
    for (const QString& file : files) {
        PackageFile package(file);
        if (!package.isReadable()) {
            tell(this, QMessageBox::Warning, installCaption,
                QStringLiteral("Cannot access ") + file);
            continue;
        }
        bool complete = true;
        for (const PackageMember& member : package.members()) {
            const QString name = memberNameOf(member);
            const QString destination = packageMemberDestination(installation, name);
            if (destination.isEmpty())
                continue;
            const QFileInfo installed(destination);
            if (installed.exists() || installed.isSymLink()) {
                removeFile(destination);
                if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
                    tell(this, QMessageBox::Warning, installCaption,
                        QStringLiteral("Cannot remove ") + destination);
                    complete = false;
                }
            }
            // The answers do not stop a removal.
            if (const std::optional<IncludeList> list = includeListOf(name))
                updateIncludeList(this, false, QLatin1String(list->directory),
                    QLatin1String(list->list), QLatin1String(list->root), name, false);
        }
        if (complete)
            ++removed;
    }
    viewPackages();
    windowStatusBar->note(countNote(removed, "Removed"));
}

void VindleWindow::viewPackages()
{
    dynamicPage = QString();
    showURL(QStringLiteral("dynamic://packages"));
    focusWindow(webBrowser);
}

void VindleWindow::downloadPackages()
{
    externalBrowserShowURL(settings()->packageDownloadAddress->value()
        + QString::fromLatin1(platformName()).toLower() + QLatin1Char('_')
        + QString::fromLatin1(releaseNumber()).replace(QLatin1Char('.'), QLatin1Char('_')));
}

QString VindleWindow::dynamicPageText(const QString& url, QString& title)
{
    // The pages' own links are written with backslashes, which a clicked link hands on
    // percent-encoded; either form is made slashes first.
    const QUrl address(QString(url)
                           .replace(QStringLiteral("%5C"), QStringLiteral("/"), Qt::CaseInsensitive)
                           .replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (address.host() != QLatin1String("packages"))
        return {};
    title = address.path(QUrl::FullyDecoded).mid(1);
    if (title.isEmpty())
        title = QStringLiteral("Installed Packages");
    return installedPackagesPages().page(title);
}

namespace {

// The files of a package element by group name; a "group" element names the group of its
// children and of the elements after it at the same level.
void collectPackageFiles(const QDomElement& node, QString group, QMap<QString, QString>& groups)
{
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("file")) {
            const QString path
                = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
                    e.attribute(QStringLiteral("file_name")));
            QString name = group;
            if (name.isEmpty()) {
                if (path.endsWith(QLatin1String(".hzp")))
                    name = QStringLiteral("Solution Files");
                else if (path.endsWith(QLatin1String(".htm"))
                    || path.endsWith(QLatin1String(".html")))
                    name = QStringLiteral("Documentation");
                else
                    name = QStringLiteral("ZZ");
            }
            groups[name] += QStringLiteral("<tr><td><a href=\"file://") + htmlEscape(path)
                + QStringLiteral("\">") + htmlEscape(e.attribute(QStringLiteral("title")))
                + QStringLiteral("</a></td></tr>");
        } else if (e.tagName() == QLatin1String("group")) {
            group = e.attribute(QStringLiteral("title"));
        }
        collectPackageFiles(e, group, groups);
    }
}

const QString installHint = QStringLiteral(
    "<p>To install a support package click <b>Tools > Install Package</b>, select the package "
    "file you wish to install using the file browser and then click <b>Install</b>.</p>");

} // namespace

QString InstalledPackagesPages::page(const QString& title)
{
    if (!built)
        build();
    return pages.value(title);
}

void InstalledPackagesPages::build()
{
    pages.clear();
    QList<QDomElement> packages;
    XmlPP preprocessor;
    if (preprocessor.load(
            vindleDir() + QStringLiteral("/packages/installed_packages.xml"), QString(), false)) {
        const QDomNodeList found
            = preprocessor.document().elementsByTagName(QStringLiteral("package"));
        for (int i = 0; i < found.size(); ++i)
            packages.append(found.at(i).toElement());
    }
    QStringList rows;
    for (const QDomElement& package : packages) {
        auto attribute
            = [&package](const char* name) { return package.attribute(QLatin1String(name)); };
        const QString cpuMaker = attribute("cpu_manufacturer");
        QString boardMaker = attribute("board_manufacturer");
        if (boardMaker.isEmpty())
            boardMaker = cpuMaker;
        QString cpuName = attribute("cpu_name");
        if (cpuName.isEmpty())
            cpuName = attribute("cpu_family");
        const QString boardName = attribute("board_name");
        const bool board = !boardName.isEmpty();
        QString title = attribute("title");
        if (title.isEmpty()) {
            if (!board)
                title = cpuMaker + QLatin1Char(' ') + cpuName
                    + QStringLiteral(" CPU Support Package");
            else if (boardName.endsWith(QLatin1String("board"), Qt::CaseInsensitive))
                title = boardMaker + QLatin1Char(' ') + boardName
                    + QStringLiteral(" Support Package");
            else
                title = boardMaker + QLatin1Char(' ') + boardName
                    + QStringLiteral(" Board Support Package");
        }
        QString description = htmlEscape(attribute("description"));
        if (description.isEmpty())
            description = board
                ? QStringLiteral("This package contains project templates, system files and "
                                 "example programs for the <b>")
                    + htmlEscape(boardMaker + QLatin1Char(' ') + boardName)
                    + QStringLiteral("</b>.")
                : QStringLiteral("This package contains project templates and system files for "
                                 "the <b>")
                    + htmlEscape(cpuMaker + QLatin1Char(' ') + cpuName) + QStringLiteral("</b>.");
        const QString shownTitle = htmlEscape(title);
        rows.append(QStringLiteral("<tr><td><a href=\"dynamic:\\\\packages\\") + shownTitle
            + QStringLiteral("\">") + shownTitle + QStringLiteral("</a></td><td>")
            + htmlEscape(attribute("version")) + QStringLiteral("</td></tr>\n"));

        QString text = QStringLiteral("<p>") + description + QStringLiteral("</p>");
        QMap<QString, QString> groups;
        collectPackageFiles(package, QString(), groups);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            text += QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr "
                                   "bgcolor=\"#cccccc\"><td><b>")
                + (it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files")
                                                   : htmlEscape(it.key()))
                + QStringLiteral("</b></td></tr>") + it.value() + QStringLiteral("</table>");
        pages.insert(title, text);
    }
    QString list;
    if (rows.isEmpty()) {
        list = QStringLiteral("<p>There are no packages currently installed.</p>");
    } else {
        rows.sort();
        list = QStringLiteral("<p>The following support packages have been installed, click on "
                              "the links to get more information on each package and its "
                              "contents:</p>\n<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr "
                              "bgcolor=\"#cccccc\"><td><b>Package</b></td><td><b>Version</b></td>"
                              "</tr>")
            + rows.join(QLatin1Char('\n')) + QStringLiteral("</table>");
    }
    pages.insert(QStringLiteral("Installed Packages"), list + installHint);
    built = true;
}
