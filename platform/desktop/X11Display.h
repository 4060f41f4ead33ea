#pragma once
// The X display Qt talks to, for the few things done through Xlib beside Qt. Declared without the
// X11 headers, whose macros clash with Qt's names.
struct _XDisplay;

namespace platform {

// Only when Qt runs on X11 (not on Wayland or offscreen, even with an X server about).
_XDisplay* x11Display();

} // namespace platform
