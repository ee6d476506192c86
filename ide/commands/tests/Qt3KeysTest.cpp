/*
 * Checks that integer key codes, modifier bits combined with a character or a named key, convert
 * to the Qt values they stand for: keySequence is compared through its text and key through its
 * combination.
 */
#include "ide/commands/Qt3Keys.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt3;

TEST(Qt3Keys, EveryFormerCodeReadsAsTheToolkitsPortableText)
{
    struct Case {
        std::array<int, 4> codes;
        const char* text;
    };
    // Codes a row leaves out are zero, and a zero ends the sequence: { CTRL | 'K', 0, 'X' } must
    // read Ctrl+K, without the X. In the first row 0x47 is 'G', so the remaining bits 0xC00000
    // have to read as Ctrl and Alt.
    const Case cases[] = {
        { { 0xC00047 }, "Ctrl+Alt+G" },
        { { CTRL | 'S' }, "Ctrl+S" },
        { { SHIFT | Key_F7 }, "Shift+F7" },
        { { Key_F5 }, "F5" },
        { { SHIFT | Key_Delete }, "Shift+Del" },
        { { CTRL | Key_Insert }, "Ctrl+Ins" },
        { { ALT | Key_Backspace }, "Alt+Backspace" },
        { { ALT | SHIFT | Key_Backspace }, "Alt+Shift+Backspace" },
        { { Key_Prior }, "PgUp" },
        { { CTRL | Key_Next }, "Ctrl+PgDown" },
        { { Key_Left }, "Left" },
        { { SHIFT | Key_Search }, "Shift+Search" },
        { { CTRL | Key_Favorites }, "Ctrl+Favorites" },
        { { CTRL | SHIFT | '8' }, "Ctrl+Shift+8" },
        { { META | CTRL | ALT | SHIFT | 'A' }, "Meta+Ctrl+Alt+Shift+A" },
        { { CTRL | 'T', 'S' }, "Ctrl+T, S" },
        { { ALT | Key_F3, 'C' }, "Alt+F3, C" },
        { { CTRL | 'K', CTRL | 'J', 'C' }, "Ctrl+K, Ctrl+J, C" },
        { { CTRL | 'K', 'R', 'V', Key_Return }, "Ctrl+K, R, V, Return" },
        { { 0 }, "" },
        { { CTRL | 'K', 0, 'X' }, "Ctrl+K" },
        { { 0x1fff }, "" },
    };
    for (const Case& c : cases) {
        // PortableText keeps the expected names independent of the platform and the language.
        EXPECT_EQ(keySequence(c.codes[0], c.codes[1], c.codes[2], c.codes[3])
                      .toString(QKeySequence::PortableText)
                      .toStdString(),
            c.text)
            << std::hex << c.codes[0];
    }
    EXPECT_EQ(key(CTRL | SHIFT | 'F'),
        QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F));
    EXPECT_EQ(key(Key_Favorites).key(), Qt::Key_Favorites);
    EXPECT_EQ(key(Key_Search).key(), Qt::Key_Search);
}
