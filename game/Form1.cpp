/*
 * Builds the game window and connects it to the game. The constructor sets the display, picture
 * lists, sound and frame timer between their loading calls, hooks the window's events to the
 * form's handlers, and ends with FormCreate, which resets the state, reads the settings and gives
 * the window its placement. FormCloseQuery takes the placement back and writes the settings. Each
 * timer tick polls the pads, whose buttons become the same key-down and key-up calls the keyboard
 * makes, and then runs one frame of the world.
 */
#include "Form1.h"

#include "FrameLoop.h"
#include "GameSprites.h"
#include "Input.h"
#include "Settings.h"

#include "engine/Assets.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace {
constexpr int32_t FrameInterval = 25;

platform::Platform& system() { return platform::current(); }
int32_t random(int32_t range) { return system().random().next(range); }
} // namespace

// Keeps everything up to and including the last slash, e.g. "/opt/game/run" gives "/opt/game/"; a
// path without a slash gives "./".
std::string folderOf(const std::string& programPath)
{
    const size_t slash = programPath.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : programPath.substr(0, slash + 1);
}

// world_ is declared last, so every member it is bound to here is already constructed.
TForm1::TForm1(const std::string& programPath, const std::string& firstArgument, FilesFolder filesFolder)
    : window_(system().createGameWindow()), Display(window_.get()), Sound(window_.get()), programPath_(programPath),
      firstArgument_(firstArgument), filesFolder_(filesFolder),
      world_{*this, *this,   *window_, Display,    Timer,  Images,  Plane,   P1Images,
             P2Images, BackGround, sky,      Rocket,  Sprite, BSprite, WaveList, ShowOptions, planeDowned_}
{
    // The form's stored properties first, as the window system loads a form...
    Display.BeginLoading();
    Display.Display.SetWidth(ScreenWidth);
    Display.Display.SetHeight(ScreenHeight);
    Display.Display.SetBitCount(16);
    Display.Display.FixedBitCount = true;
    Display.Display.FixedRatio = true;
    Display.Display.FixedSize = true;
    Display.SetOptions({doFullScreen, doNoWindowChange, doAllowReboot, doWaitVBlank, doCenter, doDirectX7Mode,
                        doHardware, doSelectDriver});
    Display.AutoInitialize = true;
    Display.AutoSize = true;
    // The timer is disabled below and only DisplayInitialize enables it, so no frame runs before
    // the display is initialized.
    Display.OnInitialize = [this](TDXDraw&) { DisplayInitialize(); };

    // Each list in the table is attached to the display through its pointer to member, before
    // loadBuiltinAssets fills them.
    for (const GamePictureList& list : GamePictureLists)
        (this->*list.List).SetDXDraw(&Display);
    Sprite.SetDXDraw(&Display);
    BSprite.SetDXDraw(&Display);
    Sound.AutoInitialize = true;
    Sound.Options = 0;
    WaveList.SetDXSound(&Sound);
    loadBuiltinAssets();

    Timer.BeginLoading();
    Timer.SetActiveOnly(true);
    Timer.SetEnabled(false);
    Timer.SetInterval(FrameInterval);
    // The lag count reaches TimerTimer, which ignores it.
    Timer.OnTimer = [this](TDXTimer&, int32_t lagCount) { TimerTimer(lagCount); };

    using platform::guarded;
    window_->handlers.shown = [this] {
        guarded([this] { FormShow(); });
        guarded([this] { Display.FormShown(); });
    };
    window_->handlers.paint = [this] { guarded([this] { Display.Paint(); }); };
    window_->handlers.closeQuery = [this] {
        // Closing is never refused, even when writing the settings failed.
        bool canClose = true;
        guarded([this, &canClose] { FormCloseQuery(canClose); });
        return canClose;
    };
    // Every key-down is recorded and passed on, but a key-up reaches the form only when
    // heldKeys_.keyboardUp returns true.
    window_->handlers.keyDown = [this](uint16_t key, ShiftState shift) {
        heldKeys_.keyboardDown(key);
        guarded([&] { FormKeyDown(key, shift); });
    };
    window_->handlers.keyUp = [this](uint16_t key, ShiftState shift) {
        if (heldKeys_.keyboardUp(key))
            guarded([&] { FormKeyUp(key, shift); });
    };
    // A downed plane rumbles the pads that play for that player.
    planeDowned_ = [this](int player) { rumblePads(player); };
    // Losing activation lets go of every pad key, so no pad button stays held while the window is
    // in the background.
    system().application().addActivationListener(this, [this](bool active) {
        if (!active)
            releasePadKeys();
    });

    Display.Loaded();
    Timer.Loaded();
    guarded([this] { Sound.Loaded(); });
    // ...then the form's own creation handler.
    guarded([this] { FormCreate(); });
}

void TForm1::loadBuiltinAssets()
{
    for (const GamePictureList& list : GamePictureLists)
        LoadBuiltinPictures((this->*list.List).Items, list.Name);
    LoadBuiltinWaves(WaveList.Items, GameWaveNames);
}

// The listener and the window's handlers are removed first, so no event calls into the form while
// its members are destroyed.
TForm1::~TForm1()
{
    system().application().removeActivationListener(this);
    window_->handlers = {};
    Display.FormDestroyed();
}

void TForm1::FormCreate()
{
    ConfigSubfolder = firstArgument_;
    window_->setSize(ScreenWidth, ScreenHeight);
    Display.SetSize(ScreenWidth, ScreenHeight); // the display fills the window

    system().randomize();
    // Gives 1 to 3 when next(3) yields 0 to 2, as the tables in RandomNap also expect of next(8).
    BonusKind = random(3) + 1;

    ShieldDuration = 200;
    ShieldRequest = 0;
    Player1Health = 100;
    Player2Health = 100;
    ScreenRect = {0, 0, ScreenWidth, ScreenHeight};
    MenuActive = 1;
    NewMatchRequest = 0;
    RandomNap();
    MenuItemCount = 4;
    MenuSelection = 1;
    MenuScreen = 1;
    LogoPulseRising = 0;

    system().showCursor(false);
    // AppFolder and ConfigSubfolder are set before ReadSettings, and the Placement it reads is
    // handed to the window only afterwards.
    AppFolder = playersFolder();
    ReadSettings(*this);
    window_->setPlacement(Placement);
    system().gamepads().useMappingFile(AppFolder + "gamecontrollerdb.txt");
}

std::string TForm1::playersFolder() const
{
    const std::string programFolder = folderOf(programPath_);
    // With PlayersWhenInstalled, platform::gameFolder decides from the program's folder where the
    // files go.
    return filesFolder_ == FilesFolder::BesideProgram ? programFolder : platform::gameFolder(programFolder);
}

void TForm1::FormShow()
{
    // Sound 0 is the music; it starts only when music is on and at least one sound is loaded.
    if (SoundMusic && WaveList.Items.Count() > 0)
        WaveList.Items.Items(0).Play(false);
}

void TForm1::DisplayInitialize()
{
    CreateEffectSprites(world_);
    Timer.SetEnabled(true);
    LogoPulse = 10;
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    // The launcher is closed first; the folder and the window's current placement are then taken
    // so WriteSettings stores them.
    if (CloseMainWindow)
        CloseMainWindow();
    AppFolder = playersFolder();
    Placement = window_->placement();
    WriteSettings(*this);
    CanClose = true;
}

void TForm1::TimerTimer(int32_t)
{
    pollGamepads();
    RunFrame(world_);
}

void TForm1::pollGamepads()
{
    platform::Gamepads& pads = system().gamepads();
    // The pads are polled on every tick, even when their keys are then released.
    pads.poll();
    if (!window_->enabled() || !system().application().active()) {
        releasePadKeys();
        return;
    }
    // Each slot's keys depend on the role the settings give it; holdPad turns them into padKeyDown
    // and padKeyUp calls.
    for (int slot = 0; slot < platform::MaxPads; ++slot)
        heldKeys_.holdPad(slot, padKeys(pads.pad(slot), padRole(*this, slot), *this, PadSettings),
                          [this](uint16_t key) { padKeyDown(key); }, [this](uint16_t key) { padKeyUp(key); });
}

void TForm1::releasePadKeys()
{
    // An empty KeySet for every slot means no pad key stays held.
    for (int slot = 0; slot < platform::MaxPads; ++slot)
        heldKeys_.holdPad(slot, KeySet{}, [this](uint16_t key) { padKeyDown(key); }, [this](uint16_t key) { padKeyUp(key); });
}

void TForm1::padKeyDown(uint16_t key)
{
    // Pad keys reach the same handler as the keyboard, with no shift state.
    platform::guarded([&] { FormKeyDown(key, 0); });
}

void TForm1::padKeyUp(uint16_t key)
{
    platform::guarded([&] { FormKeyUp(key, 0); });
}

void TForm1::rumblePads(int player)
{
    // Player 1 picks the Player1 pads; any other number picks the Player2 pads.
    const PadRole role = player == 1 ? PadRole::Player1 : PadRole::Player2;
    for (int slot = 0; slot < platform::MaxPads; ++slot)
        if (padRole(*this, slot) == role)
            system().gamepads().rumble(slot);
}

void TForm1::FormKeyDown(uint16_t& Key, ShiftState) { KeyDown(world_, Key); }

void TForm1::FormKeyUp(uint16_t& Key, ShiftState) { KeyUp(world_, Key); }

void TForm1::RandomNap() { ::RandomNap(*this, Plane); }
