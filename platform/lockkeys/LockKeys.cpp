#include "platform/lockkeys/LockKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

namespace {

std::function<LockKeyStates()>& injectedReader()
{
    static std::function<LockKeyStates()> reader;
    return reader;
}

// One connection of our own for the program's life: the indicators are asked for on every
// key press, and the toolkit's connection is not ours to use.
class Indicators {
public:
    Indicators()
    {
        if (!std::getenv("DISPLAY"))
            return;
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
            XCloseDisplay(display);
            display = nullptr;
            return;
        }
        // The indicators are found by name: which bit of the state is which varies with
        // the keymap, so the bits are looked up once and the state is then one request.
        caps = bitOf("Caps Lock");
        num = bitOf("Num Lock");
        scroll = bitOf("Scroll Lock");
    }
    ~Indicators()
    {
        if (display)
            XCloseDisplay(display);
    }
    Indicators(const Indicators&) = delete;
    Indicators& operator=(const Indicators&) = delete;

    LockKeyStates states() const
    {
        unsigned int state = 0;
        if (!display || XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
            return {};
        return { (state & caps) != 0, (state & num) != 0, (state & scroll) != 0 };
    }

private:
    // The indicator's bit in the state, or 0 when the keymap has none of that name.
    unsigned int bitOf(const char* name) const
    {
        int index = 0;
        Bool on = False;
        XkbIndicatorMapRec map {};
        Bool real = False;
        const Atom atom = XInternAtom(display, name, False);
        if (!XkbGetNamedIndicator(display, atom, &index, &on, &map, &real) || index < 0
            || index >= XkbNumIndicators)
            return 0;
        return 1u << index;
    }

    Display* display = nullptr;
    unsigned int caps = 0;
    unsigned int num = 0;
    unsigned int scroll = 0;
};

} // namespace

LockKeyStates lockKeyStates()
{
    if (const std::function<LockKeyStates()>& reader = injectedReader())
        return reader();
    static const Indicators indicators;
    return indicators.states();
}

void setLockKeyStateReader(std::function<LockKeyStates()> reader)
{
    injectedReader() = std::move(reader);
}

} // namespace platform
