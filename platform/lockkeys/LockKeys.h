#pragma once

#include <functional>

namespace platform {

struct LockKeyStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// Whether Caps Lock, Num Lock and Scroll Lock are toggled on, as the keyboard's indicators
// show them. Without an X display (another windowing system, or none) all three are off.
LockKeyStates lockKeyStates();

// Replaces the keyboard as the source of the states; an empty reader restores it.
void setLockKeyStateReader(std::function<LockKeyStates()> reader);

} // namespace platform
