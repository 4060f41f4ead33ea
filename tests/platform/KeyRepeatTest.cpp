/*
 * Drives KeyRepeat through scripted presses, releases, keyboard loss and polls at given
 * millisecond times. It checks which presses the repeater passes on and which key it sends again.
 * The time is handed to each call, so nothing waits on the clock. Only the key pressed last
 * repeats: first after the delay, then once per interval counted from the repeat actually taken.
 */
#include "platform/desktop/KeyRepeat.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::KeyRepeat;
using platform::RepeatTiming;

struct Step {
    enum { Press, Release, LoseKeyboard, Take } what;
    uint16_t key;
    // Milliseconds, handed to the repeater instead of read from a clock.
    int64_t at;
    uint16_t expected; // Take: the key sent again (0 none); Press: 1 taken as a press, 0 left out
};

struct RepeatCase {
    const char* what;
    RepeatTiming timing;
    std::vector<Step> steps;
};

// Repeat on, with a 500 ms delay and a 40 ms interval: a key pressed at 0 repeats at 500, 540 and
// 580.
constexpr RepeatTiming timing{true, 500, 40};

// In the late-wake row, the poll at 900 sends one 'F' instead of catching up on the repeats missed
// since 500. The next repeat is then due at 940, 40 ms after that poll.
const RepeatCase repeatCases[] = {
    {"Shift repeats like any key: after the delay, then each interval",
     timing,
     {{Step::Press, vk::Shift, 0, 1},
      {Step::Take, 0, 499, 0},
      {Step::Take, 0, 500, vk::Shift},
      {Step::Take, 0, 539, 0},
      {Step::Take, 0, 540, vk::Shift},
      {Step::Take, 0, 580, vk::Shift}}},
    {"the server's repeat of a held key is left out",
     timing,
     {{Step::Press, vk::Control, 0, 1}, {Step::Press, vk::Control, 30, 0}, {Step::Take, 0, 500, vk::Control}}},
    {"a late wake sends one repeat and the next an interval later",
     timing,
     {{Step::Press, 'F', 0, 1}, {Step::Take, 0, 900, 'F'}, {Step::Take, 0, 939, 0}, {Step::Take, 0, 940, 'F'}}},
    {"the key pressed last repeats, and the earlier one no more",
     timing,
     {{Step::Press, vk::Shift, 0, 1},
      {Step::Press, 'A', 300, 1},
      {Step::Take, 0, 500, 0},
      {Step::Take, 0, 800, 'A'},
      {Step::Release, 'A', 810, 0},
      {Step::Take, 0, 900, 0}}},
    {"letting go of another key keeps the repeat",
     timing,
     {{Step::Press, 'W', 0, 1}, {Step::Press, 'A', 10, 1}, {Step::Release, 'W', 20, 0}, {Step::Take, 0, 510, 'A'}}},
    {"released and pressed again starts the delay again",
     timing,
     {{Step::Press, 'A', 0, 1}, {Step::Release, 'A', 100, 0}, {Step::Press, 'A', 200, 1}, {Step::Take, 0, 699, 0},
      {Step::Take, 0, 700, 'A'}}},
    {"losing the keyboard stops the repeat and forgets the held keys",
     timing,
     {{Step::Press, 'A', 0, 1}, {Step::LoseKeyboard, 0, 100, 0}, {Step::Take, 0, 600, 0}, {Step::Press, 'A', 700, 1}}},
    {"the desktop's repeat switched off: keys go down once and never repeat",
     RepeatTiming{false, 500, 40},
     {{Step::Press, 'A', 0, 1}, {Step::Press, 'A', 40, 0}, {Step::Take, 0, 5000, 0}}},
};

TEST(KeyRepeat, EveryKeyRepeatsAsAKeyboardDoes)
{
    for (const RepeatCase& test : repeatCases) {
        SCOPED_TRACE(test.what);
        // A new repeater for each row, so no held key or schedule carries over into the next row.
        KeyRepeat repeat(test.timing);
        for (size_t i = 0; i < test.steps.size(); ++i) {
            const Step& step = test.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (step.what) {
            // pressed returns true for a fresh key-down and false for a press it leaves out, such
            // as the server's own repeat of a key already held.
            case Step::Press: EXPECT_EQ(repeat.pressed(step.key, step.at), step.expected == 1); break;
            case Step::Release: repeat.released(step.key); break;
            case Step::LoseKeyboard: repeat.stop(); break;
            case Step::Take: EXPECT_EQ(repeat.take(step.at), step.expected); break;
            }
        }
    }
}

// nextAt is empty with nothing held and after a release. Otherwise it is when take next returns a
// key: the press at 1000 plus the 500 ms delay, then the repeat taken at 1500 plus 40.
TEST(KeyRepeat, TellsWhenTheNextRepeatIsDue)
{
    KeyRepeat repeat(timing);
    EXPECT_FALSE(repeat.nextAt());
    repeat.pressed(vk::Shift, 1000);
    EXPECT_EQ(repeat.nextAt(), 1500);
    repeat.take(1500);
    EXPECT_EQ(repeat.nextAt(), 1540);
    repeat.released(vk::Shift);
    EXPECT_FALSE(repeat.nextAt());
}

} // namespace
