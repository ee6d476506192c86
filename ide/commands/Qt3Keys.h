#pragma once

#include <QKeyCombination>
#include <QKeySequence>

// The command table writes its default keys in the toolkit's former encoding: a key code
// ORed with modifier bits, special keys from 0x1000 on. Every such code reaches the
// toolkit through this one translation, so the keys shown and compared are the toolkit's
// own.
namespace Qt3 {

constexpr int META = 0x00100000;
constexpr int SHIFT = 0x00200000;
constexpr int CTRL = 0x00400000;
constexpr int ALT = 0x00800000;

enum Key : int {
    Key_Escape = 0x1000,
    Key_Tab = 0x1001,
    Key_Backtab = 0x1002,
    Key_Backspace = 0x1003,
    Key_Return = 0x1004,
    Key_Enter = 0x1005,
    Key_Insert = 0x1006,
    Key_Delete = 0x1007,
    Key_Pause = 0x1008,
    Key_Print = 0x1009,
    Key_SysReq = 0x100a,
    Key_Clear = 0x100b,
    Key_Home = 0x1010,
    Key_End = 0x1011,
    Key_Left = 0x1012,
    Key_Up = 0x1013,
    Key_Right = 0x1014,
    Key_Down = 0x1015,
    Key_Prior = 0x1016,
    Key_Next = 0x1017,
    Key_F1 = 0x1030,
    Key_F2 = 0x1031,
    Key_F3 = 0x1032,
    Key_F4 = 0x1033,
    Key_F5 = 0x1034,
    Key_F6 = 0x1035,
    Key_F7 = 0x1036,
    Key_F8 = 0x1037,
    Key_F9 = 0x1038,
    Key_F10 = 0x1039,
    Key_F11 = 0x103a,
    Key_F12 = 0x103b,
    Key_Menu = 0x1055,
    Key_Help = 0x1058,
    Key_Back = 0x1061,
    Key_Forward = 0x1062,
    Key_Stop = 0x1063,
    Key_Refresh = 0x1064,
    Key_HomePage = 0x1090,
    Key_Favorites = 0x1091,
    Key_Search = 0x1092,
};

// One key with its modifiers; 0, and a special key the table does not know, give no key.
QKeyCombination key(int code);
// A sequence of up to four keys pressed one after the other; the first 0 ends it.
QKeySequence keySequence(int first, int second = 0, int third = 0, int fourth = 0);

} // namespace Qt3
