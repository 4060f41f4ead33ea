/*
 * Drives TDXTimer through a headless platform whose clock is set by hand, so exact millisecond
 * counts decide each tick instead of real time. The fixture builds one timer with a 25 ms
 * interval, and its OnTimer handler appends each lag count to lags. Tests restart the timer with
 * start(), then move the clock and run one idle pass with after(), whose result is the wait the
 * timer asks the loop for. Between passes they change interval, activity, ActiveOnly, loading
 * state and handlers.
 */
#include "engine/Display.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class TimerTest : public testing::Test {
protected:
    TimerTest() : system(platform::installHeadless())
    {
        system.printMessages = false;
        // A fixed start time measures the first interval from a known point; the wrap-around test
        // moves it near the top of the 32-bit range instead.
        system.clock().set(100000);
        timer = std::make_unique<TDXTimer>();
        timer->SetInterval(25);
        // The handler captures this, so lags belongs to the fixture; tests that need other
        // behaviour replace OnTimer.
        timer->OnTimer = [this](TDXTimer&, int32_t lagCount) { lags.push_back(lagCount); };
    }

    // Turning Enabled off then on is a real change of Enabled, which is what starts the interval
    // from the current clock; calling it again inside a loop restarts the interval from that
    // moment.
    void start()
    {
        timer->SetEnabled(false);
        timer->SetEnabled(true);
    }

    // Moves the clock on and gives the timer one idle pass; returns the wait it asked for.
    uint32_t after(uint32_t ms)
    {
        system.clock().advance(ms);
        return system.application().runIdle();
    }

    platform::HeadlessPlatform& system;
    std::unique_ptr<TDXTimer> timer;
    std::vector<int32_t> lags;
};

TEST_F(TimerTest, TicksNoSoonerThanTheIntervalAndCountsLag)
{
    struct Case {
        uint32_t gap;
        std::vector<int32_t> lags;
    };
    // Lag counts whole intervals: 24 ms is under one, so nothing fires; 49 ms is still one; 60 ms
    // is two (60 / 25 = 2.4); 100 ms is four. However large the lag, there is one tick per idle
    // pass.
    for (const Case& c : std::vector<Case>{{24, {}}, {25, {1}}, {49, {1}}, {50, {2}}, {60, {2}}, {100, {4}}}) {
        lags.clear();
        start();
        after(c.gap);
        EXPECT_EQ(lags, c.lags) << "gap " << c.gap;
    }
}

TEST_F(TimerTest, AsksTheLoopToSleepUntilTheNextTickIsDue)
{
    start();
    // 10 ms into a 25 ms interval, 15 ms remain; the tick at 25 ms then asks for a full interval.
    EXPECT_EQ(after(10), 15u);
    EXPECT_EQ(after(15), 25u);
    EXPECT_EQ(lags.size(), 1u);
    // A tick that took 10 ms leaves 15 ms to the next one, so the rate stays at 40 a second.
    timer->OnTimer = [this](TDXTimer&, int32_t) { system.clock().advance(10); };
    EXPECT_EQ(after(25), 15u);
}

TEST_F(TimerTest, IntervalZeroTicksOnEveryIdlePass)
{
    timer->SetInterval(0);
    start();
    // The expected lags show that a pass with no elapsed time still counts 1, and a 3 ms gap
    // counts 3.
    after(0);
    after(0);
    after(3);
    EXPECT_EQ(lags, (std::vector<int32_t>{1, 1, 3}));
}

TEST_F(TimerTest, NegativeIntervalIsZero)
{
    timer->SetInterval(-5);
    // A negative interval is stored as zero, not rejected.
    EXPECT_EQ(timer->Interval(), 0);
}

TEST_F(TimerTest, PausesWhileTheApplicationIsInactiveAndResumesWithoutABurst)
{
    int activations = 0, deactivations = 0;
    timer->OnActivate = [&](TDXTimer&) { ++activations; };
    timer->OnDeactivate = [&](TDXTimer&) { ++deactivations; };
    start();
    after(25);
    system.application().setActive(false);
    // 5000 ms while inactive would be 200 intervals; none of them fires.
    after(5000);
    EXPECT_EQ(lags.size(), 1u);
    system.application().setActive(true);
    after(10);
    EXPECT_EQ(lags.size(), 1u) << "the interval starts again at the activation";
    // The tick comes 25 ms after reactivation with lag 1, not a backlog from the inactive time.
    after(15);
    EXPECT_EQ(lags, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(deactivations, 1);
}

TEST_F(TimerTest, TicksWhileInactiveWhenNotActiveOnly)
{
    timer->SetActiveOnly(false);
    system.application().setActive(false);
    start();
    after(25);
    EXPECT_EQ(lags.size(), 1u);
    timer->SetActiveOnly(true);
    after(25);
    EXPECT_EQ(lags.size(), 1u) << "switching ActiveOnly on while inactive pauses at once";
}

TEST_F(TimerTest, DisabledOrNeverStartedTimerDoesNotTick)
{
    after(100); // enabled by default, but only loading or a change of Enabled starts it
    EXPECT_TRUE(lags.empty());
    start();
    timer->SetEnabled(false);
    after(100);
    EXPECT_TRUE(lags.empty());
}

TEST_F(TimerTest, LoadingStartsAnEnabledTimerOnlyWhenLoaded)
{
    // A separate timer, so its loading state starts fresh; the fixture's timer is never started
    // here and adds no ticks.
    TDXTimer loaded;
    int ticks = 0;
    loaded.OnTimer = [&](TDXTimer&, int32_t) { ++ticks; };
    loaded.BeginLoading();
    loaded.SetInterval(25);
    loaded.SetEnabled(false);
    loaded.SetEnabled(true);
    after(25);
    EXPECT_EQ(ticks, 0);
    // Loaded() starts the timer because Enabled is true at that point; the toggle made during
    // loading did not.
    loaded.Loaded();
    after(25);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, FrameRateChangesOnlyAfterAWholeSecond)
{
    start();
    // 39 ticks at 25 ms cover 975 ms, under a second, so no rate yet; the 40th reaches 1000 ms and
    // gives 40.
    for (int i = 0; i < 39; ++i)
        after(25);
    EXPECT_EQ(timer->FrameRate(), 0);
    after(25);
    EXPECT_EQ(timer->FrameRate(), 40);
    // At 50 ms a tick, 19 ticks are 950 ms and keep the old rate; the 20th completes a second with
    // 20 frames.
    for (int i = 0; i < 19; ++i)
        after(50);
    EXPECT_EQ(timer->FrameRate(), 40);
    after(50);
    EXPECT_EQ(timer->FrameRate(), 20);
}

TEST_F(TimerTest, FrameRateRoundsHalvesToEven)
{
    timer->SetInterval(0);
    start();
    // 5 frames in 2000 ms: 2.5 per second, rounded to 2.
    for (int i = 0; i < 4; ++i)
        after(100);
    after(1600);
    EXPECT_EQ(timer->FrameRate(), 2);
}

TEST_F(TimerTest, ClockWrapAroundIsHarmless)
{
    // 16 ms before the 32-bit clock wraps. Advancing 32 ms crosses zero, and the unsigned
    // difference still holds one 25 ms interval.
    system.clock().set(0xFFFFFFF0u);
    start();
    after(0x20); // the clock passes zero
    EXPECT_EQ(lags, (std::vector<int32_t>{1}));
}

TEST_F(TimerTest, FailingTickIsReportedOnceUntilATickSucceeds)
{
    bool failing = true;
    timer->OnTimer = [&](TDXTimer&, int32_t) {
        if (failing)
            throw std::runtime_error("broken frame");
    };
    start();
    after(25);
    after(25);
    // The second and third failures add no message.
    after(25);
    EXPECT_EQ(system.messages, (std::vector<std::string>{"Ferrowind: broken frame"}));
    failing = false;
    // A succeeding tick re-arms the report, so the next failure is shown again.
    after(25);
    failing = true;
    after(25);
    EXPECT_EQ(system.messages.size(), 2u);
}

} // namespace
