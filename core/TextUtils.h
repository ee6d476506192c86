#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>

class QObject;

// & > < " ' and the middle dot as entities.
QString htmlEscape(const QString& text);
// Decodes each of &lt; &gt; &quot; &apos; &nbsp; &middot; &amp; once.
QString htmlUnescape(const QString& text);

// Decimal with ',' between groups of three digits.
QString formatNumber(std::uint32_t n);
// Keeps the root and as many trailing segments as fit in maxLength characters, with
// ".../" in place of the dropped ones; the bare file name when not even that fits.
QString abbreviatePath(const QString& path, unsigned maxLength);
// "n bytes" below 1024, else kilobytes with one decimal when the tenths digit is not 0.
QString formatSize(std::uint32_t bytes);
// Whole kilobytes, counting any part of a kilobyte as a whole one more.
QString formatSizeKB(std::uint32_t bytes);

QString emDash();
QString leftDoubleQuote();
QString rightDoubleQuote();

// Appends prefix + item for each non-empty item of the ';'-separated text.
void prefixEach(QStringList& list, const QString& prefix, const QString& text);

// Find and replace support.
QString regExpEscape(const QString& text);
QRegularExpression makeFindRegExp(const QString& text, bool isRegExp, bool caseSensitive);
// Searches forward from start, or backward for a match that begins at or before start.
// Empty matches are skipped; with wholeWord a match touching a word character is skipped.
// Returns the position, or -1; `matched` receives the matched text and `match`, when
// given, the whole match for expandCaptures.
int findRegExp(const QRegularExpression& rx, const QString& text, int start, bool forward,
    bool wholeWord, QString& matched, QRegularExpressionMatch* match = nullptr);
// Replaces \0 to \9 in the replacement by the match's captured texts.
void expandCaptures(const QRegularExpressionMatch& match, QString& replacement);

// True when the object is the ancestor or lies below it in its parent chain.
bool isDescendantOf(const QObject* object, const QObject* ancestor);
