/*
 * Reads game controllers through SDL into a fixed set of slots polled once per tick, and plugs in
 * numbered virtual pads whose buttons and axes are set by command. poll() opens SDL when real
 * devices are wanted, closes slots whose pad was pulled out, puts each newly listed controller
 * into the first free slot, then copies every slot's buttons and axes into the PadState that pad()
 * returns until the next poll. Virtual pads are SDL virtual joysticks, found by the same scan as
 * real ones when SDL lists them as controllers.
 */
#include "SdlGamepads.h"

#include "platform/FileSystem.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <string_view>

namespace platform {

namespace {
// The casts in readStates() and in the virtual-pad calls need PadButton and PadAxis numbered
// exactly as SDL's enums; these checks stop the build if either list drifts.
static_assert(PadButtonCount == SDL_CONTROLLER_BUTTON_MAX, "pad buttons follow SDL's list");
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(PadAxisCount == SDL_CONTROLLER_AXIS_MAX, "pad axes follow SDL's list");
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Both motors at three quarters of full scale (0xC000 of 0xFFFF), for a quarter second.
constexpr uint16_t RumbleStrength = 0xC000;
constexpr uint32_t RumbleMilliseconds = 250;
// Only names the file in per-line messages; the file actually read is mappingFile_.
constexpr std::string_view MappingFileName = "gamecontrollerdb.txt";

// What pad() returns for a slot number out of range, so callers always get a valid reference.
const PadState NoPad;

// The platform a mapping line is for ("platform:Linux,"), or empty when it names none.
std::string_view mappingPlatform(std::string_view line)
{
    // For "...,platform:Linux,..." the result is "Linux"; with no comma after it, the rest of the
    // line is returned.
    constexpr std::string_view Field = "platform:";
    const size_t at = line.find(Field);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(at + Field.size());
    return rest.substr(0, rest.find(','));
}

std::string_view trimmed(std::string_view text)
{
    // An all-blank line gives empty; otherwise the span from the first to the last kept character,
    // so "  a b\r" becomes "a b".
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}
} // namespace

SdlGamepads::SdlGamepads(Devices devices, std::function<void(const std::string&)> printError)
    : devices_(devices), printError_(std::move(printError))
{
}

SdlGamepads::~SdlGamepads()
{
    // Without a successful open() there is nothing to close; no virtual pad can exist either, as
    // addVirtualPad() needs open().
    if (!opened_)
        return;
    for (Slot& slot : slots_)
        if (slot.controller)
            SDL_GameControllerClose(slot.controller);
    for (VirtualPad& pad : virtualPads_) {
        // Failures while detaching are ignored here; why is thrown away.
        std::string why;
        if (pad.joystick)
            removeVirtualPad(pad.number, why);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::open()
{
    // Tried at most once: after a failure SDL is never initialised again and every call returns
    // false.
    if (opened_ || openFailed_)
        return opened_;
    // Only the pads: no signal handlers of SDL's own (the game closes cleanly on its signals), no
    // video, and the input is read whichever window has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // With only virtual pads wanted, SDL's HIDAPI drivers are switched off; takeNewPads() also
    // skips every non-virtual device.
    if (devices_ == Devices::VirtualOnly)
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        openFailed_ = true;
        printError_(std::string("Gamepads cannot be used: ") + SDL_GetError());
        return false;
    }
    // The pads are polled every tick; SDL's event queue would only fill up.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    opened_ = true;
    // A path given through useMappingFile() before this point was only stored; it is loaded now.
    loadMappings();
    return true;
}

void SdlGamepads::useMappingFile(const std::string& path)
{
    mappingFile_ = path;
    if (opened_)
        loadMappings();
}

// Each line is added on its own, so one broken line costs only itself.
void SdlGamepads::loadMappings()
{
    if (mappingFile_.empty())
        return;
    const std::string path = resolvePath(mappingFile_);
    if (!isFile(path))
        return;
    std::string why;
    // The whole file is read at once and refused above 16 MiB (16 << 20 bytes).
    const auto bytes = readWholeFile(path, &why, 16u << 20);
    if (!bytes) {
        printError_(mappingFile_ + ": " + why);
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    int number = 0;
    for (size_t begin = 0; begin < text.size();) {
        // A last line without a newline ends at text.size(); begin then moves past the end and the
        // loop stops.
        const size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = trimmed(text.substr(begin, end - begin));
        begin = end + 1;
        // Blank and comment lines are counted too, so messages give the file's own line numbers.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const std::string_view platform = mappingPlatform(line);
        // Lines for another platform are skipped silently; lines naming none are tried everywhere.
        if (!platform.empty() && platform != SDL_GetPlatform())
            continue;
        if (SDL_GameControllerAddMapping(std::string(line).c_str()) < 0)
            printError_(std::string(MappingFileName) + ", line " + std::to_string(number) +
                        ": skipped: " + SDL_GetError());
    }
}

void SdlGamepads::poll()
{
    // For Devices::Real the first poll opens SDL; otherwise SDL stays closed until addVirtualPad()
    // opens it.
    if (devices_ == Devices::Real)
        open();
    if (!opened_)
        return;
    // SDL's state is refreshed first; slots freed by pulled-out pads can then take new pads in the
    // same poll, and states are read from the settled slots last.
    SDL_GameControllerUpdate();
    dropPulledOut();
    takeNewPads();
    readStates();
}

void SdlGamepads::dropPulledOut()
{
    for (Slot& slot : slots_) {
        if (slot.controller && !SDL_GameControllerGetAttached(slot.controller)) {
            SDL_GameControllerClose(slot.controller);
            // Clearing the slot frees it for takeNewPads() and forgets its instance id.
            slot = Slot{};
        }
    }
}

bool SdlGamepads::known(int32_t instance) const
{
    for (const Slot& slot : slots_)
        if (slot.controller && slot.instance == instance)
            return true;
    return false;
}

void SdlGamepads::takeNewPads()
{
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        const int32_t instance = SDL_JoystickGetDeviceInstanceID(device);
        // Pads are matched by instance id, which stays fixed while device indices shift as pads
        // come and go; a negative id means no device at that index.
        if (instance < 0 || known(instance) || !SDL_IsGameController(device))
            continue;
        if (devices_ == Devices::VirtualOnly && !SDL_JoystickIsVirtual(device))
            continue;
        // With every slot taken, or when SDL_GameControllerOpen fails, the pad stays unknown and
        // is tried again on each poll.
        for (Slot& slot : slots_) {
            if (slot.controller)
                continue;
            slot.controller = SDL_GameControllerOpen(device);
            slot.instance = instance;
            break;
        }
    }
}

void SdlGamepads::readStates()
{
    for (Slot& slot : slots_) {
        // Each slot is reset every poll, so an empty slot reads as a default PadState and only
        // buttons down now set bits.
        slot.state = PadState{};
        if (!slot.controller)
            continue;
        slot.state.connected = true;
        for (int button = 0; button < PadButtonCount; ++button)
            if (SDL_GameControllerGetButton(slot.controller, static_cast<SDL_GameControllerButton>(button)))
                slot.state.buttons |= 1u << button;
        for (int axis = 0; axis < PadAxisCount; ++axis)
            slot.state.axes[axis] = SDL_GameControllerGetAxis(slot.controller, static_cast<SDL_GameControllerAxis>(axis));
    }
}

const PadState& SdlGamepads::pad(int slot) const
{
    return slot >= 0 && slot < MaxPads ? slots_[slot].state : NoPad;
}

void SdlGamepads::rumble(int slot)
{
    // Out-of-range or empty slots are ignored; SDL's result is not checked.
    if (slot >= 0 && slot < MaxPads && slots_[slot].controller)
        SDL_GameControllerRumble(slots_[slot].controller, RumbleStrength, RumbleStrength, RumbleMilliseconds);
}

SdlGamepads::VirtualPad* SdlGamepads::virtualPad(int number, std::string& why)
{
    // Pad numbers are 1-based: pad n is virtualPads_[n - 1].
    if (number < 1 || number > MaxPads) {
        why = "pad numbers go from 1 to " + std::to_string(MaxPads);
        return nullptr;
    }
    return &virtualPads_[number - 1];
}

int SdlGamepads::virtualRumble(void* data, uint16_t low, uint16_t high)
{
    const auto* pad = static_cast<VirtualPad*>(data);
    // SDL stops a rumble by asking for none; only a real one is told.
    if ((low || high) && pad->owner->onVirtualRumble)
        pad->owner->onVirtualRumble(pad->number);
    return 0;
}

bool SdlGamepads::addVirtualPad(int number, std::string& why)
{
    VirtualPad* pad = virtualPad(number, why);
    if (!pad)
        return false;
    if (pad->joystick) {
        why = "pad " + std::to_string(number) + " is already plugged in";
        return false;
    }
    if (!open()) {
        why = "the gamepads cannot be used";
        return false;
    }
    *pad = VirtualPad{this, number, nullptr};
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One low bit per SDL button and per axis, so every one is enabled.
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.name = "Ferrowind virtual pad";
    description.userdata = pad;
    description.Rumble = virtualRumble;
    const int device = SDL_JoystickAttachVirtualEx(&description);
    // If attaching worked but opening failed, the virtual device is detached again; joystick stays
    // null, leaving the number free.
    if (device < 0 || !(pad->joystick = SDL_JoystickOpen(device))) {
        why = SDL_GetError();
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        return false;
    }
    return true;
}

bool SdlGamepads::removeVirtualPad(int number, std::string& why)
{
    VirtualPad* pad = pluggedVirtualPad(number, why);
    if (!pad)
        return false;
    // The instance id is read before the handle is closed; the device index is then searched for
    // because indices move.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(pad->joystick);
    SDL_JoystickClose(pad->joystick);
    pad->joystick = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_JoystickGetDeviceInstanceID(device) == instance)
            return SDL_JoystickDetachVirtual(device) == 0;
    // A device no longer listed counts as already removed.
    return true;
}

SdlGamepads::VirtualPad* SdlGamepads::pluggedVirtualPad(int number, std::string& why)
{
    VirtualPad* pad = virtualPad(number, why);
    if (pad && !pad->joystick) {
        why = "pad " + std::to_string(number) + " is not plugged in";
        return nullptr;
    }
    return pad;
}

bool SdlGamepads::setVirtualButton(int number, PadButton button, bool down, std::string& why)
{
    VirtualPad* pad = pluggedVirtualPad(number, why);
    if (!pad)
        return false;
    // The cast is direct because PadButton values are SDL's button indices; the new state reaches
    // the slot at the next poll.
    if (SDL_JoystickSetVirtualButton(pad->joystick, static_cast<int>(button), down ? SDL_PRESSED : SDL_RELEASED) != 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

bool SdlGamepads::setVirtualAxis(int number, PadAxis axis, int16_t value, std::string& why)
{
    VirtualPad* pad = pluggedVirtualPad(number, why);
    if (!pad)
        return false;
    if (SDL_JoystickSetVirtualAxis(pad->joystick, static_cast<int>(axis), value) != 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

} // namespace platform
