#pragma once

#include <QByteArray>
#include <QString>

// The text with every character above U+007F written as a numeric character reference
// ("&#233;"). The bytes are then plain ASCII: nothing is lost, and they read the same as
// Latin-1 and as UTF-8, whatever encoding a copied XML declaration names.
QString withCharacterReferences(const QString& text);
QByteArray asciiBytes(const QString& text);

// & > < " ' as HTML entities and the middle dot as "&#183;"; '&' goes first, so no entity
// is escaped twice.
QString escapeHtmlEntities(const QString& text);
