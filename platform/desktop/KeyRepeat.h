#pragma once
// The game's own key repeat. A held key sends key-downs again, as a keyboard does: the first
// repeat after the delay, then one each interval, and only the key pressed last repeats. The X
// server leaves out Shift and Ctrl, both players' fire keys; here every key repeats alike.
#include <bitset>
#include <cstdint>
#include <optional>

namespace platform {

struct RepeatTiming {
    bool enabled = true;   // the desktop may have key repeat switched off
    int delayMs = 500;     // from the press to the first repeat
    int intervalMs = 33;   // between repeats
};

// The desktop's repeat: the X server's settings on X11, else the default above with the rate the
// toolkit reports.
RepeatTiming desktopRepeatTiming();

class KeyRepeat {
public:
    explicit KeyRepeat(RepeatTiming timing = {}) : timing_(timing) {}
    void setTiming(RepeatTiming timing) { timing_ = timing; }

    // A key went down: it repeats from now on. False when it was down already: a repeat of the
    // server's own (which does not always say so), to be left out.
    bool pressed(uint16_t key, int64_t nowMs);
    // Letting go of the repeating key stops the repeat; letting go of another key does not.
    void released(uint16_t key);
    // Whether the key went down and has not been let go since.
    bool held(uint16_t key) const { return key < held_.size() && held_.test(key); }
    // The window lost the keyboard, and with it the key releases: nothing counts as held.
    void stop();

    // When the next repeat is due, if a key repeats.
    std::optional<int64_t> nextAt() const;
    // The key to send again at `nowMs`, or 0 when none is due. A late call sends one repeat, not
    // the ones it missed, and the next follows an interval later.
    uint16_t take(int64_t nowMs);

private:
    RepeatTiming timing_;
    std::bitset<256> held_; // by virtual-key code
    uint16_t key_ = 0;
    int64_t dueAt_ = 0;
};

} // namespace platform
