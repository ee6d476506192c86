#include "ide/toolwindows/help/viewer/PDFViewer.h"

#include "platform/Process.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QRegularExpression>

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

int namedDestinationPage(const QString& file, const QString& destination)
{
    if (file.isEmpty() || destination.isEmpty())
        return 0;
    // Qt PDF draws the pages but does not resolve names. poppler's pdfinfo lists the
    // document's destinations; it runs as a program of its own, so nothing of it is
    // linked. An absolute path never reads as one of its options.
    platform::Process pdfinfo;
    platform::ProcessOptions options;
    options.captureOutput = true;
    if (!pdfinfo.start({ "pdfinfo", "-dests", "-enc", "UTF-8",
                           QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString() },
            options))
        return 0;
    const std::string output = pdfinfo.readAllOutput();
    if (pdfinfo.wait() != 0)
        return 0;
    // Each destination is a line: its page, the view in brackets and the name quoted,
    // as in: 3 [ XYZ 72 720 null ] "timers"
    static const QRegularExpression line(QStringLiteral(R"re(^\s*(\d+) \[[^\]]*\] "(.*)"$)re"));
    for (const QString& text : QString::fromStdString(output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && match.captured(2) == destination)
            return match.captured(1).toInt();
    }
    return 0;
}

void PDFViewer::setNamedDest(const QString& destination)
{
    if (const int page = namedDestinationPage(file, destination))
        setCurrentPage(page);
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
