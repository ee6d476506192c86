/*
 * Translates key codes in the header's numbering into the toolkit's own key combinations and
 * sequences. A code splits into modifier bits and a plain key; a printable key passes through, a
 * special one is found in a constant table by binary search, and the modifier bits are mapped one
 * at a time. A sequence is built by translating its codes in turn until one gives no key. The
 * combination with value 0 stands for no key throughout, and there is no mutable state.
 */
#include "ide/commands/Qt3Keys.h"

#include <algorithm>
#include <iterator>

namespace Qt3 {
namespace {

// The two masks do not overlap: modifiers take bits 20 to 23, the key bits 0 to 19. Bits above 23
// fall outside both and are dropped.
constexpr int modifierMask = META | SHIFT | CTRL | ALT;
constexpr int keyMask = 0x000fffff;

struct Translation {
    int code;
    Qt::Key key;
};

// Every special key of the former encoding, sorted by code. Printable keys (below 0x1000)
// kept their codes.
constexpr Translation specialKeys[] = {
    { 0x1000, Qt::Key_Escape },
    { 0x1001, Qt::Key_Tab },
    { 0x1002, Qt::Key_Backtab },
    { 0x1003, Qt::Key_Backspace },
    { 0x1004, Qt::Key_Return },
    { 0x1005, Qt::Key_Enter },
    { 0x1006, Qt::Key_Insert },
    { 0x1007, Qt::Key_Delete },
    { 0x1008, Qt::Key_Pause },
    { 0x1009, Qt::Key_Print },
    { 0x100a, Qt::Key_SysReq },
    { 0x100b, Qt::Key_Clear },
    { 0x1010, Qt::Key_Home },
    { 0x1011, Qt::Key_End },
    { 0x1012, Qt::Key_Left },
    { 0x1013, Qt::Key_Up },
    { 0x1014, Qt::Key_Right },
    { 0x1015, Qt::Key_Down },
    { 0x1016, Qt::Key_PageUp },
    { 0x1017, Qt::Key_PageDown },
    { 0x1020, Qt::Key_Shift },
    { 0x1021, Qt::Key_Control },
    { 0x1022, Qt::Key_Meta },
    { 0x1023, Qt::Key_Alt },
    { 0x1024, Qt::Key_CapsLock },
    { 0x1025, Qt::Key_NumLock },
    { 0x1026, Qt::Key_ScrollLock },
    { 0x1030, Qt::Key_F1 },
    { 0x1031, Qt::Key_F2 },
    { 0x1032, Qt::Key_F3 },
    { 0x1033, Qt::Key_F4 },
    { 0x1034, Qt::Key_F5 },
    { 0x1035, Qt::Key_F6 },
    { 0x1036, Qt::Key_F7 },
    { 0x1037, Qt::Key_F8 },
    { 0x1038, Qt::Key_F9 },
    { 0x1039, Qt::Key_F10 },
    { 0x103a, Qt::Key_F11 },
    { 0x103b, Qt::Key_F12 },
    { 0x103c, Qt::Key_F13 },
    { 0x103d, Qt::Key_F14 },
    { 0x103e, Qt::Key_F15 },
    { 0x103f, Qt::Key_F16 },
    { 0x1040, Qt::Key_F17 },
    { 0x1041, Qt::Key_F18 },
    { 0x1042, Qt::Key_F19 },
    { 0x1043, Qt::Key_F20 },
    { 0x1044, Qt::Key_F21 },
    { 0x1045, Qt::Key_F22 },
    { 0x1046, Qt::Key_F23 },
    { 0x1047, Qt::Key_F24 },
    { 0x1048, Qt::Key_F25 },
    { 0x1049, Qt::Key_F26 },
    { 0x104a, Qt::Key_F27 },
    { 0x104b, Qt::Key_F28 },
    { 0x104c, Qt::Key_F29 },
    { 0x104d, Qt::Key_F30 },
    { 0x104e, Qt::Key_F31 },
    { 0x104f, Qt::Key_F32 },
    { 0x1050, Qt::Key_F33 },
    { 0x1051, Qt::Key_F34 },
    { 0x1052, Qt::Key_F35 },
    { 0x1053, Qt::Key_Super_L },
    { 0x1054, Qt::Key_Super_R },
    { 0x1055, Qt::Key_Menu },
    { 0x1056, Qt::Key_Hyper_L },
    { 0x1057, Qt::Key_Hyper_R },
    { 0x1058, Qt::Key_Help },
    { 0x1059, Qt::Key_Direction_L },
    { 0x1060, Qt::Key_Direction_R },
    { 0x1061, Qt::Key_Back },
    { 0x1062, Qt::Key_Forward },
    { 0x1063, Qt::Key_Stop },
    { 0x1064, Qt::Key_Refresh },
    { 0x1070, Qt::Key_VolumeDown },
    { 0x1071, Qt::Key_VolumeMute },
    { 0x1072, Qt::Key_VolumeUp },
    { 0x1073, Qt::Key_BassBoost },
    { 0x1074, Qt::Key_BassUp },
    { 0x1075, Qt::Key_BassDown },
    { 0x1076, Qt::Key_TrebleUp },
    { 0x1077, Qt::Key_TrebleDown },
    { 0x1080, Qt::Key_MediaPlay },
    { 0x1081, Qt::Key_MediaStop },
    { 0x1082, Qt::Key_MediaPrevious },
    { 0x1083, Qt::Key_MediaNext },
    { 0x1084, Qt::Key_MediaRecord },
    { 0x1090, Qt::Key_HomePage },
    { 0x1091, Qt::Key_Favorites },
    { 0x1092, Qt::Key_Search },
    { 0x1093, Qt::Key_Standby },
    { 0x1094, Qt::Key_OpenUrl },
    { 0x10a0, Qt::Key_LaunchMail },
    { 0x10a1, Qt::Key_LaunchMedia },
    { 0x10a2, Qt::Key_Launch0 },
    { 0x10a3, Qt::Key_Launch1 },
    { 0x10a4, Qt::Key_Launch2 },
    { 0x10a5, Qt::Key_Launch3 },
    { 0x10a6, Qt::Key_Launch4 },
    { 0x10a7, Qt::Key_Launch5 },
    { 0x10a8, Qt::Key_Launch6 },
    { 0x10a9, Qt::Key_Launch7 },
    { 0x10aa, Qt::Key_Launch8 },
    { 0x10ab, Qt::Key_Launch9 },
    { 0x10ac, Qt::Key_LaunchA },
    { 0x10ad, Qt::Key_LaunchB },
    { 0x10ae, Qt::Key_LaunchC },
    { 0x10af, Qt::Key_LaunchD },
    { 0x10b0, Qt::Key_LaunchE },
    { 0x10b1, Qt::Key_LaunchF },
};

// Demands strictly rising codes, so one entered twice is refused as well as one out of place. The
// binary search in key() relies on this order; without it an entry that is there could be missed.
constexpr bool sortedByCode()
{
    for (size_t i = 1; i < std::size(specialKeys); ++i) {
        if (specialKeys[i - 1].code >= specialKeys[i].code)
            return false;
    }
    return true;
}
// Turns a misplaced new entry into a compile error.
static_assert(sortedByCode());

// Tests each bit on its own, so any mix carries over: 0x00600000 has SHIFT and CTRL set and gives
// both flags.
Qt::KeyboardModifiers modifiers(int code)
{
    Qt::KeyboardModifiers result;
    if (code & META)
        result |= Qt::MetaModifier;
    if (code & SHIFT)
        result |= Qt::ShiftModifier;
    if (code & CTRL)
        result |= Qt::ControlModifier;
    if (code & ALT)
        result |= Qt::AltModifier;
    return result;
}

} // namespace

QKeyCombination key(int code)
{
    // The toolkit's default combination is the unknown key, not none.
    const QKeyCombination none = QKeyCombination::fromCombined(0);
    // For CTRL | SHIFT | 'F', which is 0x00600046, this leaves 0x46, the value of Qt::Key_F.
    const int plain = code & keyMask;
    // Modifiers without a key count as no key too, so CTRL alone gives 0.
    if (plain == 0)
        return none;
    if (plain < 0x1000)
        return QKeyCombination(modifiers(code & modifierMask), Qt::Key(plain));
    // The codes have gaps, so an entry's position cannot be computed from its code.
    const auto found = std::lower_bound(std::begin(specialKeys), std::end(specialKeys), plain,
        [](const Translation& entry, int wanted) { return entry.code < wanted; });
    // A code in a gap lands on the next entry: 0x100c finds 0x1010 and, without the comparison,
    // would be taken for Home. The end is tested first because there is no entry to read there.
    if (found == std::end(specialKeys) || found->code != plain)
        return none;
    return QKeyCombination(modifiers(code & modifierMask), found->key);
}

QKeySequence keySequence(int first, int second, int third, int fourth)
{
    const int codes[] = { first, second, third, fourth };
    QKeyCombination keys[4] = { key(0), key(0), key(0), key(0) };
    int count = 0;
    for (int code : codes) {
        const QKeyCombination translated = key(code);
        // An unknown special key or bare modifiers end the sequence just as 0 does, and later
        // codes are ignored: CTRL | 'K', 0, 'A' gives Ctrl+K alone.
        if (translated.toCombined() == 0)
            break;
        keys[count++] = translated;
    }
    // count is at most 4, as codes has four entries, so the default case means exactly 4.
    switch (count) {
    case 0:
        return QKeySequence();
    case 1:
        return QKeySequence(keys[0]);
    case 2:
        return QKeySequence(keys[0], keys[1]);
    case 3:
        return QKeySequence(keys[0], keys[1], keys[2]);
    default:
        return QKeySequence(keys[0], keys[1], keys[2], keys[3]);
    }
}

} // namespace Qt3
