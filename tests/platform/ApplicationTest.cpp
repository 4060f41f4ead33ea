/*
 * Checks the headless application's idle hooks, activation listeners and random reseeding. runIdle
 * calls each installed hook and returns the shortest wait asked for, or UINT32_MAX when none ran;
 * hooks may remove themselves or others mid-pass, and a runIdle called from inside a hook runs
 * none again.
 */
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adapts a lambda to the idle-hook interface so each test sets its own behaviour.
struct Client : platform::Application::IdleClient {
    std::function<uint32_t()> onIdle;
    uint32_t idle() override { return onIdle(); }
};

TEST(ApplicationTest, IdlePassReturnsTheShortestWaitAndSurvivesRemovalDuringTheRun)
{
    platform::HeadlessApplication application;
    Client first, second;
    int secondRuns = 0;
    first.onIdle = [&] {
        application.removeIdleHook(&first);
        application.removeIdleHook(&second);
        return 40u;
    };
    second.onIdle = [&] {
        ++secondRuns;
        return 10u;
    };
    application.installIdleHook(&first);
    application.installIdleHook(&second);
    // first removes both hooks, so second never runs and the pass returns first's 40.
    EXPECT_EQ(application.runIdle(), 40u);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_FALSE(application.hasIdleHook(&first));
    EXPECT_EQ(application.runIdle(), UINT32_MAX) << "no hook: the loop may wait for events";
}

TEST(ApplicationTest, ModalLoopInsideAHookDoesNotRunHooksAgain)
{
    platform::HeadlessApplication application;
    Client client;
    int depth = 0, deepest = 0;
    client.onIdle = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        application.runIdle(); // a message box's own event loop
        --depth;
        return 25u;
    };
    application.installIdleHook(&client);
    application.runIdle();
    EXPECT_EQ(deepest, 1);
}

TEST(ApplicationTest, ActivationReachesListenersUntilRemoved)
{
    platform::HeadlessApplication application;
    std::vector<bool> seen;
    application.addActivationListener(&seen, [&](bool active) { seen.push_back(active); });
    application.setActive(false);
    // The repeated false is not passed on: listeners hear only changes.
    application.setActive(false);
    application.removeActivationListener(&seen);
    application.setActive(true);
    EXPECT_EQ(seen, std::vector<bool>{false});
}

TEST(HeadlessPlatformTest, ReseedingMixesClockAndSeed)
{
    platform::HeadlessPlatform a(1), b(1), c(2);
    a.randomize();
    b.randomize();
    c.randomize();
    // Equal seeds and clocks give equal numbers; a different seed, or a clock advanced before
    // reseeding, changes the seed.
    EXPECT_EQ(a.random().next(1000000), b.random().next(1000000));
    EXPECT_NE(a.random().seed(), c.random().seed());
    const uint32_t before = a.random().seed();
    a.clock().advance(25);
    a.randomize();
    EXPECT_NE(a.random().seed(), before);
}

} // namespace
