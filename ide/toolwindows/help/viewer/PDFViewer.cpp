#include "ide/toolwindows/help/viewer/PDFViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>

#include <poppler-qt6.h>

#include <memory>

PDFViewer::PDFViewer(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , pdfDocument(new QPdfDocument(this))
    , pdfView(new QPdfView(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(pdfView);
    pdfView->setDocument(pdfDocument);
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    setFocusProxy(pdfView);
}

void PDFViewer::load(const QString& path)
{
    file = path;
    // A file that cannot be read leaves the view empty, without a message.
    pdfDocument->load(path);
    const QString caption = QFileInfo(path).fileName();
    setWindowTitle(caption);
    pdfView->setWindowTitle(caption);
}

void PDFViewer::setCurrentPage(int page)
{
    if (page >= 1 && page <= pdfDocument->pageCount())
        pdfView->pageNavigator()->jump(page - 1, QPointF(), 0);
}

void PDFViewer::setNamedDest(const QString& destination)
{
    // Qt PDF draws the pages but does not resolve names; poppler reads the document's
    // name tree for the page.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(file);
    if (!document || document->isLocked())
        return;
    const std::unique_ptr<Poppler::LinkDestination> target = document->linkDestination(destination);
    if (target)
        setCurrentPage(target->pageNumber());
}

PDFViewer* showPdfDocument(QWidget* window, const QString& file, bool* made)
{
    PDFViewer* found = nullptr;
    for (PDFViewer* viewer : window->findChildren<PDFViewer*>()) {
        if (viewer->fileName() == file)
            found = viewer;
    }
    if (made)
        *made = !found;
    if (found)
        return found;
    auto* viewer = new PDFViewer(window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->load(file);
    return viewer;
}
