#pragma once
// Gamepads through SDL's game controller layer: only its joystick and controller parts, never
// its video or sound. The pads are opened on the first need, so starting the program waits for
// nothing; after that every poll notices pads plugged in and pulled out.
#include "platform/Gamepad.h"

#include <functional>
#include <string>

struct _SDL_GameController;
struct _SDL_Joystick;

namespace platform {

class SdlGamepads : public Gamepads {
public:
    enum class Devices {
        Real,        // the pads plugged into the machine (and virtual ones)
        VirtualOnly, // only the virtual pads made below: nothing on the machine changes a run
    };
    // `printError` reports a mapping line that could not be used.
    SdlGamepads(Devices devices, std::function<void(const std::string&)> printError);
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    void poll() override;
    const PadState& pad(int slot) const override;
    void rumble(int slot) override;
    void useMappingFile(const std::string& path) override;

    // Virtual pads, numbered 1 .. MaxPads by the caller (ferrowind-sim, tests). Each returns
    // false, with the reason in `why`, when SDL refuses or the number is wrong.
    bool addVirtualPad(int number, std::string& why);
    bool removeVirtualPad(int number, std::string& why);
    bool setVirtualButton(int number, PadButton button, bool down, std::string& why);
    bool setVirtualAxis(int number, PadAxis axis, int16_t value, std::string& why);
    // Called with the pad's number when a virtual pad is told to rumble.
    std::function<void(int number)> onVirtualRumble;

private:
    struct Slot {
        _SDL_GameController* controller = nullptr;
        int32_t instance = -1;
        PadState state;
    };
    struct VirtualPad {
        SdlGamepads* owner = nullptr;
        int number = 0;
        _SDL_Joystick* joystick = nullptr; // our own handle, for setting its buttons and axes
    };

    bool open();
    void loadMappings();
    void dropPulledOut();
    void takeNewPads();
    void readStates();
    bool known(int32_t instance) const;
    VirtualPad* virtualPad(int number, std::string& why);
    VirtualPad* pluggedVirtualPad(int number, std::string& why);
    static int virtualRumble(void* pad, uint16_t low, uint16_t high);

    Devices devices_;
    std::function<void(const std::string&)> printError_;
    bool opened_ = false;
    bool openFailed_ = false;
    std::string mappingFile_;
    Slot slots_[MaxPads];
    VirtualPad virtualPads_[MaxPads];
};

} // namespace platform
