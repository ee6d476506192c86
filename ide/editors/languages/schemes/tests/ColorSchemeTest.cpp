/*
 * Pins the built-in schemes, then runs schemes through colorSchemeToStringList and
 * colorSchemeFromStringList to show that reading undoes writing and that incomplete lists still
 * give a usable scheme. In a stored list element i is item i + 3, which the index numbers in these
 * tests rely on.
 */
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"

#include <gtest/gtest.h>

TEST(ColorSchemes, BuiltInsInOrder)
{
    const QList<CodeEditColorScheme> schemes = buildColorSchemes();
    QStringList names;
    for (const CodeEditColorScheme& scheme : schemes)
        names << scheme.name;
    EXPECT_EQ(names,
        QStringList({ "Halvex Standard", "Halvex High Contrast", "Microsoft Visual C++",
            "Borland C++Builder", "Borland C++ 3.x", "Project Builder", "Green Fields",
            "DEC VT100" }));

    // Twelve items: the name, two scheme colours and nine elements. Style 2 at item 5 is the
    // italic comment class, style 1 at item 6 the bold keyword class.
    const QStringList standard = colorSchemeToStringList(schemes[0]);
    EXPECT_EQ(standard,
        QStringList({ "Halvex Standard", "Automatic", "#d0d0d0", "0,Automatic,Automatic",
            "0,#ff0000,Automatic", "2,#008000,Automatic", "1,#000080,Automatic",
            "0,#808080,Automatic", "0,#800080,Automatic", "0,#008080,Automatic",
            "0,#000000,Automatic", "0,#000080,Automatic" }));

    // High contrast differs in its selection colour alone.
    CodeEditColorScheme highContrast = schemes[1];
    EXPECT_FALSE(highContrast.selectionColor.isValid());
    // With name and selection copied from the standard scheme, the comparison covers everything
    // else.
    highContrast.name = schemes[0].name;
    highContrast.selectionColor = schemes[0].selectionColor;
    EXPECT_EQ(highContrast, schemes[0]);

    // mid(1, 4) skips the name and takes both scheme colours and elements 0 and 1.
    EXPECT_EQ(colorSchemeToStringList(schemes[7]).mid(1, 4),
        QStringList({ "#000000", "#00ff00", "0,#00ff00,Automatic", "0,#00ff00,Automatic" }));
    EXPECT_EQ(schemes[6].elements[1].style, ColorSchemeElement::Bold);
    EXPECT_EQ(schemes[6].elements[3].foreground, QColor("#c0ffc0"));
}

TEST(ColorSchemes, WriteThenReadGivesTheSameScheme)
{
    for (const CodeEditColorScheme& scheme : buildColorSchemes()) {
        const CodeEditColorScheme read = colorSchemeFromStringList(colorSchemeToStringList(scheme));
        EXPECT_EQ(read, scheme) << scheme.name.toStdString();
    }
    CodeEditColorScheme custom;
    custom.name = "Mine";
    // Style 7 is bold, italic and underline together (1 + 2 + 4); no built-in scheme uses
    // underline or an element background.
    custom.elements[4] = { 7, QColor("#123456"), QColor("#abcdef") };
    EXPECT_EQ(colorSchemeFromStringList(colorSchemeToStringList(custom)), custom);
    EXPECT_EQ(colorSchemeToStringList(custom)[7], "7,#123456,#abcdef");
}

TEST(ColorSchemes, ReadsHandWrittenAndShortLists)
{
    // Colour names and upper-case digits are read too, and writing turns them into lower-case
    // "#rrggbb". The list stops at element 3, so elements 4 to 8 have no item at all.
    const CodeEditColorScheme read = colorSchemeFromStringList(
        { "Edited", "red", "#FF0000", "x,#FF0000,red", "3,Automatic", "4", ",,," });
    EXPECT_EQ(read.name, "Edited");
    EXPECT_EQ(read.defaultBackground.name(), "#ff0000");
    EXPECT_EQ(read.selectionColor.name(), "#ff0000");
    EXPECT_EQ(read.elements[0], (ColorSchemeElement { 0, QColor("#ff0000"), QColor("#ff0000") }));
    EXPECT_EQ(read.elements[1].style, ColorSchemeElement::Bold | ColorSchemeElement::Italic);
    EXPECT_EQ(read.elements[2].style, ColorSchemeElement::Underline);
    EXPECT_EQ(colorSchemeToStringList(read)[3], "0,#ff0000,#ff0000");
    // Items and parts that are missing read as automatic and plain.
    for (int i = 1; i < CodeEditColorScheme::elementCount; ++i) {
        EXPECT_FALSE(read.elements[i].foreground.isValid()) << i;
        EXPECT_FALSE(read.elements[i].background.isValid()) << i;
    }
    // Starts at 3 because elements 1 and 2 were given styles 3 and 4.
    for (int i = 3; i < CodeEditColorScheme::elementCount; ++i)
        EXPECT_EQ(read.elements[i].style, 0) << i;
    EXPECT_EQ(colorSchemeFromStringList({ "Name only" }).elements, CodeEditColorScheme().elements);
}

TEST(ColorSchemes, AnEmptySettingGivesTheFirstBuiltIn)
{
    const CodeEditColorScheme read = colorSchemeFromStringList({});
    EXPECT_EQ(read.name, "Halvex Standard");
    EXPECT_EQ(read, buildColorSchemes().constFirst());
}
