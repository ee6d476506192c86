#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// How one kind of text is painted. An invalid colour is "automatic": the painter's own
// foreground, or no fill behind the text.
struct ColorSchemeElement {
    enum Style { Bold = 1, Italic = 2, Underline = 4 };

    int style = 0;
    QColor foreground;
    QColor background;

    bool operator==(const ColorSchemeElement&) const = default;
};

// The colours of a code editor: the background of the text area, the selection and one
// element per colour class the parsers write, indexed by that class.
struct CodeEditColorScheme {
    static constexpr int elementCount = 9;

    QString name;
    QColor defaultBackground;
    QColor selectionColor;
    std::array<ColorSchemeElement, elementCount> elements;

    bool operator==(const CodeEditColorScheme&) const = default;
};

// The eight built-in schemes, "Halvex Standard" first; built afresh at every call.
QList<CodeEditColorScheme> buildColorSchemes();

// The stored form: the name, the two scheme colours and one "style,foreground,background"
// item per element, colours as "Automatic" or "#rrggbb". An empty list reads as the first
// built-in scheme; missing items or parts read as "Automatic" and style 0.
CodeEditColorScheme colorSchemeFromStringList(const QStringList& list);
QStringList colorSchemeToStringList(const CodeEditColorScheme& scheme);
