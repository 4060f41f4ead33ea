// Nothing is allocated in a menu tick or a match tick: the game counts every allocation the
// whole program makes while ticks run, after a first pass has warmed every cache up.
#include "GameFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class TickAllocationTest : public GameFixture {
protected:
    TickAllocationTest() : GameFixture(3, "alloc")
    {
        create("[Game]\r\nGameLevel=1\r\nTime=1000\r\n[Mines]\r\nCount=100\r\n"
               "[Sounds]\r\nMusic=0\r\nexplosion=0\r\nshoot=0\r\nvoice=0\r\nBonus=0\r\nMenu=0\r\nGameEnd=0\r\n");
        form->Show();
    }
    long allocationsIn(int ticks)
    {
        const long before = allocations.load();
        tick(ticks);
        return allocations.load() - before;
    }
};

// The sounds are off here: a sound that plays again while it still plays gets a voice of its
// own the first time it overlaps that often (the sound component keeps it for later plays), and
// the rarest clips could first overlap at any time.
TEST_F(TickAllocationTest, MenuAndMatchTicksAllocateNothing)
{
    tick(100);
    EXPECT_EQ(allocationsIn(100), 0) << "main menu";
    press(vk::Return);
    press(vk::Return);
    tick(49);
    ASSERT_EQ(form->InMatch, 1);
    // A busy match: both players fire all the time, player 1 climbs into the top edge and comes
    // back again and again, player 2 flies into mines and the other plane, bonuses come and go.
    for (uint16_t key : {uint16_t(16), uint16_t(17), uint16_t('W')}) {
        uint16_t down = key;
        form->FormKeyDown(down, 0);
    }
    tick(3000);
    EXPECT_GT(form->Player1Deaths, 10);
    EXPECT_EQ(allocationsIn(2000), 0) << "match";
}

// Pads are polled every tick: two plugged in, steering, firing and launching, press after press.
TEST_F(TickAllocationTest, TicksWithPadsPluggedInAllocateNothing)
{
    using platform::PadButton;
    std::string why;
    for (const int pad : {1, 2})
        ASSERT_TRUE(system.gamepads().addVirtualPad(pad, why)) << why;
    const auto button = [&](int pad, PadButton which, bool down) {
        ASSERT_TRUE(system.gamepads().setVirtualButton(pad, which, down, why)) << why;
    };
    tick(100);
    EXPECT_EQ(allocationsIn(100), 0) << "main menu";
    for (int press = 0; press < 2; ++press) {
        button(1, PadButton::A, true);
        tick();
        button(1, PadButton::A, false);
        tick();
    }
    tick(49);
    ASSERT_EQ(form->InMatch, 1);
    button(1, PadButton::DpadUp, true);
    button(2, PadButton::A, true);
    tick(500);
    const long before = allocations.load();
    for (int round = 0; round < 200; ++round) {
        button(1, PadButton::B, round % 2 == 0);
        button(2, PadButton::DpadLeft, round % 3 == 0);
        tick(5);
    }
    EXPECT_EQ(allocations.load() - before, 0) << "match";
    EXPECT_GT(form->Player1Deaths, 0);
}
} // namespace
