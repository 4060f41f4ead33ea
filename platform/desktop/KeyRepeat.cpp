/*
 * pressed() marks the key held and arms the repeat; take() returns it once due and rearms it;
 * released() or stop() disarm it.
 */
#include "KeyRepeat.h"

namespace platform {

bool KeyRepeat::pressed(uint16_t key, int64_t nowMs)
{
    if (key < held_.size()) {
        // A press with no release in between is the server's repeat: the delay is not restarted.
        if (held_.test(key))
            return false;
        held_.set(key);
    }
    if (timing_.enabled && key != 0) {
        key_ = key;
        dueAt_ = nowMs + timing_.delayMs;
    }
    return true;
}

void KeyRepeat::released(uint16_t key)
{
    if (key < held_.size())
        held_.reset(key);
    if (key == key_)
        key_ = 0;
}

void KeyRepeat::stop()
{
    held_.reset();
    key_ = 0;
}

std::optional<int64_t> KeyRepeat::nextAt() const
{
    if (key_ == 0)
        return std::nullopt;
    return dueAt_;
}

uint16_t KeyRepeat::take(int64_t nowMs)
{
    if (key_ == 0 || nowMs < dueAt_)
        return 0;
    dueAt_ = nowMs + timing_.intervalMs;
    return key_;
}

} // namespace platform
