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
        // The indicators are found by name: which bit of the state is which varies.
        caps = XInternAtom(display, "Caps Lock", False);
        num = XInternAtom(display, "Num Lock", False);
        scroll = XInternAtom(display, "Scroll Lock", False);
    }
    ~Indicators()
    {
        if (display)
            XCloseDisplay(display);
    }
    Indicators(const Indicators&) = delete;
    Indicators& operator=(const Indicators&) = delete;

    bool isOn(Atom name) const
    {
        if (!display)
            return false;
        int index = 0;
        Bool on = False;
        XkbIndicatorMapRec map {};
        Bool real = False;
        return XkbGetNamedIndicator(display, name, &index, &on, &map, &real) && on;
    }

    Atom caps = None;
    Atom num = None;
    Atom scroll = None;

private:
    Display* display = nullptr;
};

} // namespace

LockKeyStates lockKeyStates()
{
    if (const std::function<LockKeyStates()>& reader = injectedReader())
        return reader();
    static const Indicators indicators;
    return { indicators.isOn(indicators.caps), indicators.isOn(indicators.num),
        indicators.isOn(indicators.scroll) };
}

void setLockKeyStateReader(std::function<LockKeyStates()> reader)
{
    injectedReader() = std::move(reader);
}

} // namespace platform
