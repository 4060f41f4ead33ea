/*
 * Tests the game window built headless with random seed 7 against a temporary folder. They check
 * the starting state set at construction and how Game.ini is created or reported when it cannot
 * be. They also cover how the first Show sets up the display and the 25 ms frame timer, and how
 * closing, resizing and reseeding behave. The last tests cover the built-in picture and sound
 * lists, and music and sound running with or without an audio device.
 */
#include "game/Form1.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Seed 7 makes BonusKind and MenuPlaneDirection the same on each construction, as
// SameSeedSameStart relies on.
class Form1Test : public testing::Test {
protected:
    Form1Test() : system(platform::installHeadless(7)), folder(fs::temp_directory_path() / ("form1-" + std::to_string(::getpid())))
    {
        system.printMessages = false;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Form1Test() override { fs::remove_all(folder); }

    // The program path is folder/ferrowind, so AppFolder becomes the folder plus "/", and the
    // argument becomes ConfigSubfolder.
    std::unique_ptr<TForm1> create(const std::string& argument = "")
    {
        return std::make_unique<TForm1>((folder / "ferrowind").string(), argument);
    }

    // Under the headless platform the window is a HeadlessWindow, which counts presents.
    platform::HeadlessWindow& windowOf(TForm1& form) { return static_cast<platform::HeadlessWindow&>(form.Window()); }


    platform::HeadlessPlatform& system;
    fs::path folder;
};

TEST_F(Form1Test, CreationSetsTheStartingState)
{
    auto form = create("profile");
    EXPECT_EQ(form->ConfigSubfolder, "profile");
    EXPECT_EQ(form->AppFolder, folder.string() + "/");
    EXPECT_EQ(form->MenuActive, 1);
    EXPECT_EQ(form->MenuScreen, 1);
    EXPECT_EQ(form->MenuItemCount, 4);
    EXPECT_EQ(form->MenuSelection, 1);
    EXPECT_EQ(form->NewMatchRequest, 0);
    EXPECT_EQ(form->ShieldDuration, 200);
    EXPECT_EQ(form->ShieldRequest, 0);
    EXPECT_EQ(form->Player1Health, 100);
    EXPECT_EQ(form->Player2Health, 100);
    EXPECT_EQ(form->ScreenRect, (TRect{0, 0, 1024, 768}));
    EXPECT_GE(form->BonusKind, 1);
    EXPECT_LE(form->BonusKind, 3);
    EXPECT_GE(form->MenuPlaneDirection, 1);
    EXPECT_LE(form->MenuPlaneDirection, 8);
    EXPECT_EQ(system.cursorCount, -1);
    EXPECT_FALSE(form->Window().visible());
    EXPECT_EQ(form->Window().size().width, 1024);
    EXPECT_FALSE(form->Display.Initialized());
    EXPECT_FALSE(form->Timer.Enabled());
}

// A GAME.INI in other letter case counts as existing: no Game.ini is added, and the folder holds
// one file.
TEST_F(Form1Test, GameIniIsCreatedOnceWhateverItsCase)
{
    create();
    EXPECT_TRUE(fs::exists(folder / "Game.ini"));
    fs::rename(folder / "Game.ini", folder / "GAME.INI");
    create();
    EXPECT_FALSE(fs::exists(folder / "Game.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(Form1Test, GameIniThatCannotBeCreatedIsReportedAndTheWindowStillExists)
{
    // The parent folder "missing" does not exist, so Game.ini cannot be written; exactly one
    // message names it and construction still goes on.
    auto form = std::make_unique<TForm1>((folder / "missing" / "ferrowind").string(), "");
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_NE(system.messages[0].find("Game.ini"), std::string::npos);
    EXPECT_EQ(form->MenuActive, 1) << "the steps before the settings ran";
}

TEST_F(Form1Test, ShowingInitialisesTheDisplayOnceAndStartsTheFrames)
{
    auto form = create();
    form->Show();
    EXPECT_TRUE(form->Display.Initialized());
    EXPECT_TRUE(form->Timer.Enabled());
    EXPECT_EQ(form->LogoPulse, 10);
    // The display switches to 1024×768 at 16 bits.
    EXPECT_EQ(system.display().currentMode, (platform::DisplayMode{1024, 768, 16}));

    // 24 ms yields no frame and the 25th ms yields the first, so the timer counts from when the
    // display became ready.
    system.clock().advance(24);
    system.application().runIdle();
    EXPECT_EQ(windowOf(*form).presentCount(), 0) << "the first frame comes 25 ms after the display is ready";
    system.clock().advance(1);
    system.application().runIdle();
    EXPECT_EQ(windowOf(*form).presentCount(), 1);

    // Had the second Show reinitialised the display, LogoPulse would be reset to 10.
    form->LogoPulse = 3;
    form->Window().hide();
    form->Show();
    EXPECT_EQ(form->LogoPulse, 3) << "the display initialises only at the first showing";
}

TEST_F(Form1Test, DisplayFailureLeavesTheTimerOff)
{
    // With every mode refused, Show reports the mode it wanted and never starts the timer.
    system.display().refuseEveryMode = true;
    auto form = create();
    form->Show();
    EXPECT_FALSE(form->Display.Initialized());
    EXPECT_FALSE(form->Timer.Enabled());
    EXPECT_EQ(system.messages, (std::vector<std::string>{"Ferrowind: Display mode cannot be changed (1024x768 16bit)"}));
}

TEST_F(Form1Test, ClosingClosesTheMainWindowAndIsNeverRefused)
{
    auto form = create();
    int mainWindowClosed = 0;
    // Counts calls, so the test can check that Close reaches the main window exactly once.
    form->CloseMainWindow = [&] { ++mainWindowClosed; };
    form->Show();
    form->Close();
    EXPECT_EQ(mainWindowClosed, 1);
    EXPECT_FALSE(form->Window().visible());
}

TEST_F(Form1Test, FrameKeepsTheWindowAtGameSize)
{
    auto form = create();
    form->Show();
    // One frame must restore both the 1024-wide window and the 25 ms interval.
    form->Window().setSize(800, 600);
    form->Timer.SetInterval(100);
    system.clock().advance(100);
    system.application().runIdle();
    EXPECT_EQ(form->Window().size().width, 1024);
    EXPECT_EQ(form->Display.SurfaceWidth(), 1024);
    EXPECT_EQ(form->Timer.Interval(), 25);
}

TEST_F(Form1Test, SameSeedSameStart)
{
    auto first = create();
    const int32_t bonusKind = first->BonusKind, planeDirection = first->MenuPlaneDirection;
    first.reset();
    platform::installHeadless(7).printMessages = false; // the fixture's platform is gone from here on
    // This form uses the newly installed platform, seeded with 7 again.
    const auto second = create();
    EXPECT_EQ(second->BonusKind, bonusKind);
    EXPECT_EQ(second->MenuPlaneDirection, planeDirection);
}

TEST_F(Form1Test, BuiltInPicturesAndSoundsAreLoaded)
{
    auto form = create();
    const std::pair<TDXImageList*, int> lists[] = {{&form->Images, 10}, {&form->Plane, 8}, {&form->P1Images, 9},
                                                   {&form->P2Images, 9}, {&form->sky, 2}, {&form->BackGround, 1},
                                                   {&form->Rocket, 9}};
    // The counts the built-in lists must have: 10, 8, 9, 9, 2, 1 and 9.
    for (const auto& [list, count] : lists)
        EXPECT_EQ(list->Items.Count(), count);
    EXPECT_EQ(form->Images.Items.Find("boom").PatternCount(), 30);
    EXPECT_EQ(form->Images.Items.Find("BP").PatternCount(), 16);
    EXPECT_EQ(form->Rocket.Items.Find("Rocket").Index(), 0);
    ASSERT_EQ(form->WaveList.Items.Count(), 15);
    // Only wave 0, the music, loops; every wave has MaxPlayingCount 0.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(form->WaveList.Items.Items(i).Looped(), i == 0) << i;
        EXPECT_EQ(form->WaveList.Items.Items(i).MaxPlayingCount(), 0);
    }
    for (const char* name : {"Health", "Laugh", "Rocket", "Brona", "end", "menu"})
        EXPECT_NO_THROW(form->WaveList.Items.Find(name)) << name;
}

TEST_F(Form1Test, MusicPlaysFromTheShowingWhileItIsSwitchedOn)
{
    auto form = create();
    ASSERT_TRUE(form->Sound.Initialized());
    form->Show();
    platform::SoundBuffer* music = form->WaveList.Items.Items(0).MainBuffer();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->playing());
    // Music is switched off; the next frame, 25 ms later, must stop it.
    form->SoundMusic = 0;
    system.clock().advance(25);
    system.application().runIdle();
    EXPECT_FALSE(music->playing()) << "the frame loop stops it";
}

TEST_F(Form1Test, NoSoundDeviceIsNoProblem)
{
    // Without an audio device, sound stays uninitialised and neither showing nor a frame produces
    // a message.
    system.silentAudio().available = false;
    auto form = create();
    form->Show();
    EXPECT_FALSE(form->Sound.Initialized());
    system.clock().advance(25);
    system.application().runIdle();
    EXPECT_TRUE(system.messages.empty());
}

} // namespace
