#pragma once

#include <QSize>
#include <QString>

// Paper size codes are the kit's own numbers, stored as the index of the page size setting:
// 0 "A4", 1 "B5 (JIS)", 2 "Letter", ... 29 "Tabloid", 30 "Custom". They are not Qt's
// QPageSize ids, which number the sizes otherwise.
constexpr int paperSizeCount = 30;
constexpr int customPaperSize = 30;

// "Custom" for 30 and "Unknown" for any code outside 0 to 30.
QString pageSizeName(int code);
// 0 "Only One" to 12 "Form Source"; "Unknown" for any other code.
QString paperSourceName(int code);

// The portrait size (Ledger is stored wider than tall) in points and in whole millimetres.
// A code without dimensions (Custom, or a hand-edited setting out of range) gives A4's, so
// that a preview never divides by an empty page.
QSize paperSizePoints(int code);
QSize paperSizeMillimetres(int code);
