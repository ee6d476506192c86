#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The small text operations of the help code. Help pages are handled as 8-bit text, one
// byte a character.

// Resolves the page's "#htmlif" / "#htmlifnot" blocks for this IDE and platform in place:
// a kept block keeps its markers, a removed one becomes spaces, so the text keeps its
// length. Blocks do not nest; a removed block without "#endhtmlif" ends the processing.
void processHtmlConditionals(QString& text);

// The fragment without its tags, with its entities decoded.
QString stripHtmlTags(const QString& html);

// Letters, digits and ! # $ % & / @ \ _ ; nothing at or above 0x80.
bool isHelpWordChar(char c);

// The runs of word characters of a zero-terminated text, in order and with their case.
QStringList splitHelpWords(const char* text);

// Decodes the entity whose name starts text (the text after an "&") into c; returns the
// characters consumed, 0 for a name it does not know (c is then left alone). "&middot;"
// gives the byte 0xBB, which the index has always stored for it.
int decodeHelpEntity(const char* text, char& c);

// The largest help page or image the help reads: far above any the documentation holds.
constexpr qint64 helpFileLimit = 32 * 1024 * 1024;

// Reads a help page or image whole: a regular file no larger than the limit. A device, a
// FIFO or anything larger is refused (false, and the reason in error) without a byte read
// or a wait for a writer.
bool readHelpFile(
    const QString& path, QByteArray* bytes, QString* error = nullptr, qint64 limit = helpFileLimit);
