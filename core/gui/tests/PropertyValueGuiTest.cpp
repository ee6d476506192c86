/*
 * Sends colours and fonts through a property's stored text and back, including the cases with no
 * colour and no font.
 */
#include "core/PropertyValue.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

TEST(PropertyValue, ColoursAndFonts)
{
    PropertyClass colour("c", PropertyClass::Colour, "g", "C", "d", "Automatic");
    SimplePropertyValue c(&colour, "");
    EXPECT_FALSE(c.toColor().isValid());
    c.setValue(QColor(0x12, 0xab, 0xff));
    EXPECT_EQ(c.value(), QString("#12abff"));
    EXPECT_EQ(c.toColor(), QColor(0x12, 0xab, 0xff));
    c.setValue(QColor());
    EXPECT_EQ(c.value(), QString("Automatic"));

    PropertyClass font("f", PropertyClass::Font, "g", "F", "d", "");
    SimplePropertyValue f(&font, "");
    QFont fallback("Fallback Sans", 17);
    // Value and class default are both empty, so toFont has no text to parse and returns its
    // argument.
    EXPECT_EQ(f.toFont(fallback), fallback);
    QFont chosen("Mono Test", 9);
    f.setValue(chosen);
    EXPECT_EQ(f.value(), chosen.toString());
    EXPECT_EQ(f.toFont(fallback).family(), QString("Mono Test"));
}
