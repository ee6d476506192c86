#pragma once

#include <QByteArray>
#include <QHash>

#include <initializer_list>

class QKeyEvent;
class QObject;

// The key bindings of the code and binary editors: a key code with modifier bits mapped to
// the signature of the slot it runs. The keys an editor binds (characters up to 0x10FFFF,
// the editing keys at 0x01000000 plus a 16-bit number) leave the three bits clear, so their
// codes with bits are unambiguous.
namespace EditorKey {
inline constexpr int Shift = 0x200000;
inline constexpr int Ctrl = 0x400000;
inline constexpr int Alt = 0x800000;
} // namespace EditorKey

struct EditorKeyBinding {
    int code;
    // The slot's normalised signature, as "charLeft()".
    const char* slot;
};

class EditorKeyMap {
public:
    EditorKeyMap() = default;
    EditorKeyMap(std::initializer_list<EditorKeyBinding> bindings);

    // The event's key plus the bits of the Shift, Ctrl and Alt keys held.
    static int keyCode(const QKeyEvent* event);

    void bind(int code, const char* slot) { bindings.insert(code, QByteArray(slot)); }
    void unbind(int code) { bindings.remove(code); }
    bool contains(int code) const { return bindings.contains(code); }
    QByteArray slot(int code) const { return bindings.value(code); }
    int size() const { return static_cast<int>(bindings.size()); }

    // Runs the slot bound to the code on the receiver. False when the code is unbound;
    // a bound code whose slot the receiver lacks does nothing but still counts as bound.
    bool activate(QObject* receiver, int code) const;

private:
    QHash<int, QByteArray> bindings;
};
