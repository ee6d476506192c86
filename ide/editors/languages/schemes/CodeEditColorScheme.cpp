/*
 * Builds the editor's colour schemes from a constant table and converts a scheme to and from the
 * string list it is stored as. Throughout, an invalid QColor stands for an automatic colour, spelt
 * "A" in the table and "Automatic" in the stored list. Reading and writing must agree on one
 * layout: item 0 is the name, items 1 and 2 are the scheme colours, and items 3 to 11 are the
 * elements in class order.
 */
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"

#include "core/gui/GuiTextUtils.h"

namespace {

// One built-in scheme: its colours as colour texts, "A" for automatic; the element colours
// in class order, with the bold and italic bits beside them. Every element background is
// automatic.
struct BuiltIn {
    const char* name;
    const char* background;
    const char* selection;
    const char* foregrounds[CodeEditColorScheme::elementCount];
    int styles[CodeEditColorScheme::elementCount];
};

QColor builtInColor(const char* text)
{
    return QLatin1String(text) == QLatin1String("A") ? QColor() : QColor(QLatin1String(text));
}

constexpr int B = ColorSchemeElement::Bold;
constexpr int I = ColorSchemeElement::Italic;

// Classes: Text, Literal, Comment, Keyword, Disassembly, XML Markup, Preprocessor Control,
// Operator, Register.
const BuiltIn builtIns[] = {
    { "Halvex Standard", "A", "#d0d0d0",
        { "A", "#ff0000", "#008000", "#000080", "#808080", "#800080", "#008080", "#000000",
            "#000080" },
        { 0, 0, I, B, 0, 0, 0, 0, 0 } },
    { "Halvex High Contrast", "A", "A",
        { "A", "#ff0000", "#008000", "#000080", "#808080", "#800080", "#008080", "#000000",
            "#000080" },
        { 0, 0, I, B, 0, 0, 0, 0, 0 } },
    { "Microsoft Visual C++", "A", "A",
        { "A", "#ff0000", "#008000", "#0000ff", "#808080", "#800080", "#008080", "A", "#000080" },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "Borland C++Builder", "A", "A",
        { "#000000", "A", "#000080", "#000000", "#000000", "A", "#008000", "A", "A" },
        { 0, 0, I, B, 0, 0, 0, 0, 0 } },
    { "Borland C++ 3.x", "#000080", "#c0c0c0",
        { "#ffff00", "#00ffff", "#c0c0c0", "#ffffff", "#808080", "#ffffff", "#00ff00", "#ffffff",
            "#ffffff" },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "Project Builder", "A", "#bfd8fa",
        { "A", "#891315", "#236e25", "#700f50", "#808080", "A", "#683821", "A", "#700f50" },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "Green Fields", "#00a000", "#ff0000",
        { "#ffffff", "#ffffff", "#00ffff", "#c0ffc0", "#ffffff", "#ffffff", "#ffff40", "#ffff40",
            "#ffffff" },
        { 0, B, 0, B, 0, 0, 0, 0, 0 } },
    { "DEC VT100", "#000000", "#00ff00",
        { "#00ff00", "#00ff00", "#008000", "#00ff00", "#008000", "#00ff00", "#00ff00", "#00ff00",
            "#00ff00" },
        { 0, 0, 0, B, 0, 0, 0, 0, 0 } },
};

} // namespace

QList<CodeEditColorScheme> buildColorSchemes()
{
    QList<CodeEditColorScheme> schemes;
    // Table order becomes list order, and the first row is also what an empty stored list reads
    // as, so moving rows can change that default.
    for (const BuiltIn& builtIn : builtIns) {
        CodeEditColorScheme scheme;
        scheme.name = QLatin1String(builtIn.name);
        scheme.defaultBackground = builtInColor(builtIn.background);
        scheme.selectionColor = builtInColor(builtIn.selection);
        for (int i = 0; i < CodeEditColorScheme::elementCount; ++i) {
            // The element's background is left as constructed, an invalid QColor, because the
            // table has no column for it.
            scheme.elements[i].style = builtIn.styles[i];
            scheme.elements[i].foreground = builtInColor(builtIn.foregrounds[i]);
        }
        schemes.append(scheme);
    }
    return schemes;
}

CodeEditColorScheme colorSchemeFromStringList(const QStringList& list)
{
    // Reading list[0] below needs at least one item, so an empty list has to leave here.
    if (list.isEmpty())
        return buildColorSchemes().constFirst();
    // A list cut short (edited by hand, or from an older version) reads its missing items
    // and parts as automatic colours and plain style rather than failing.
    const auto item = [&list](qsizetype i) { return i < list.size() ? list[i] : QString(); };
    const auto color
        = [](const QString& text) { return text.isEmpty() ? QColor() : colorFromString(text); };
    CodeEditColorScheme scheme;
    scheme.name = list[0];
    scheme.defaultBackground = color(item(1));
    scheme.selectionColor = color(item(2));
    for (int i = 0; i < CodeEditColorScheme::elementCount; ++i) {
        // Empty parts are dropped before counting, so ",,," gives no parts and leaves the element
        // plain and automatic, while "3,Automatic" gives two and leaves only the background to its
        // default.
        const QStringList parts = item(i + 3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const auto part = [&parts](qsizetype k) { return k < parts.size() ? parts[k] : QString(); };
        ColorSchemeElement& element = scheme.elements[i];
        // toInt gives 0 for text that is not a number, so "x,#FF0000,red" keeps its colours with
        // style 0.
        element.style = part(0).toInt();
        element.foreground = color(part(1));
        element.background = color(part(2));
    }
    return scheme;
}

QStringList colorSchemeToStringList(const CodeEditColorScheme& scheme)
{
    QStringList list { scheme.name, colorToString(scheme.defaultBackground),
        colorToString(scheme.selectionColor) };
    // Every element is written, even a plain automatic one, so the list has 3 + 9 = 12 items and
    // each class keeps its index.
    for (const ColorSchemeElement& element : scheme.elements)
        list << QStringLiteral("%1,%2,%3")
                    .arg(QString::number(element.style), colorToString(element.foreground),
                        colorToString(element.background));
    return list;
}
