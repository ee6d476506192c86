#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The outline (bookmarks) of a PDF as the XML that the help contents import: a root element
// whose "filename" is the PDF's absolute path, and one element per bookmark with its "title"
// and its "page" counted from 1, nested as the bookmarks are; no XML declaration. Nothing
// for a file that Qt PDF cannot read.
std::optional<QByteArray> pdfOutlineXml(const QString& pdf, int* bookmarks = nullptr);
