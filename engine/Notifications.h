#pragma once
// The handlers that components bound to a device component (picture lists and sprite engines to
// the display, wave lists to the sound component) register to hear what happens to it.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <typename Code, typename Sender>
class NotifyHandlers {
public:
    using Handler = std::function<void(Code code, Sender& sender)>;

    // Registers `handler` for `owner` (who has none registered); returns a copy of it, for
    // telling it what has happened so far.
    Handler add(const void* owner, Handler handler)
    {
        handlers_.emplace_back(owner, std::move(handler));
        return handlers_.back().second;
    }

    // Unregisters the owner's handler and returns it (empty when it had none).
    Handler remove(const void* owner)
    {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [owner](const auto& entry) { return entry.first == owner; });
        if (it == handlers_.end())
            return {};
        Handler removed = std::move(it->second);
        handlers_.erase(it);
        return removed;
    }

    // Tells every handler, newest first. A handler may unregister itself or another while it is
    // told, so the walk goes by index and checks the bound each step.
    void notify(Code code, Sender& sender)
    {
        for (size_t i = handlers_.size(); i-- > 0;)
            if (i < handlers_.size())
                handlers_[i].second(code, sender);
    }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

// Binds a component (`owner`) to a device component, or unbinds it with nullptr: it leaves the
// device it was bound to (`bound`) and registers `onNotice` with the new one. The device's
// Destroying notice unbinds it; every other notice goes to `onNotice`. Picture lists, wave lists
// and sprite engines all bind this way.
template <typename Device, typename OnNotice>
void BindToDevice(const void* owner, Device*& bound, Device* device, OnNotice onNotice)
{
    if (bound)
        bound->UnRegisterNotifyEvent(owner);
    bound = device;
    if (!bound)
        return;
    bound->RegisterNotifyEvent(owner, [owner, &bound, onNotice](auto code, Device& sender) {
        if (code != decltype(code)::Destroying) {
            onNotice(code, sender);
            return;
        }
        // Unregistering drops this very handler: nothing it holds is touched afterwards.
        bound = nullptr;
        sender.UnRegisterNotifyEvent(owner);
    });
}
