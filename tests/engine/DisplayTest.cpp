/*
 * Checks the TDXDraw display wrapper against the headless platform. It covers which requested
 * options take effect, and the order of notification codes that registered handlers hear through
 * initialise, finalise, restore, registration, unregistration and destruction. It also covers how
 * the back buffer is sized and how Flip presents it: directly, centred on a larger screen, or
 * after restoring lost surfaces. Every fixture test starts from a display configured for 1024 x
 * 768 at 16 bits with a fixed size, but not yet initialised. A parameterised suite then drives
 * TDXDrawDisplay's mode choice over tables of offered modes.
 */
#include "engine/Display.h"
#include "engine/Errors.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using N = DisplayNotification;

// The option set the game requests; the first test shows that only the first five of these survive
// into NowOptions.
const TDXDrawOptions GameOptions{doFullScreen, doNoWindowChange, doAllowReboot, doWaitVBlank,
                                 doCenter,     doDirectX7Mode,   doHardware,    doSelectDriver};

// A display set up as the game window's is, on a headless window of 1024 x 768.
class DisplayTest : public testing::Test {
public:
    // The constructor only configures the display; it never calls Initialize. Each test chooses
    // whether to initialise through Initialize, FormShown or not at all, so it also sees the
    // notifications sent at that point.
    DisplayTest() : system(platform::installHeadless())
    {
        system.printMessages = false;
        window.setSize(1024, 768);
        display = std::make_unique<TDXDraw>(&window);
        display->Display.SetWidth(1024);
        display->Display.SetHeight(768);
        display->Display.SetBitCount(16);
        // With FixedSize set, mode selection accepts only a mode of exactly 1024 x 768 (see the
        // "fixed size" mode cases), so the headless device must offer that size.
        display->Display.FixedSize = true;
        display->SetOptions(GameOptions);
        display->SetSize(1024, 768);
    }

    // Registers a handler that records the codes it hears under `name`.
    void listen(const std::string& name)
    {
        // Each registration passes a distinct address from `owners` as its owner key, and that
        // same address is later passed to UnRegisterNotifyEvent (&owners[0] for the first listen).
        // Each heard entry is the name followed by the code as an integer, e.g. "a7".
        display->RegisterNotifyEvent(&owners[registrations++], [this, name](N code, TDXDraw&) {
            heard.push_back(name + std::to_string(static_cast<int>(code)));
        });
    }

    platform::HeadlessPlatform& system;
    platform::HeadlessWindow window;
    std::unique_ptr<TDXDraw> display;
    std::vector<std::string> heard;
    // Eight slots, so one fixture can register at most eight handlers.
    char owners[8] = {}; // one address per registration
    int registrations = 0;
};

// The effective set is the same before and after Initialize: the requested doDirectX7Mode,
// doHardware and doSelectDriver are dropped either way.
TEST_F(DisplayTest, GameOptionsTakeEffectAsTheBlitDriverSet)
{
    const TDXDrawOptions effective{doFullScreen, doNoWindowChange, doAllowReboot, doWaitVBlank, doCenter};
    EXPECT_EQ(display->NowOptions(), effective);
    display->Initialize();
    EXPECT_EQ(display->NowOptions(), effective);
}

TEST_F(DisplayTest, EffectiveOptionRules)
{
    struct Case {
        TDXDrawOptions requested, effective;
    };
    // Traced per case: without doFullScreen, only doCenter of the five survives. With doFullScreen
    // and doSystemMemory, doFlip is dropped, but with doFullScreen alone it is kept. With do3D
    // plus doDirectX7Mode, doRetainedMode and doHardware go while doZBuffer stays. Without
    // doDirectX7Mode, doRetainedMode and doSelectDriver stay.
    const std::vector<Case> cases = {
        {{doNoWindowChange, doAllowReboot, doAllowPalette256, doFlip, doCenter}, {doCenter}},
        {{doFullScreen, doSystemMemory, doFlip}, {doFullScreen, doSystemMemory}},
        {{doFullScreen, doFlip}, {doFullScreen, doFlip}},
        {{do3D, doDirectX7Mode, doRetainedMode, doHardware, doZBuffer}, {do3D, doDirectX7Mode, doZBuffer}},
        {{do3D, doRetainedMode, doSelectDriver}, {do3D, doRetainedMode, doSelectDriver}},
    };
    for (const Case& c : cases) {
        display->SetOptions(c.requested);
        // Comparing bits() makes a failure print both sets as numbers; Options() keeps returning
        // exactly what was requested.
        EXPECT_EQ(display->NowOptions().bits(), c.effective.bits()) << "requested " << c.requested.bits();
        EXPECT_EQ(display->Options(), c.requested);
    }
}

// After Initialize, the three mode-related options (full screen, no window change, allow reboot)
// keep their values from the start, while the rest follow the new request: doWaitVBlank and
// doCenter go and doStretch arrives.
TEST_F(DisplayTest, WhileInitialisedOnlyPresentationOptionsChange)
{
    display->Initialize();
    display->SetOptions({doStretch});
    EXPECT_EQ(display->NowOptions(), (TDXDrawOptions{doFullScreen, doNoWindowChange, doAllowReboot, doStretch}));
}

TEST_F(DisplayTest, NotificationOrderThroughInitialiseAndFinalise)
{
    listen("a");
    display->OnInitialize = [this](TDXDraw&) { heard.push_back("OnInitialize"); };
    display->OnFinalize = [this](TDXDraw&) { heard.push_back("OnFinalize"); };
    display->OnFinalizeSurface = [this](TDXDraw&) { heard.push_back("OnFinalizeSurface"); };
    display->Initialize();
    EXPECT_TRUE(display->Initialized());
    display->Finalize();
    EXPECT_FALSE(display->Initialized());
    // Registration sends 7 at once. Initialize then sends 1, 7, 2, calls OnInitialize, and sends 3
    // and 6. Finalize calls OnFinalizeSurface, sends 5, calls OnFinalize and finally sends 4.
    EXPECT_EQ(heard, (std::vector<std::string>{"a7", "a1", "a7", "a2", "OnInitialize", "a3", "a6",
                                               "OnFinalizeSurface", "a5", "OnFinalize", "a4"}));
}

TEST_F(DisplayTest, LateRegistrationReplaysTheStateAndNewestHearsFirst)
{
    listen("a");
    display->Initialize();
    heard.clear();
    listen("b");
    // Only the newcomer hears the replay of the current state (7, 2, 3, 6); the handler already
    // registered hears nothing new.
    EXPECT_EQ(heard, (std::vector<std::string>{"b7", "b2", "b3", "b6"}));
    heard.clear();
    display->Restore();
    // A later Restore sends 6 to every handler, newest registration first.
    EXPECT_EQ(heard, (std::vector<std::string>{"b6", "a6"}));
}

TEST_F(DisplayTest, UnregisteringSaysGoodbye)
{
    listen("a");
    display->Initialize();
    heard.clear();
    display->UnRegisterNotifyEvent(&owners[0]);
    // Unregistering an initialised display sends 5 then 4 to that handler alone, after which it no
    // longer hears anything.
    EXPECT_EQ(heard, (std::vector<std::string>{"a5", "a4"}));
    heard.clear();
    display->Restore();
    EXPECT_TRUE(heard.empty());
}

TEST_F(DisplayTest, DestroyingTellsEveryHandler)
{
    listen("a");
    display.reset();
    // Destruction of a never-initialised display sends 0, after the 7 heard at registration.
    EXPECT_EQ(heard, (std::vector<std::string>{"a7", "a0"}));
}

TEST_F(DisplayTest, ShowingTheFormInitialisesOnce)
{
    int initialisations = 0;
    display->OnInitialize = [&](TDXDraw&) { ++initialisations; };
    display->FormShown();
    display->FormShown();
    // A second FormShown on an initialised display does not initialise it again.
    EXPECT_EQ(initialisations, 1);
    display->AutoInitialize = false;
    TDXDraw manual(&window);
    manual.AutoInitialize = false;
    // With AutoInitialize off, showing the form leaves the display uninitialised.
    manual.FormShown();
    EXPECT_FALSE(manual.Initialized());
}

TEST_F(DisplayTest, BackBufferIsTheSurfaceSizeAndBlack)
{
    display->Initialize();
    ASSERT_NE(display->Surface(), nullptr);
    EXPECT_EQ(display->Surface()->Width(), 1024);
    EXPECT_EQ(display->Surface()->Height(), 768);
    // The bottom-right pixel, index 1023 of row 767, proves the buffer covers the full 1024 x 768
    // and starts black.
    EXPECT_EQ(display->Surface()->Pixels().row(767)[1023], 0);
    EXPECT_EQ(system.display().currentMode, (platform::DisplayMode{1024, 768, 16}));
}

TEST_F(DisplayTest, SurfaceSizeChanges)
{
    listen("a");
    display->Initialize();
    heard.clear();
    display->SetSurfaceWidth(1024);
    EXPECT_TRUE(heard.empty()) << "the same size sends nothing";
    display->SetSurfaceWidth(800);
    // A real width change rebuilds the surface: the handler hears 5, then 3, then 7.
    EXPECT_EQ(heard, (std::vector<std::string>{"a5", "a3", "a7"}));
    EXPECT_EQ(display->Surface()->Width(), 800);
    EXPECT_EQ(display->SurfaceWidth(), 800);
    display->Finalize();
    EXPECT_EQ(display->SurfaceWidth(), 800) << "the size is kept while there is no back buffer";
}

TEST_F(DisplayTest, FlipPresentsTheBackBufferAndKeepsIt)
{
    display->Initialize();
    display->Surface()->Pixels().row(10)[20] = 0xF800;
    display->Flip();
    ASSERT_EQ(window.presentCount(), 1);
    EXPECT_EQ(window.lastFrame()->row(10)[20], 0xF800);
    // Flip copies or hands over the pixels without clearing the back buffer, so the next frame can
    // draw on top.
    EXPECT_EQ(display->Surface()->Pixels().row(10)[20], 0xF800);
}

TEST_F(DisplayTest, FlipCentresASmallerBackBuffer)
{
    display->AutoSize = false;
    display->SetSurfaceWidth(1000);
    display->SetSurfaceHeight(700);
    display->Initialize();
    display->Surface()->Pixels().row(0)[0] = 0x001F;
    display->Flip();
    // Centring offsets are (1024 - 1000) / 2 = 12 columns and (768 - 700) / 2 = 34 rows. Pixel (0,
    // 0) of the back buffer therefore lands at row 34, column 12 of the presented frame.
    EXPECT_EQ(window.lastFrame()->row(34)[12], 0x001F);
}

// The screen's own pixels exist only while the back buffer is of another size, so a back buffer
// that shrinks or grows after the start must still reach the screen in the right place.
TEST_F(DisplayTest, FlipFollowsTheBackBufferSizeAfterTheStart)
{
    display->AutoSize = false;
    display->Initialize();
    display->SetSurfaceWidth(1000);
    display->SetSurfaceHeight(700);
    display->Surface()->Pixels().row(0)[0] = 0x001F;
    display->Flip();
    ASSERT_EQ(window.lastFrame()->width(), 1024);
    EXPECT_EQ(window.lastFrame()->row(34)[12], 0x001F) << "centred on the screen";
    EXPECT_EQ(window.lastFrame()->row(0)[0], 0) << "the screen around it is black";

    display->SetSurfaceWidth(1024);
    display->SetSurfaceHeight(768);
    display->Surface()->Pixels().row(0)[0] = 0xF800;
    display->Flip();
    EXPECT_EQ(window.lastFrame()->row(0)[0], 0xF800) << "a back buffer of the screen's size goes out as it is";
    // Equal data pointers show that the frame presented is the back buffer itself, not a copy.
    EXPECT_EQ(window.lastFrame()->data(), display->Surface()->Pixels().data());
}

TEST_F(DisplayTest, FlipRestoresLostSurfacesFirst)
{
    listen("a");
    display->Initialize();
    display->Surface()->Pixels().row(0)[0] = 0xFFFF;
    heard.clear();
    system.display().loseSurfaces();
    EXPECT_TRUE(display->Surface()->IsLost());
    display->Flip();
    // Flip notices the lost surfaces, sends 6 while restoring them, and only then presents.
    EXPECT_EQ(heard, (std::vector<std::string>{"a6"}));
    EXPECT_FALSE(display->Surface()->IsLost());
    EXPECT_EQ(window.presentCount(), 1);
    EXPECT_EQ(window.lastFrame()->row(0)[0], 0) << "restored surfaces start black";
}

TEST_F(DisplayTest, FlipWithoutInitialisationDoesNothing)
{
    display->Flip();
    EXPECT_EQ(window.presentCount(), 0);
}

TEST_F(DisplayTest, ErrorsLeaveTheDisplayFinalised)
{
    struct Case {
        std::string name;
        std::function<void(DisplayTest&)> arrange;
        std::string message;
    };
    // Each case breaks one step of Initialize. The expected message and exception come from that
    // step, and the display must stay uninitialised with no surface. A 1 << 30 by 1 << 30 back
    // buffer is used as a size no surface can be made for.
    const std::vector<Case> cases = {
        {"no form", [](DisplayTest& t) { t.display = std::make_unique<TDXDraw>(nullptr); }, "Form not found"},
        {"refused", [](DisplayTest& t) { t.system.display().openResult = platform::DisplayDevice::OpenResult::Refused; },
         "DirectDraw cannot be initialized"},
        {"interface 7",
         [](DisplayTest& t) { t.system.display().openResult = platform::DisplayDevice::OpenResult::MissingInterface; },
         "Necessary since DirectX 7"},
        {"interface 6",
         [](DisplayTest& t) {
             t.system.display().openResult = platform::DisplayDevice::OpenResult::MissingInterface;
             t.display->SetOptions({doFullScreen});
         },
         "Necessary since DirectX 6"},
        {"mode", [](DisplayTest& t) { t.system.display().refuseEveryMode = true; },
         "Display mode cannot be changed (1024x768 16bit)"},
        {"surface",
         [](DisplayTest& t) {
             t.display->AutoSize = false;
             t.display->SetSurfaceWidth(1 << 30);
             t.display->SetSurfaceHeight(1 << 30);
         },
         "Surface cannot be made"},
    };
    for (const Case& c : cases) {
        // The headless platform is shared by every case, so the settings an earlier case changed
        // are reset before each new display is built.
        system.display().openResult = platform::DisplayDevice::OpenResult::Ok;
        system.display().refuseEveryMode = false;
        display = std::make_unique<TDXDraw>(&window);
        display->SetOptions(GameOptions);
        display->Display.SetWidth(1024);
        display->Display.SetHeight(768);
        display->Display.SetBitCount(16);
        display->Display.FixedSize = true;
        c.arrange(*this);
        try {
            display->Initialize();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
        EXPECT_FALSE(display->Initialized()) << c.name;
        EXPECT_EQ(display->Surface(), nullptr) << c.name;
    }
}

TEST_F(DisplayTest, ErrorClasses)
{
    system.display().refuseEveryMode = true;
    // A refused mode raises EDXDrawError, while a refused device open, and a bit count other than
    // 8, 16, 24 or 32, raise EDirectDrawError.
    EXPECT_THROW(display->Initialize(), EDXDrawError);
    system.display().refuseEveryMode = false;
    system.display().openResult = platform::DisplayDevice::OpenResult::Refused;
    EXPECT_THROW(display->Initialize(), EDirectDrawError);
    EXPECT_THROW(display->Display.SetBitCount(15), EDirectDrawError);
    try {
        display->Display.SetBitCount(12);
        ADD_FAILURE() << "a 12-bit mode was taken";
    } catch (const EDirectDrawError& error) {
        EXPECT_STREQ(error.what(), "It should be either of 8 or 16 or 24 or 32");
    }
}

// Display-mode selection over tables of offered modes.
struct ModeCase {
    std::string name;
    std::vector<platform::DisplayMode> offered;
    platform::DisplayMode wanted;
    bool fixedBitCount, fixedRatio, fixedSize;
    platform::DisplayMode chosen; // {0, 0, 0}: nothing fits
};

// Makes gtest print only the case name when a parameter is shown.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class ModeSelectionTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeSelectionTest, ChoosesTheSmallestFittingMode)
{
    const ModeCase& c = GetParam();
    platform::HeadlessPlatform& system = platform::installHeadless();
    system.display().offeredModes = c.offered;
    TDXDrawDisplay display(system.display());
    display.SetWidth(c.wanted.width);
    display.SetHeight(c.wanted.height);
    display.SetBitCount(c.wanted.bitCount);
    display.FixedBitCount = c.fixedBitCount;
    display.FixedRatio = c.fixedRatio;
    display.FixedSize = c.fixedSize;
    // SetDisplayMode reports whether a mode was set; a chosen mode of width 0 in the table means
    // false is expected.
    const bool set = display.SetDisplayMode();
    EXPECT_EQ(set, c.chosen.width != 0);
    if (set) {
        EXPECT_EQ(system.display().currentMode, c.chosen);
    }
}

const std::vector<platform::DisplayMode> Desktop = {
    {640, 480, 16}, {800, 600, 16}, {800, 600, 32}, {1280, 720, 32}, {1280, 960, 16}, {1280, 1024, 32}, {1600, 1200, 32}};

// Worked choices over Desktop: 1024 x 768 x 16 with a fixed 4:3 ratio skips the too-small 800 x
// 600 and takes 1280 x 960 x 16. At 32 bits, 1280 x 1024 is 5:4, so 1600 x 1200 is chosen; without
// the ratio rule 1280 x 1024 x 32 wins, as 1280 x 720 is too low. With the bit count free, a
// deeper or shallower mode above 8 bits may be taken, but an 8-bit mode is never taken for a
// 16-bit request.
INSTANTIATE_TEST_SUITE_P(Modes, ModeSelectionTest, testing::Values(
    ModeCase{"exact", Desktop, {800, 600, 16}, true, true, false, {800, 600, 16}},
    ModeCase{"ratio first", Desktop, {1024, 768, 16}, true, true, false, {1280, 960, 16}},
    ModeCase{"ratio kept for depth", Desktop, {1024, 768, 32}, true, true, false, {1600, 1200, 32}},
    ModeCase{"no ratio", Desktop, {1024, 768, 32}, true, false, false, {1280, 1024, 32}},
    ModeCase{"fixed size", Desktop, {1024, 768, 16}, true, true, true, {0, 0, 0}},
    ModeCase{"fixed size offered", {{1024, 768, 32}, {1024, 768, 16}}, {1024, 768, 16}, true, true, true, {1024, 768, 16}},
    ModeCase{"deeper bits allowed", {{1280, 960, 32}}, {1024, 768, 16}, false, true, false, {1280, 960, 32}},
    ModeCase{"wanted bits preferred", {{1280, 960, 16}, {1280, 960, 32}}, {1024, 768, 16}, false, true, false, {1280, 960, 16}},
    ModeCase{"8 bits only exactly", {{1280, 960, 8}}, {1024, 768, 16}, false, true, false, {0, 0, 0}},
    ModeCase{"any bits above 8", {{1280, 960, 24}}, {1024, 768, 32}, false, true, false, {1280, 960, 24}},
    ModeCase{"fixed bits", {{1280, 960, 32}}, {1024, 768, 16}, true, true, false, {0, 0, 0}},
    ModeCase{"bad size", Desktop, {0, 600, 16}, true, true, false, {0, 0, 0}}),
    [](const auto& info) {
        // Parameter names may hold only letters, digits and underscores, so spaces are replaced.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
