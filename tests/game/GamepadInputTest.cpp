/*
 * Tests the path from a gamepad to the game's key handlers. stickHeading turns a stick position
 * into one of eight headings or none. padKeys maps a pad's buttons, stick and right trigger to key
 * codes, using the role that padRole gives the pad's slot. KeySources merges those per-slot key
 * sets with the keyboard, so each key goes up only when nothing holds it. The file also covers
 * reading and writing GamepadSettings through IniFile. Last, it runs the real game window to check
 * that a disabled or inactive window lets go of pad-held keys.
 */
#include "GameFixture.h"

#include "game/GamepadInput.h"
#include "game/GamepadSettings.h"
#include "game/IniFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using platform::PadAxis;
using platform::PadButton;
using platform::PadState;

// A stick position and the heading expected for it: 0 inside the dead zone, 1 for up (negative y),
// then clockwise through 3 right, 5 down and 7 left to 8 up-left.
struct StickCase {
    int32_t x, y, heading;
};

TEST(StickHeadingTest, DeadZoneIsRoundAndSectorsMeetHalfWayBetweenHeadings)
{
    // The diagonal pair shows the zone is round and includes its rim: 5656 on both axes is about
    // 7999 from the centre and counts as centred, while 5657 on both axes is just over 8000 and
    // counts as down-right. The axis cases show that exactly 8000 still counts as centred.
    const StickCase cases[] = {
        // The dead zone: more than 8000 from the centre, in any direction.
        {0, 0, 0},           {8000, 0, 0},        {8001, 0, 3},         {-8000, 0, 0},      {-8001, 0, 7},
        {0, -8001, 1},       {0, 8001, 5},        {5656, 5656, 0},      {5657, 5657, 4},    {-5657, -5657, 8},
        // Full deflection on every heading, the corners included.
        {0, -32768, 1},      {32767, -32768, 2},  {32767, 0, 3},        {32767, 32767, 4},  {0, 32767, 5},
        {-32768, 32767, 6},  {-32768, 0, 7},      {-32768, -32768, 8},
        // 22.5 degrees from an axis: tan 22.5 * 32767 = 13572.5, so 13572 is straight, 13573 diagonal.
        {32767, 13572, 3},   {32767, 13573, 4},   {32767, -13572, 3},   {32767, -13573, 2},
        {13572, -32767, 1},  {13573, -32767, 2},  {-13572, 32767, 5},   {-13573, 32767, 6},
        {-32767, -13572, 7}, {-32767, -13573, 8},
    };
    for (const StickCase& c : cases)
        EXPECT_EQ(stickHeading(c.x, c.y), c.heading) << c.x << ", " << c.y;
}

// Builds a connected pad with each listed button set as the bit at its enum position, and the left
// stick and right trigger at the given values.
PadState padWith(std::initializer_list<PadButton> buttons, int16_t x = 0, int16_t y = 0, int16_t rightTrigger = 0)
{
    PadState pad;
    pad.connected = true;
    for (const PadButton button : buttons)
        pad.buttons |= 1u << static_cast<int>(button);
    pad.axes[static_cast<int>(PadAxis::LeftX)] = x;
    pad.axes[static_cast<int>(PadAxis::LeftY)] = y;
    pad.axes[static_cast<int>(PadAxis::RightTrigger)] = rightTrigger;
    return pad;
}

// Copies a KeySet into a vector in index order. The expected lists below therefore also check the
// order in which padKeys adds keys.
std::vector<uint16_t> keysOf(const KeySet& set)
{
    std::vector<uint16_t> keys;
    for (int i = 0; i < set.size(); ++i)
        keys.push_back(set[i]);
    return keys;
}

// The bindings of a fresh GAME.INI: A W D S Shift ` for player 1, the arrows, Ctrl and / for player 2.
GameSettings defaultBindings()
{
    GameSettings keys;
    keys.KeyP1Left = 65, keys.KeyP1Up = 87, keys.KeyP1Right = 68, keys.KeyP1Down = 83, keys.KeyP1Fire = 16;
    keys.KeyP1Rocket = 192;
    keys.KeyP2Left = 37, keys.KeyP2Up = 38, keys.KeyP2Right = 39, keys.KeyP2Down = 40, keys.KeyP2Fire = 17;
    keys.KeyP2Rocket = 191;
    return keys;
}

// The expected keys are listed in the order padKeys adds them; the cases show left, up, right,
// down for the direction keys.
struct PadKeysCase {
    const char* what;
    PadState pad;
    PadRole role;
    std::vector<uint16_t> keys;
};

TEST(PadKeysTest, ButtonsAndStickHoldTheKeysOfTheRole)
{
    using B = PadButton;
    // 30000 on both axes is well outside the dead zone, so the stick cases land on clean headings.
    // The trigger fires from 16384 up, half of full travel. In the Menus role only the vertical
    // part of a heading gives a key, so down-left gives down and plain right gives nothing. B and
    // Start share Escape, yet it appears once.
    const PadKeysCase cases[] = {
        {"d-pad up and left, player 1", padWith({B::DpadUp, B::DpadLeft}), PadRole::Player1, {65, 87}},
        {"d-pad down and right, player 2", padWith({B::DpadDown, B::DpadRight}), PadRole::Player2, {39, 40}},
        {"stick up-right, player 1", padWith({}, 30000, -30000), PadRole::Player1, {87, 68}},
        {"stick left, player 2", padWith({}, -30000, 0), PadRole::Player2, {37}},
        {"the d-pad wins over the stick", padWith({B::DpadUp}, 30000, 30000), PadRole::Player1, {87}},
        {"A fires, player 1", padWith({B::A}), PadRole::Player1, {16}},
        {"A fires, player 2", padWith({B::A}), PadRole::Player2, {17}},
        {"right trigger half way fires", padWith({}, 0, 0, 16384), PadRole::Player2, {17}},
        {"right trigger just short of half way", padWith({}, 0, 0, 16383), PadRole::Player2, {}},
        {"B launches, player 1", padWith({B::B}), PadRole::Player1, {192}},
        {"right shoulder launches, player 2", padWith({B::RightShoulder}), PadRole::Player2, {191}},
        {"Start pauses", padWith({B::Start}), PadRole::Player1, {27}},
        {"menus: d-pad up", padWith({B::DpadUp}), PadRole::Menus, {38}},
        {"menus: stick down-left", padWith({}, -30000, 30000), PadRole::Menus, {40}},
        {"menus: stick right moves nothing", padWith({}, 30000, 0), PadRole::Menus, {}},
        {"menus: A is Enter", padWith({B::A}), PadRole::Menus, {13}},
        {"menus: B and Start are Escape", padWith({B::B, B::Start}), PadRole::Menus, {27}},
        {"a pad with no plane holds nothing", padWith({B::A, B::DpadUp}), PadRole::Idle, {}},
        {"an empty slot holds nothing", PadState{}, PadRole::Player1, {}},
    };
    // These are the default GamepadSettings. Under them A and the right trigger fire, B and the
    // right shoulder launch, and Start pauses.
    const GameSettings keys = defaultBindings();
    for (const PadKeysCase& c : cases)
        EXPECT_EQ(keysOf(padKeys(c.pad, c.role, keys, GamepadSettings{})), c.keys) << c.what;
}

// A zero binding and an out-of-range binding of 70000 must both leave their key unheld, even with
// the buttons for them pressed.
TEST(PadKeysTest, UnboundKeysAreNeverHeld)
{
    GameSettings keys = defaultBindings();
    keys.KeyP1Fire = 0;
    keys.KeyP1Up = 70000;
    EXPECT_TRUE(keysOf(padKeys(padWith({PadButton::A, PadButton::DpadUp}), PadRole::Player1, keys, {})).empty());
}

// Walks one GameState through the menus, the wipe, a two-player match, a match against the
// computer and the pause menu. Only in a two-player match do slots differ: slot 0 flies player 1,
// slot 1 flies player 2, and the rest are Idle. While MenuActive is set every slot works the
// menus, whatever the match flags say.
TEST(PadRoleTest, PadsFlyTheirOwnPlaneAndAllWorkTheMenus)
{
    GameState s{};
    s.MenuActive = 1;
    EXPECT_EQ(padRole(s, 3), PadRole::Menus);
    s.MenuActive = 0; // the wipe into a match
    EXPECT_EQ(padRole(s, 0), PadRole::Menus);
    s.InMatch = 1;
    EXPECT_EQ(padRole(s, 0), PadRole::Player1);
    EXPECT_EQ(padRole(s, 1), PadRole::Player2);
    EXPECT_EQ(padRole(s, 2), PadRole::Idle);
    s.VsComputer = 1;
    for (int slot = 0; slot < platform::MaxPads; ++slot)
        EXPECT_EQ(padRole(s, slot), PadRole::Player1);
    s.MenuActive = 1; // the pause menu
    EXPECT_EQ(padRole(s, 0), PadRole::Menus);
}

// The keyboard and pads sharing keys: what reaches the key handlers.
class KeySourcesTest : public testing::Test {
protected:
    // Reports the slot's whole current set to sources. Sources calls the first callback for each
    // key that goes down and the second for each key that goes up. events records downs as
    // positive codes and ups as negated codes.
    void hold(int slot, std::initializer_list<int32_t> keys)
    {
        KeySet set;
        for (const int32_t key : keys)
            set.add(key);
        sources.holdPad(slot, set, [this](uint16_t key) { events.push_back(key); },
                        [this](uint16_t key) { events.push_back(-key); });
    }
    KeySources sources;
    std::vector<int> events; // key codes, negative for key-ups
};

// keyboardDown and keyboardUp report nothing to events. Each pad that takes a key reports it down,
// even when another source already holds it; the key goes up only when the last holder lets go.
// keyboardUp returns false while a pad still holds the key. It returns true once the keyboard was
// the last holder, since the pad's release reported nothing.
TEST_F(KeySourcesTest, AKeyGoesUpOnlyWhenNoSourceHoldsIt)
{
    sources.keyboardDown(16);
    hold(0, {16});
    EXPECT_FALSE(sources.keyboardUp(16)); // the pad still holds it
    hold(0, {});
    EXPECT_EQ(events, (std::vector<int>{16, -16}));

    events.clear();
    hold(1, {17});
    sources.keyboardDown(17);
    hold(1, {}); // the keyboard still holds it
    EXPECT_TRUE(sources.keyboardUp(17));
    EXPECT_EQ(events, (std::vector<int>{17}));

    events.clear();
    hold(0, {38});
    hold(1, {38});
    hold(0, {});
    hold(1, {});
    EXPECT_EQ(events, (std::vector<int>{38, 38, -38}));
}

// Only changes are reported: 87 stays held and is neither released nor pressed again, and the
// release of 65 comes before the press of 68.
TEST_F(KeySourcesTest, KeysLetGoGoUpBeforeNewKeysGoDown)
{
    hold(0, {65, 87});
    events.clear();
    hold(0, {87, 68});
    EXPECT_EQ(events, (std::vector<int>{-65, 68}));
}

TEST(GamepadSettingsTest, NamesAreReadIgnoringCaseAndUnknownOnesKeepTheDefault)
{
    // Names are matched without regard to case, and both button and axis names are accepted. The
    // unknown name jump leaves Rocket at its default and is returned with its key. The empty Pause
    // value also keeps the default but is not counted as unknown, so exactly one pair comes back.
    const IniFile file("[Gamepads]\r\nFire=X\r\nFire2=lefttrigger\r\nRocket=jump\r\nPause=\r\nMenuBack=back\r\n");
    GamepadSettings settings;
    settings.MenuSelect = padButton(PadButton::Y); // the earlier value goes: an absent key is its default
    const auto unknown = ReadGamepadSettings(file, settings);
    EXPECT_EQ(settings.Fire, padButton(PadButton::X));
    EXPECT_EQ(settings.Fire2, padAxis(PadAxis::LeftTrigger));
    EXPECT_EQ(settings.Rocket, padButton(PadButton::B));
    EXPECT_EQ(settings.Pause, padButton(PadButton::Start));
    EXPECT_EQ(settings.MenuSelect, padButton(PadButton::A));
    EXPECT_EQ(settings.MenuBack, padButton(PadButton::Back));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0], (std::pair<std::string, std::string>{"Rocket", "jump"}));
}

TEST(GamepadSettingsTest, WritingAddsTheSectionAndKeepsEveryOtherLine)
{
    // The existing Fire line is rewritten in place in lower case. The comments and other sections
    // stay as they were. Each setting the section lacks is appended after its last line, in a
    // fixed order.
    IniFile file("; mine\r\n[Game]\r\nTime=3\r\n[Gamepads]\r\nFire=x\r\n; keep\r\n");
    GamepadSettings settings;
    settings.Fire = padButton(PadButton::Y);
    WriteGamepadSettings(file, settings);
    EXPECT_EQ(file.text(), "; mine\r\n[Game]\r\nTime=3\r\n[Gamepads]\r\nFire=y\r\n; keep\r\nFire2=righttrigger\r\n"
                           "Rocket=b\r\nRocket2=rightshoulder\r\nPause=start\r\nMenuSelect=a\r\nMenuBack=b\r\n");
}

// The real game window with a virtual pad: what the window's state does to the pads.
class GamepadWindowTest : public GameFixture {
protected:
    GamepadWindowTest() : GameFixture(1, "gamepad-window") {}
    // Presses or releases a button on virtual pad 1, and fails the test with the reason given if
    // the system refuses.
    void pad(PadButton button, bool down)
    {
        std::string why;
        ASSERT_TRUE(system.gamepads().setVirtualButton(1, button, down, why)) << why;
    }
};

TEST_F(GamepadWindowTest, ADisabledOrInactiveWindowLetsGoOfPadKeysAndTakesNoMore)
{
    create("[Game]\r\nGameLevel=1\r\nTime=60\r\n");
    form->Show();
    std::string why;
    ASSERT_TRUE(system.gamepads().addVirtualPad(1, why)) << why;
    tick(2);

    // A press made while the window is disabled must not be taken. The menu stays on its first
    // screen, and the button is released before the window is enabled again.
    form->Window().setEnabled(false); // the options dialog is open
    pad(PadButton::A, true);
    tick(2);
    EXPECT_EQ(form->MenuScreen, 1);
    pad(PadButton::A, false);
    form->Window().setEnabled(true);
    tick(2);

    // Into a match of two: A twice.
    for (int press = 0; press < 2; ++press) {
        pad(PadButton::A, true);
        tick();
        pad(PadButton::A, false);
        tick();
    }
    tick(60);
    ASSERT_EQ(form->InMatch, 1);
    pad(PadButton::A, true);
    tick();
    EXPECT_EQ(form->P1FireHeld, 1);

    // Disabling the window releases the held fire key within a tick, and enabling it picks up the
    // still-pressed A again.
    form->Window().setEnabled(false);
    tick();
    EXPECT_EQ(form->P1FireHeld, 0);
    form->Window().setEnabled(true);
    tick();
    EXPECT_EQ(form->P1FireHeld, 1);

    // Deactivating the application releases the key at once, with no tick in between.
    system.application().setActive(false);
    EXPECT_EQ(form->P1FireHeld, 0);
    system.application().setActive(true);
    tick();
    EXPECT_EQ(form->P1FireHeld, 1);
}
} // namespace
