#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The outline (bookmarks) of a PDF as the XML that the help contents import: a root element
// whose "filename" is the PDF's absolute path, and one element per bookmark with its "title"
// and its "page" counted from 1, nested as the bookmarks are; no XML declaration. Nothing
// for a file that Qt PDF cannot read.
std::optional<QByteArray> pdfOutlineXml(const QString& pdf, int* bookmarks = nullptr);

// Outlines nest a few levels; deeper ones are damaged.
constexpr int maximumOutlineDepth = 64;

// Why the outline of a PDF cannot be converted: its entries lead back to one already
// passed, or nest deeper than the limit. The PDF's own objects are walked, by a reader that
// keeps its own stack and a set of the entries met, before Qt PDF (which walks them
// recursively, without end on a cycle) is given the file. Empty when the outline is sound,
// or when the file is none this reader can follow (Qt PDF then decides).
QString pdfOutlineFault(const QString& pdf);
QString pdfOutlineFault(const QByteArray& bytes);
