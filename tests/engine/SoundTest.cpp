/*
 * Exercises the sound component and its wave list on the headless platform. The platform's clock
 * is advanced by hand, so plays end at known moments, and its silent audio counts plays. The
 * fixture builds the component on a headless window and binds the list to it. Tests add items,
 * call Loaded on the component before any play, and then check buffers, duplicates and play
 * counts. Other tests cover notification order, case-blind lookup, copying, error messages, and
 * how TWave sizes its sample storage and reads its format block.
 */
#include "engine/Errors.h"
#include "engine/Sound.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A mono 8-bit wave of `ms` milliseconds at 1000 Hz.
TWave waveOf(int ms)
{
    TWave wave;
    wave.SetFormat({1, 0, 1, 0, 0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 8, 0});
    // At one byte per sample and 1000 samples a second, ms bytes last ms milliseconds; every byte
    // is 128, the middle of the unsigned 8-bit range.
    wave.SetSamples(std::vector<uint8_t>(static_cast<size_t>(ms), 128));
    return wave;
}

// A wave list on a headless sound component, as the game window has them.
class SoundTest : public testing::Test {
protected:
    // system is the first member, so the platform is installed before window and sound exist,
    // since members are set up in declaration order.
    SoundTest() : system(platform::installHeadless())
    {
        system.printMessages = false;
        sound = std::make_unique<TDXSound>(&window);
        // The list plays through this component; each test adds its items first and calls Loaded
        // before any Play.
        list.SetDXSound(sound.get());
    }

    // Adds an item holding a wave of ms milliseconds; several tests pass an empty name because
    // lookup plays no part in them.
    TWaveCollectionItem& add(const std::string& name, int ms)
    {
        TWaveCollectionItem& item = list.Items.Add();
        item.SetName(name);
        item.Wave = waveOf(ms);
        return item;
    }

    // Moves the headless clock on, which is how a play of known length is made to end.
    void later(uint32_t ms) { system.clock().advance(ms); }

    platform::HeadlessPlatform& system;
    platform::HeadlessWindow window;
    std::unique_ptr<TDXSound> sound;
    TDXWaveList list;
};

TEST_F(SoundTest, LoopedItemRestartsAndNeverPlaysTwice)
{
    TWaveCollectionItem& music = add("", 1000);
    music.SetLooped(true);
    sound->Loaded();
    music.Play(false);
    // Five times the 1000 ms length has passed, so only looping can keep the buffer playing.
    later(5000);
    EXPECT_TRUE(music.MainBuffer()->playing()) << "a loop keeps playing";
    // A second Play of a looped item restarts its main buffer instead of adding a duplicate, so
    // the device counts 2 plays and there are 0 duplicates.
    music.Play(false);
    EXPECT_EQ(music.DuplicateCount(), 0u);
    EXPECT_EQ(system.silentAudio().plays, 2);
    music.Stop();
    EXPECT_FALSE(music.MainBuffer()->playing());
}

TEST_F(SoundTest, OverlappingPlaysAddDuplicates)
{
    TWaveCollectionItem& shot = add("", 100);
    sound->Loaded();
    for (int i = 0; i < 3; ++i)
        shot.Play(false);
    // Each of the three overlapping plays gets a duplicate buffer of its own, since none has
    // ended.
    ASSERT_EQ(shot.DuplicateCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(shot.Duplicate(i)->playing());
    // After 100 ms all three 100 ms plays have ended, so the next Play takes the first finished
    // duplicate, index 0, and leaves 1 and 2 idle.
    later(100);
    shot.Play(false);
    EXPECT_EQ(shot.DuplicateCount(), 3u) << "a finished duplicate is used again";
    EXPECT_TRUE(shot.Duplicate(0)->playing());
    EXPECT_FALSE(shot.Duplicate(1)->playing());
}

TEST_F(SoundTest, FullListCutsOffTheOldestPlay)
{
    TWaveCollectionItem& shot = add("", 100);
    shot.SetMaxPlayingCount(2);
    sound->Loaded();
    shot.Play(false);
    platform::SoundBuffer* first = shot.Duplicate(0);
    later(10);
    shot.Play(false);
    platform::SoundBuffer* second = shot.Duplicate(1);
    later(10);
    // Both allowed duplicates are still playing at 20 ms, so this play restarts the oldest, begun
    // at 0 ms, and moves it to the end of the list.
    shot.Play(false);
    ASSERT_EQ(shot.DuplicateCount(), 2u);
    EXPECT_EQ(shot.Duplicate(0), second);
    EXPECT_EQ(shot.Duplicate(1), first);
    later(95); // the second play has ended, the restarted first one has not
    // At 115 ms the second play, begun at 10 ms, ended at 110; the first, restarted at 20 ms, runs
    // until 120.
    EXPECT_TRUE(first->playing()) << "the oldest started again from the beginning";
    EXPECT_FALSE(second->playing());
}

TEST_F(SoundTest, MaxPlayingCountIsNeverNegativeAndItsChangeDropsDuplicates)
{
    TWaveCollectionItem& shot = add("", 100);
    shot.SetMaxPlayingCount(-5);
    EXPECT_EQ(shot.MaxPlayingCount(), 0);
    sound->Loaded();
    shot.Play(false);
    // Changing the limit after a play leaves no duplicates behind, whatever the play made.
    shot.SetMaxPlayingCount(1);
    EXPECT_EQ(shot.DuplicateCount(), 0u);
}

TEST_F(SoundTest, QuietCases)
{
    TWaveCollectionItem& empty = add("empty", 0);
    TWaveCollectionItem& unplayed = add("unplayed", 100);
    sound->Loaded();
    // A wave with no samples plays nothing and gets no duplicate.
    empty.Play(false);
    EXPECT_EQ(empty.DuplicateCount(), 0u);
    EXPECT_NO_THROW(unplayed.Stop());
    // Looped, the empty item goes through its main buffer, which the error message reports as not
    // made; Play and Stop then both throw.
    empty.SetLooped(true);
    EXPECT_THROW(empty.Play(false), EDirectSoundBufferError) << "a loop with nothing to play";
    try {
        empty.Stop();
        FAIL();
    } catch (const EDirectSoundBufferError& error) {
        EXPECT_STREQ(error.what(), "IDirectSoundBuffer not made");
    }
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilent)
{
    // With the device unavailable, Loaded, Play and Stop all stay quiet and nothing reaches the
    // device.
    system.silentAudio().available = false;
    TWaveCollectionItem& shot = add("", 100);
    EXPECT_NO_THROW(sound->Loaded());
    EXPECT_FALSE(sound->Initialized());
    EXPECT_NO_THROW(shot.Play(false));
    EXPECT_NO_THROW(shot.Stop());
    EXPECT_EQ(system.silentAudio().plays, 0);
    // Loaded passes over the missing device, but an explicit Initialize reports it.
    try {
        sound->Initialize();
        FAIL();
    } catch (const EDirectSoundError& error) {
        EXPECT_STREQ(error.what(), "DirectSound cannot be initialized");
    }
}

TEST_F(SoundTest, NotificationsReplayAndSayGoodbye)
{
    std::vector<std::string> heard;
    const auto listen = [&](const void* owner, const std::string& name) {
        // name is copied into the handler because it refers to a temporary that ends when listen
        // returns; heard lives for the whole test and is captured by reference.
        sound->RegisterNotifyEvent(owner, [&heard, name](SoundNotification code, TDXSound&) {
            heard.push_back(name + std::to_string(static_cast<int>(code)));
        });
    };
    int a = 0, b = 0;
    listen(&a, "a");
    sound->Initialize();
    listen(&b, "b");
    sound->Finalize();
    // Each entry is a listener's name followed by the notification code as a number; the list
    // fixes the exact order in which Initialize, a late registration and Finalize reach the two
    // listeners.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "a4", "b2", "b4", "b3", "a3"}));
    heard.clear();
    sound->Initialize();
    heard.clear();
    sound->UnRegisterNotifyEvent(&a);
    // Unregistering sends the leaving listener one last notification, and only that listener hears
    // anything.
    EXPECT_EQ(heard, (std::vector<std::string>{"a3"}));
}

TEST_F(SoundTest, FindIgnoresCase)
{
    TWaveCollectionItem& brona = add("brona", 10);
    // Lookup ignores case, so "Brona" finds the item named "brona".
    EXPECT_EQ(&list.Items.Find("Brona"), &brona);
    try {
        list.Items.Find("Boom");
        FAIL();
    } catch (const EWaveCollectionError& error) {
        EXPECT_STREQ(error.what(), "Wave 'Boom' not found");
    }
}

TEST_F(SoundTest, CopiesIncludeTheName)
{
    TWaveCollectionItem& source = add("Laugh", 50);
    source.SetLooped(true);
    source.SetMaxPlayingCount(3);
    TWaveCollectionItem& target = add("", 1);
    // Assign copies the name, the loop flag, the limit and the wave's samples.
    target.Assign(source);
    EXPECT_EQ(target.Name(), "Laugh");
    EXPECT_TRUE(target.Looped());
    EXPECT_EQ(target.MaxPlayingCount(), 3);
    EXPECT_EQ(target.Wave.Samples().size(), 50u);
}

TEST_F(SoundTest, ComponentOutsideAFormFails)
{
    // Built with no window, the component has no form, and Initialize fails with that message.
    TDXSound lone(nullptr);
    try {
        lone.Initialize();
        FAIL();
    } catch (const EDXSoundError& error) {
        EXPECT_STREQ(error.what(), "Form not found");
    }
}

TEST(WaveTest, SamplesGrowInGranulesOf8096Bytes)
{
    struct Case {
        size_t size, capacity;
    };
    TWave wave;
    // Capacity is the size rounded up to a multiple of 8096, with 0 staying 0: 8097 needs two
    // granules, 16192. The same wave is reused, so the last case, 100 after 8097, shows capacity
    // shrinking back to one granule.
    for (const Case& c : {Case{0, 0}, {1, 8096}, {8096, 8096}, {8097, 16192}, {100, 8096}}) {
        wave.SetSamples(std::vector<uint8_t>(c.size, 1));
        EXPECT_EQ(wave.Capacity(), c.capacity) << c.size;
        EXPECT_EQ(wave.Samples().size(), c.size);
    }
}

TEST(WaveTest, FormatBlockGivesThePlayingFormat)
{
    const TWave wave = waveOf(10);
    const platform::SoundFormat format = wave.SoundFormat();
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.sampleRate, 1000);
    EXPECT_EQ(format.bitsPerSample, 8);
    TWave broken;
    // A two-byte block is too short to be a format, and the result reports 0 channels.
    broken.SetFormat({1, 0});
    EXPECT_EQ(broken.SoundFormat().channels, 0);
}

} // namespace
