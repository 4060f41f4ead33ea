// The keyboard through the X11 keyboard extension: the lock keys and the auto-repeat. The X11 headers define macros (None, Bool,
// KeyPress, ...) that clash with Qt's names, so they are included in this file only.
#include "Desktop.h"
#include "KeyRepeat.h"
#include "X11Display.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <optional>

namespace platform {

Display* x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

namespace {

struct LockKey {
    KeySym keysym;
    const char* indicator; // the keyboard light's name
};

std::optional<LockKey> lockKeyFor(uint16_t key)
{
    switch (key) {
    case vk::NumLock: return LockKey{XK_Num_Lock, "Num Lock"};
    case vk::Capital: return LockKey{XK_Caps_Lock, "Caps Lock"};
    case vk::Scroll: return LockKey{XK_Scroll_Lock, "Scroll Lock"};
    default: return std::nullopt;
    }
}

// The modifier the key locks: Lock for Caps Lock, usually Mod2 for Num Lock. Scroll Lock often
// has none; then only its light tells its state.
unsigned lockedModifier(Display* display, const LockKey& lock) { return XkbKeysymToModifiers(display, lock.keysym); }

bool indicatorOn(Display* display, const LockKey& lock)
{
    const Atom name = XInternAtom(display, lock.indicator, True);
    int index = 0;
    Bool on = False;
    return name != None && XkbGetNamedIndicator(display, name, &index, &on, nullptr, nullptr) && on;
}

} // namespace

bool DesktopLockKeys::isOn(uint16_t key)
{
    Display* display = x11Display();
    const std::optional<LockKey> lock = lockKeyFor(key);
    if (!display || !lock)
        return false;
    if (const unsigned modifier = lockedModifier(display, *lock)) {
        XkbStateRec state{};
        return XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & modifier) != 0;
    }
    return indicatorOn(display, *lock);
}

void DesktopLockKeys::switchOff(uint16_t key)
{
    Display* display = x11Display();
    const std::optional<LockKey> lock = lockKeyFor(key);
    if (!display || !lock || !isOn(key))
        return;
    if (const unsigned modifier = lockedModifier(display, *lock)) {
        XkbLockModifiers(display, XkbUseCoreKbd, modifier, 0);
    } else {
        const Atom name = XInternAtom(display, lock->indicator, True);
        XkbSetNamedIndicator(display, name, True, False, False, nullptr);
    }
    XFlush(display);
}

void DesktopLockKeys::pressed(uint16_t key)
{
    Display* display = x11Display();
    const std::optional<LockKey> lock = lockKeyFor(key);
    if (!display || !lock || lockedModifier(display, *lock))
        return; // the keyboard keeps this key's state itself
    if (const Atom name = XInternAtom(display, lock->indicator, True); name != None) {
        XkbSetNamedIndicator(display, name, True, !indicatorOn(display, *lock), False, nullptr);
        XFlush(display);
    }
}

RepeatTiming desktopRepeatTiming()
{
    RepeatTiming timing;
    Display* display = x11Display();
    if (!display) {
        if (qGuiApp && qGuiApp->styleHints()->keyboardAutoRepeatRate() > 0)
            timing.intervalMs = 1000 / qGuiApp->styleHints()->keyboardAutoRepeatRate();
        return timing;
    }
    XKeyboardState keyboard{};
    XGetKeyboardControl(display, &keyboard);
    timing.enabled = keyboard.global_auto_repeat != AutoRepeatModeOff;
    unsigned delay = 0, interval = 0;
    if (XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) && delay > 0 && interval > 0) {
        timing.delayMs = static_cast<int>(delay);
        timing.intervalMs = static_cast<int>(interval);
    }
    return timing;
}

void useDetectableAutoRepeat()
{
    if (Display* display = x11Display()) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
    }
}

} // namespace platform
