#include "ide/toolwindows/help/pdftoxml/PdfOutline.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QPdfBookmarkModel>
#include <QPdfDocument>

namespace {

void addBookmarks(const QPdfBookmarkModel& model, const QModelIndex& parent, QDomDocument& document,
    QDomElement& element, int& count)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("title"),
            model.data(index, int(QPdfBookmarkModel::Role::Title)).toString());
        item.setAttribute(QStringLiteral("page"),
            QString::number(model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt() + 1));
        ++count;
        addBookmarks(model, index, document, item, count);
        element.appendChild(item);
    }
}

} // namespace

std::optional<QByteArray> pdfOutlineXml(const QString& pdf, int* bookmarks)
{
    QPdfDocument pdfDocument;
    if (pdfDocument.load(pdf) != QPdfDocument::Error::None)
        return std::nullopt;
    QPdfBookmarkModel model;
    model.setDocument(&pdfDocument);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("outline"));
    root.setAttribute(QStringLiteral("filename"), QFileInfo(pdf).absoluteFilePath());
    document.appendChild(root);
    int count = 0;
    addBookmarks(model, QModelIndex(), document, root, count);
    if (bookmarks)
        *bookmarks = count;
    return document.toByteArray(1);
}
