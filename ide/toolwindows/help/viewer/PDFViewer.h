#pragma once

#include <QFrame>
#include <QString>

class QPdfDocument;
class QPdfView;

// The document window that shows a PDF file: the pages only, without a toolbar of its own.
class PDFViewer : public QFrame {
    Q_OBJECT
public:
    explicit PDFViewer(QWidget* parent = nullptr, const char* name = nullptr,
        Qt::WindowFlags flags = Qt::WindowFlags());

    // The main window calls these by name: it does not link the viewer.
    Q_INVOKABLE void load(const QString& file);
    // Pages count from 1.
    Q_INVOKABLE void setCurrentPage(int page);
    // Goes to the page of the document's named destination; an unknown name leaves the
    // view where it is.
    Q_INVOKABLE void setNamedDest(const QString& destination);
    QString fileName() const { return file; }

    QPdfView* view() const { return pdfView; }
    QPdfDocument* document() const { return pdfDocument; }

private:
    QPdfDocument* pdfDocument;
    QPdfView* pdfView;
    QString file;
};

// The page (from 1) of the PDF file's named destination, 0 when the file has no such name
// or its destinations cannot be read (poppler-utils' pdfinfo, which reads them, missing).
int namedDestinationPage(const QString& file, const QString& destination);

// The open viewer of the file among the window's children (the last one when there are
// several), or a new one that closing deletes and that has loaded the file.
PDFViewer* showPdfDocument(QWidget* window, const QString& file, bool* made = nullptr);
