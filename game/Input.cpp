/*
 * Turns key presses and releases into changes of GameState. KeyDown first handles cheats, the menu
 * sound and the title screen. It then sends the key to the menu handlers while MenuActive is set,
 * or to the match keys while InMatch is set. Menu handlers move MenuSelection, switch MenuScreen
 * through showScreen, or start a match through startMatch. Match keys set held-key flags and
 * launch rockets, and KeyUp clears those flags and the rocket latches so a held rocket key fires
 * once. Progress unlocked by matches is stored in Settings.GameLevel.
 */
#include "Input.h"

#include <array>
#include <string>

namespace {
constexpr const char* Caption = "Внимание";
constexpr uint32_t MenuPause = 100; // ms the game stands still after a menu change

platform::Platform& system() { return platform::current(); }

// A player key and the held-key flag it sets.
struct Binding {
    // Member pointers let KeyDown and KeyUp walk one table to set and clear the same flags.
    int32_t GameSettings::*Key;
    int32_t GameState::*Held;
    int Player;
};

constexpr std::array<Binding, 10> HeldKeys{{
    {&GameSettings::KeyP2Left, &GameState::P2LeftHeld, 2},
    {&GameSettings::KeyP2Up, &GameState::P2UpHeld, 2},
    {&GameSettings::KeyP2Right, &GameState::P2RightHeld, 2},
    {&GameSettings::KeyP2Down, &GameState::P2DownHeld, 2},
    {&GameSettings::KeyP2Fire, &GameState::P2FireHeld, 2},
    {&GameSettings::KeyP1Left, &GameState::P1LeftHeld, 1},
    {&GameSettings::KeyP1Up, &GameState::P1UpHeld, 1},
    {&GameSettings::KeyP1Right, &GameState::P1RightHeld, 1},
    {&GameSettings::KeyP1Down, &GameState::P1DownHeld, 1},
    {&GameSettings::KeyP1Fire, &GameState::P1FireHeld, 1},
}};

// Player 2's keys count only when a person flies player 2.
bool playerKeysCount(const GameState& s, int player) { return player == 1 || !s.VsComputer; }

bool allLocksOn()
{
    platform::LockKeys& locks = system().lockKeys();
    // All three lock keys must be on for the cheat and level keys.
    return locks.isOn(vk::NumLock) && locks.isOn(vk::Capital) && locks.isOn(vk::Scroll);
}

void say(const std::string& text) { system().showMessage(Caption, text); }

void showScreen(GameState& s, int32_t screen, int32_t items)
{
    s.MenuScreen = screen;
    s.MenuSelection = 1;
    s.MenuItemCount = items;
    // Every screen change resets the selection to the first item and then waits MenuPause ms
    // before returning.
    system().clock().sleep(MenuPause);
}

void startMatch(GameState& s, bool vsComputer, int32_t difficulty)
{
    s.MenuActive = 0;
    s.NewMatchRequest = 1;
    s.InMatch = 0;
    s.Paused = 0;
    // This wipe starts from 1 and 768, while the pause and About wipes start from 0 and 769.
    s.WipeTopY = 1;
    s.WipeBottomY = 768;
    s.VsComputer = vsComputer;
    s.Difficulty = difficulty;
}

void openAbout(GameState& s)
{
    // Caps Lock and Scroll Lock are switched off, so allLocksOn is false until they are turned
    // back on.
    system().lockKeys().switchOff(vk::Capital);
    system().lockKeys().switchOff(vk::Scroll);
    s.AboutWipe = 1;
    s.WipeTopY = 0;
    s.WipeBottomY = 769;
}

void openOptions(GameWorld& w)
{
    // Full options need GameLevel 3; below that the message is shown, and ShowOptions, when set,
    // still opens with enabled false.
    const bool enabled = w.Settings.GameLevel >= 3;
    if (!enabled)
        say("Доступна только настройка управления!!!\r\n"
            "Чтобы получить доступ к дополнительным настройкам,\r\n"
            "необходимо выиграть у компьютера на высоком уровне сложности");
    if (w.ShowOptions)
        w.ShowOptions(enabled, w.Settings.GameOptions != 0);
}

// Leaving the end screen of a match against the computer opens further parts of the game.
void awardProgress(GameWorld& w)
{
    const GameState& s = w.State;
    int32_t& level = w.Settings.GameLevel;
    if (!s.VsComputer)
        return;
    // Only a level below the difficulty played is raised, straight to that difficulty: level 0
    // after a difficulty 3 match becomes 3.
    if (s.Difficulty == 1 && level < 1) {
        say("Теперь доступна игра вдвоём!!!");
        level = 1;
    } else if (s.Difficulty == 2 && level < 2) {
        say("Теперь доступно меню \"скины\"!!!");
        level = 2;
    } else if (s.Difficulty == 3 && level < 3) {
        say("Теперь доступны дополнительные настройки игры!!!\r\n\r\n"
            "Cheats: если включить NumLock, ScrollLock и CapsLock, то активируются читы:\r\n"
            "Если нажать \"1\", то бессмертие для игрока 1. Если нажать \"2\", то бессмертие для игрока 2!!!");
        level = 3;
    }
}

// Cursor up and down move the selection, wrapping round at both ends.
void moveSelection(GameState& s, uint16_t key, bool wrap)
{
    if (key == vk::Up)
        s.MenuSelection -= 1;
    if (key == vk::Down)
        s.MenuSelection += 1;
    if (wrap)
        WrapMenuSelection(s);
}

void gameTypeMenu(GameWorld& w, uint16_t key)
{
    GameState& s = w.State;
    // Up and Down move and wrap first, so Return acts on the item already selected.
    moveSelection(s, key, true);
    if (key != vk::Return)
        return;
    switch (s.MenuSelection) {
    case 1:
        // Two-player play needs GameLevel above 0 and keeps the Difficulty from before.
        if (w.Settings.GameLevel == 0)
            say("Для игры вдвоём, вам необходимо выиграть у компьютера хотя бы на лёгком уровне сложности");
        else
            startMatch(s, false, s.Difficulty);
        break;
    case 2:
        showScreen(s, 5, 4);
        break;
    case 3:
        showScreen(s, 1, 4);
        break;
    }
}

void difficultyMenu(GameWorld& w, uint16_t key)
{
    GameState& s = w.State;
    moveSelection(s, key, true);
    if (key != vk::Return)
        return;
    // Items 1..3 are the difficulties 1..3 themselves; item 4 goes back to the game-type screen.
    if (s.MenuSelection >= 1 && s.MenuSelection <= 3)
        startMatch(s, true, s.MenuSelection);
    else if (s.MenuSelection == 4)
        showScreen(s, 2, 3);
}

void resume(GameState& s)
{
    s.Paused = 0;
    s.MenuActive = 0;
}

void pauseMenu(GameWorld& w, uint16_t key)
{
    GameState& s = w.State;
    moveSelection(s, key, true);
    if (key == vk::Return) {
        switch (s.MenuSelection) {
        case 1:
            resume(s);
            break;
        case 2:
            startMatch(s, s.VsComputer, s.Difficulty);
            break;
        case 3:
            // Going back to the main menu ends the match.
            s.MenuScreen = 1;
            s.MenuItemCount = 4;
            s.MenuSelection = 1;
            s.Paused = 0;
            s.MenuActive = 1;
            s.InMatch = 0;
            system().clock().sleep(MenuPause);
            break;
        case 4:
            w.Window.close();
            break;
        }
    }
    // Escape resumes the match, as item 1 does.
    if (key == vk::Escape)
        resume(s);
}

void mainMenu(GameWorld& w, uint16_t key)
{
    GameState& s = w.State;
    // Wrapping is skipped on Return, when Up and Down have not moved the selection anyway.
    moveSelection(s, key, key != vk::Return);
    if (key != vk::Return)
        return;
    switch (s.MenuSelection) {
    case 1:
        showScreen(s, 2, 3);
        break;
    case 2:
        openOptions(w);
        break;
    case 3:
        openAbout(s);
        break;
    case 4:
        w.Window.close();
        break;
    }
}

void endOfMatch(GameWorld& w, uint16_t key)
{
    if (key != vk::Return)
        return;
    // Progress is awarded before the main menu is shown, so its messages come first.
    awardProgress(w);
    showScreen(w.State, 1, 4);
}

// The menu screens, tested in the order 2, 5, 3, 1, 4: a screen changed by one is not handled
// again by a later one in the same key press.
void handleMenu(GameWorld& w, uint16_t key)
{
    switch (w.State.MenuScreen) {
    case 2:
        gameTypeMenu(w, key);
        break;
    case 5:
        difficultyMenu(w, key);
        break;
    case 3:
        pauseMenu(w, key);
        break;
    case 1:
        mainMenu(w, key);
        break;
    case 4:
        endOfMatch(w, key);
        break;
    }
}

void matchKeys(GameWorld& w, uint16_t key)
{
    GameState& s = w.State;
    const GameSettings& settings = w.Settings;
    // Player 2's keys are ignored while the computer flies player 2.
    for (const Binding& binding : HeldKeys)
        if (playerKeysCount(s, binding.Player) && key == settings.*binding.Key)
            s.*binding.Held = 1;
    if (!s.VsComputer && key == settings.KeyP2Rocket)
        LaunchRocket(w, 2);
    if (key == settings.KeyP1Rocket)
        LaunchRocket(w, 1);
    // Player 2's fire key sounds even when the computer flies player 2.
    if (settings.SoundShoot && key == settings.KeyP1Fire)
        PlayWave(w, 5);
    if (settings.SoundShoot && key == settings.KeyP2Fire)
        PlayWave(w, 5);
    // Escape only sets Paused and starts the pause wipe from 0 and 769; MenuActive is left as it
    // was.
    if (key == vk::Escape) {
        s.Paused = 1;
        s.PauseWipe = 1;
        s.WipeBottomY = 769;
        s.WipeTopY = 0;
    }
}
} // namespace

void WrapMenuSelection(GameState& s)
{
    // One add or subtract is enough for a step of one: with 4 items, 0 becomes 4 and 5 becomes 1.
    if (s.MenuSelection < 1)
        s.MenuSelection += s.MenuItemCount;
    else if (s.MenuSelection > s.MenuItemCount)
        s.MenuSelection -= s.MenuItemCount;
}

void LaunchRocket(GameWorld& w, int player)
{
    GameState& s = w.State;
    const bool first = player == 1;
    int32_t& timer = first ? s.Player1RocketTimer : s.Player2RocketTimer;
    int32_t& left = first ? s.Player1Rockets : s.Player2Rockets;
    Flag& latch = first ? s.Player1RocketLatch : s.Player2RocketLatch;
    // A rocket needs the timer run down to 0, at least one rocket left, and the latch clear, which
    // KeyUp resets on release.
    if (timer != 0 || left < 1 || latch)
        return;
    // The rocket keeps the plane's direction at launch.
    timer = w.Settings.RocketTime;
    (first ? s.Player1RocketDirection : s.Player2RocketDirection) = first ? s.Player1Direction : s.Player2Direction;
    left -= 1;
    latch = 1;
    // The rocket image is centred on image 1 of the plane: with a plane 64 wide and a rocket 16
    // wide, it starts at the plane's x + 24.
    const TPictureCollectionItem& plane = (first ? w.P1Images : w.P2Images).Items.Items(1);
    const TPictureCollectionItem& rocket = w.Rocket.Items.Items(1);
    (first ? s.Player1RocketX : s.Player2RocketX) =
        (first ? s.Player1X : s.Player2X) + plane.Width() / 2 - rocket.Width() / 2;
    (first ? s.Player1RocketY : s.Player2RocketY) =
        (first ? s.Player1Y : s.Player2Y) + plane.Height() / 2 - rocket.Height() / 2;
}

void KeyDown(GameWorld& w, uint16_t Key)
{
    GameState& s = w.State;
    // With all three lock keys on, pressing 1, 2 or 3 in a match sets ShieldRequest to that
    // number.
    if (s.InMatch && Key >= '1' && Key <= '3' && allLocksOn())
        s.ShieldRequest = Key - '0';
    if (w.Settings.SoundMenu && (!s.InMatch || s.Paused))
        PlayWave(w, "menu");
    if (s.MenuScreen == 0) {
        // On the title screen Return opens the main menu and returns at once, so the same press
        // does not also select its first item.
        if (Key == vk::Return) {
            s.MenuScreen = 1;
            system().clock().sleep(MenuPause);
            return;
        }
        static constexpr uint16_t levelKeys[] = {'0', '1', '2', '3'};
        for (const uint16_t levelKey : levelKeys) {
            // With all three lock keys on, 0..3 on the title screen set GameLevel directly and
            // show it.
            if (Key == levelKey && allLocksOn()) {
                w.Settings.GameLevel = levelKey - '0';
                say("GameLevel=" + std::to_string(w.Settings.GameLevel));
            }
        }
    }
    // The menu takes precedence over the match, so a match with MenuActive set gets only menu
    // keys.
    if (s.MenuActive)
        handleMenu(w, Key);
    else if (s.InMatch)
        matchKeys(w, Key);
}

void KeyUp(GameWorld& w, uint16_t Key)
{
    GameState& s = w.State;
    // Releases are ignored outside a match.
    if (!s.InMatch)
        return;
    const GameSettings& settings = w.Settings;
    for (const Binding& binding : HeldKeys)
        if (playerKeysCount(s, binding.Player) && Key == settings.*binding.Key)
            s.*binding.Held = 0;
    if (!s.VsComputer && Key == settings.KeyP2Rocket)
        s.Player2RocketLatch = 0;
    if (Key == settings.KeyP1Rocket)
        s.Player1RocketLatch = 0;
}
