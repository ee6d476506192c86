// Importing PDF documents into the help contents: the conversion jobs, the Files List
// and the entries made from a converted outline.
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/toolwindows/help/JobQueue.h"
#include "ide/widgets/TextLogWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The stored form is one string with semicolons between the names; empty parts are dropped, and
// without settings the list is empty.
QStringList filesList()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->helpFilesList)
        return {};
    return settings->helpFilesList->stringValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void setFilesList(const QStringList& files)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (settings && settings->helpFilesList)
        settings->helpFilesList->setStringValue(files.join(QLatin1Char(';')));
}

// The file name without its folder, up to its first dot.
QString baseName(const QString& path)
{
    // "/docs/guide.v2.pdf" gives "guide"; a name without a dot is kept whole.
    const QString name = QFileInfo(path).fileName();
    return name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf('.'));
}

} // namespace

QString HelpContentsWidget::installDirectory() const
{
    // The folder set in install wins over the one worked out from the program's path. The leading
    // :: is needed because this method hides the free function of the same name.
    return install.isEmpty() ? ::installDirectory(QCoreApplication::applicationFilePath())
                             : install;
}

void HelpContentsWidget::importPDFFiles(const QStringList& files)
{
    // The log and the queue are made at the first import and kept, so later imports append to the
    // same queue and the signal is connected once.
    if (!jobQueue) {
        log = new TextLogWidget(this);
        log->hide();
        emit outputPaneAdded(log, QStringLiteral("&PDF Conversion"));
        jobQueue = new JobQueue(this, log, false);
        connect(jobQueue, &JobQueue::allJobsDone, this, &HelpContentsWidget::conversionsDone);
    }
    QStringList list = filesList();
    const QString inst = installDirectory();
    for (const QString& file : files) {
        if (!file.toLower().endsWith(QLatin1String(".pdf")))
            continue;
        // The name without a folder goes into the Files List, while the converter writes the file
        // to the html folder of the installation. Two PDFs with the same base name therefore share
        // one outline name.
        const QString outline = baseName(file) + QStringLiteral(".xml");
        jobQueue->addJob(QJob { QStringLiteral("Convert ") + QFileInfo(file).fileName(),
            QFileInfo(file).absolutePath(),
            { inst + QStringLiteral("/bin/pdftoxml"), file, QStringLiteral("-o"),
                inst + QStringLiteral("/html/") + outline },
            {} });
        list.append(outline);
    }
    // Stored before the queue starts, because start() can emit allJobsDone before it returns, for
    // instance when no converter process could be started or no job was added.
    setFilesList(list);
    jobQueue->start();
}

void HelpContentsWidget::addPDFDocument(const QString& outlinePath)
{
    QByteArray bytes;
    if (!readOwnFile(outlinePath, &bytes))
        return;
    // Nesting is checked on the raw bytes, before a document is built from them, since
    // addPDFOutline() below recurses once for each level.
    const QString nesting = helpNestingError(outlinePath, bytes);
    if (!nesting.isEmpty()) {
        qWarning("%s", qPrintable(nesting));
        return;
    }
    QDomDocument document;
    if (!document.setContent(bytes))
        return;
    // pdfOutlineXml() writes no XML declaration, so the first child is the outline element, whose
    // filename attribute names the PDF.
    const QDomNode root = document.firstChild();
    const QString pdfFile = root.toElement().attribute(QStringLiteral("filename"));
    // A wrapper around a single outline adds no level.
    const QDomNode start = root.childNodes().size() == 1 ? root.firstChild() : root;
    // Just the top entry is recorded with its outline path; remove() uses this to tell a whole
    // document from an entry inside one.
    if (HelpContentsListItem* entry = addPDFOutline(pdfFile, start, nullptr))
        list->pdfDocuments.insert(entry, outlinePath);
}

// Makes an entry for each element from first through its following siblings, recursing for their
// children, and returns the last entry made at this level, or null if there was none. A null
// parent puts the entries at the top of the list.
HelpContentsListItem* HelpContentsWidget::addPDFOutline(
    const QString& pdfFile, const QDomNode& first, HelpContentsListItem* parent)
{
    HelpContentsListItem* previous = nullptr;
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        // A node that is no element adds no level: its children, if it has some, go under the same
        // parent.
        if (!node.isElement()) {
            addPDFOutline(pdfFile, node.firstChild(), parent);
            continue;
        }
        const QDomElement element = node.toElement();
        HelpContentsListItem* entry;
        if (parent) {
            // The cast picks the constructor that takes a parent item; the entry is attached
            // below, at a chosen position.
            entry = new HelpContentsListItem(
                static_cast<HelpContentsListItem*>(nullptr), QString(), QString());
            // Inserting right after the previous sibling keeps the order of the document; the
            // first entry goes to index 0.
            parent->insertChild(previous ? parent->indexOfChild(previous) + 1 : 0, entry);
        } else {
            entry = new HelpContentsListItem(list, QString(), QString());
        }
        entry->kind = 1;
        QString title = element.attribute(QStringLiteral("title"));
        if (title.isEmpty() || title == QLatin1String("Untitled Document"))
            title = baseName(pdfFile);
        entry->setText(0, title);
        entry->setText(1, QString());
        // A missing attribute gives an empty column, as filename and dest do for items from
        // pdfOutlineXml(), which carry a title and a page.
        entry->setText(2, element.attribute(QStringLiteral("filename")));
        entry->setText(3, pdfFile);
        entry->setText(4, element.attribute(QStringLiteral("page")));
        entry->setText(5, element.attribute(QStringLiteral("dest")));
        addPDFOutline(pdfFile, element.firstChild(), entry);
        previous = entry;
    }
    return previous;
}

void HelpContentsList::importPDFs()
{
    QFileDialog dialog(this, QStringLiteral("Import PDFs"), QString(), QStringLiteral("*.pdf"));
    dialog.setObjectName(QStringLiteral("import"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (HelpContentsWidget* pane = helpContentsWindow())
        pane->importPDFFiles(dialog.selectedFiles());
}

void HelpContentsList::remove()
{
    auto* entry = static_cast<HelpContentsListItem*>(currentItem());
    if (!entry)
        return;
    if (pdfDocuments.contains(entry)) {
        // take() drops the map entry before the item is deleted below, so no key is left pointing
        // to a dead item.
        const QString name = QFileInfo(pdfDocuments.take(entry)).fileName();
        QStringList list = filesList();
        // Importing a PDF twice lists its outline twice; removeAll() takes out both.
        list.removeAll(name);
        setFilesList(list);
    }
    delete entry;
    byNumberValid = false;
}
