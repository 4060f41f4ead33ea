/*
 * Tests the sprite tree, in which a TSpriteEngine owns sprites that own children, moves them in
 * creation order, draws them by depth, and counts only those whose boxes overlap its surface.
 * Probe sprites log each MoveSelf, DrawSelf and destruction into a shared Trace, and tests compare
 * the joined names with the order they expect. Further tests cover position truncation, frame
 * stepping of TImageSprite, index errors, freeing and clearing, and TDXSpriteEngine, which binds
 * an engine to a TDXDraw display and follows the display through initialising, finalising and
 * destruction.
 */
#include "engine/Sprites.h"
#include "engine/Errors.h"
#include "engine/FormatsCollection.h"
#include "engine/Pictures.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the sprites were asked to do, by name, in order.
struct Trace {
    // Names in the order the calls happened; tests reset the whole trace with trace = {} between
    // phases.
    std::vector<std::string> moved, drawn, freed;
};

// Joins with single spaces, so {"A", "B"} gives "A B" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// A 10 x 10 sprite that writes down its moves, draws and freeing.
class Probe : public TSprite {
public:
    // The parent and depth go to TSprite, which places the probe among the parent's children; the
    // 10 x 10 size gives the bounds and overlap tests a box to measure.
    Probe(TSprite* parent, Trace& trace, std::string name, int32_t z = 0)
        : TSprite(parent, z), trace_(trace), name_(std::move(name))
    {
        Width = 10;
        Height = 10;
    }
    // Logging in the destructor lets tests see the order in which parents, Clear and engine
    // destructors free sprites.
    ~Probe() override { trace_.freed.push_back(name_); }

protected:
    void MoveSelf(int32_t) override { trace_.moved.push_back(name_); }
    void DrawSelf() override { trace_.drawn.push_back(name_); }

private:
    // Held by reference, so the trace must outlive every probe that writes to it.
    Trace& trace_;
    std::string name_;
};

// Returns the ESpriteError message from Items(index), or "no error" when the call does not throw.
std::string spriteErrorOf(const TSprite& sprite, int32_t index)
{
    try {
        sprite.Items(index);
    } catch (const ESpriteError& error) {
        return error.what();
    }
    return "no error";
}

// An engine drawing on a 1024 x 768 surface, as the game's engines do.
class SpriteTest : public testing::Test {
public:
    // The surface takes the platform's display, so system must come first in declaration order;
    // SetSurface then sizes the engine to the 1024 x 768 surface.
    SpriteTest() : system(platform::installHeadless()), surface(system.display())
    {
        surface.Create(1024, 768);
        engine.SetSurface(&surface);
    }

    // Probes are made with new and belong to their parent; they are freed with it, by Clear, or by
    // an explicit delete in a test.
    Probe* probe(const std::string& name, int32_t z = 0) { return new Probe(&engine, trace, name, z); }
    Probe* probe(TSprite* parent, const std::string& name) { return new Probe(parent, trace, name); }

    platform::HeadlessPlatform& system;
    TDirectDrawSurface surface;
    Trace trace; // outlives the engine, whose sprites write into it as they go
    TSpriteEngine engine;
};

TEST_F(SpriteTest, EqualDepthDrawsNewestFirstAndMovesInCreationOrder)
{
    probe("A");
    probe("B");
    probe("C");
    engine.Move(1);
    engine.Draw();
    EXPECT_EQ(joined(trace.moved), "A B C");
    // Moves run in creation order, while siblings of equal depth draw newest first.
    EXPECT_EQ(joined(trace.drawn), "C B A");
}

TEST_F(SpriteTest, DepthPlacesANewSpriteAmongItsSiblings)
{
    struct Case {
        std::vector<int32_t> depths; // of A, B, C, ... in creation order
        std::string drawn;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, "B A C"},
        {{0, 0, -1}, "C B A"},
        {{2, 0, 1, 0, 2}, "D B C E A"},
        {{1, 2, 3}, "A B C"},
        {{3, 2, 1}, "C B A"},
        {{-5, 7, 0, 7, -5, 0}, "E A F C D B"},
    };
    // A new sprite goes before the first sibling whose depth is at least its own. For depths 2, 0,
    // 1, 0, 2: A; B A; B C A; D B C A; then E before A gives D B C E A.
    for (const Case& c : cases) {
        // Clear frees every probe, which logs into the trace, so the trace is reset after it.
        engine.Clear();
        trace = {};
        for (size_t i = 0; i < c.depths.size(); ++i)
            probe(std::string(1, static_cast<char>('A' + i)), c.depths[i]);
        engine.Draw();
        EXPECT_EQ(joined(trace.drawn), c.drawn) << "depths " << testing::PrintToString(c.depths);
    }
}

TEST_F(SpriteTest, ChildrenFollowTheirParentAndSitRelativeToIt)
{
    Probe* p = probe("P");
    probe(p, "P1");
    probe(p, "P2");
    probe("Q");
    // An off-surface parent does not keep its children from being drawn.
    p->X = -100;
    p->Items(0)->X = 150;
    p->Items(1)->X = 100;
    engine.Move(1);
    engine.Draw();
    // Moves go depth first in creation order, each parent before its children.
    EXPECT_EQ(joined(trace.moved), "P P1 P2 Q");
    // Q, the newest root sprite, draws first; P's box, -100 to -90, misses the surface so P is not
    // drawn, yet its children at 50 and 0 still draw, newest first.
    EXPECT_EQ(joined(trace.drawn), "Q P2 P1");
    // A child's box is offset by its parent: -100 + 150 gives left 50.
    EXPECT_EQ(p->Items(0)->GetBounds(), Bounds(50, 0, 10, 10));
    EXPECT_EQ(engine.DrawnCount(), 3);
}

TEST_F(SpriteTest, PositionsTruncateTowardZeroAfterSummingTheChain)
{
    struct Case {
        double parentX, childX;
        int32_t left;
    };
    const std::vector<Case> cases = {
        {10.7, 0.6, 11}, // the sum is truncated, not each part
        {2.9, 0, 2},
        {-2.9, 0, -2},
        {-0.5, 0, 0},
        {-1.5, 0.25, -1},
    };
    for (const Case& c : cases) {
        Probe* parent = probe("P");
        Probe* child = probe(parent, "C");
        parent->X = c.parentX;
        child->X = c.childX;
        // Y of -0.75 truncates toward zero to 0, so every case expects top 0.
        child->Y = -0.75;
        EXPECT_EQ(child->GetBounds(), Bounds(c.left, 0, 10, 10)) << c.parentX << " + " << c.childX;
        // Deleting the parent frees the child too, so each case starts on an empty engine.
        delete parent;
    }
}

TEST_F(SpriteTest, HiddenOrFrozenSpritesSkipTheirWholeSubtree)
{
    Probe* p = probe("P");
    probe(p, "C");
    probe("Q");
    p->Visible = false;
    p->Movable = false;
    engine.Move(1);
    engine.Draw();
    // Neither the frozen parent nor its child moves, and the hidden parent's child is not drawn
    // either.
    EXPECT_EQ(joined(trace.moved), "Q");
    EXPECT_EQ(joined(trace.drawn), "Q");
    EXPECT_EQ(engine.DrawnCount(), 1);

    trace = {};
    p->Visible = true;
    p->Movable = true;
    p->Items(0)->Visible = false;
    p->Items(0)->Movable = false;
    engine.Move(1);
    engine.Draw();
    // Hiding and freezing only the child leaves the parent moving and drawing.
    EXPECT_EQ(joined(trace.moved), "P Q");
    EXPECT_EQ(joined(trace.drawn), "Q P");
}

TEST_F(SpriteTest, OnlyBoxesOverlappingTheSurfaceAreDrawnAndCounted)
{
    struct Case {
        double x, y;
        int32_t width, height;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {-10, 0, 10, 10, false}, // right edge on the surface's left edge
        {-9, 0, 10, 10, true},
        {-9.5, 0, 10, 10, true}, // truncated to -9, not -10
        {1024, 0, 10, 10, false},
        {1014, 0, 10, 10, true},
        {0, -10, 10, 10, false},
        {0, 768, 10, 10, false},
        {0, 758, 10, 10, true},
        {1024, 768, 64, 64, false}, // where the game parks its sprites
        {-100, -100, 1224, 968, true},
    };
    // A box counts only when it overlaps the 1024 x 768 surface by at least one pixel: left -10
    // with width 10 ends exactly at 0 and is skipped, while -9 reaches column 0. Left 1024 or top
    // 768 starts just past it.
    for (const Case& c : cases) {
        Probe* sprite = probe("S");
        sprite->X = c.x;
        sprite->Y = c.y;
        sprite->Width = c.width;
        sprite->Height = c.height;
        trace.drawn.clear();
        engine.Draw();
        engine.Draw(); // the count starts afresh each time
        EXPECT_EQ(trace.drawn.size(), c.drawn ? 2u : 0u) << c.x << ", " << c.y << " " << c.width << " x " << c.height;
        EXPECT_EQ(engine.DrawnCount(), c.drawn ? 1 : 0);
        delete sprite;
    }
}

TEST_F(SpriteTest, ItemsOutsideTheChildrenRaise)
{
    // The message carries the index asked for, and an engine with no children rejects even 0.
    EXPECT_EQ(spriteErrorOf(engine, 0), "Index of the list exceeds the range. (0)");
    Probe* a = probe("A");
    Probe* b = probe("B");
    EXPECT_EQ(engine.Count(), 2);
    EXPECT_EQ(engine.Items(0), a);
    EXPECT_EQ(engine.Items(1), b);
    EXPECT_EQ(spriteErrorOf(engine, -1), "Index of the list exceeds the range. (-1)");
    EXPECT_EQ(spriteErrorOf(engine, 2), "Index of the list exceeds the range. (2)");
    EXPECT_EQ(spriteErrorOf(*a, 0), "Index of the list exceeds the range. (0)");
}

TEST_F(SpriteTest, FreeingAChildLeavesTheOthersInOrder)
{
    Probe* p = probe("P");
    Probe* a = probe(p, "A");
    Probe* b = probe(p, "B");
    Probe* c = probe(p, "C");
    delete b;
    EXPECT_EQ(p->Count(), 2);
    EXPECT_EQ(p->Items(0), a);
    EXPECT_EQ(p->Items(1), c);
    engine.Draw();
    // The parent draws before its children, and the two left draw newest first.
    EXPECT_EQ(joined(trace.drawn), "P C A");

    // The last child leaving drops the lists; a new child starts them again.
    delete a;
    delete c;
    // Once the last child is gone, Count is 0 and Items fails as on a sprite that never had
    // children.
    EXPECT_EQ(p->Count(), 0);
    EXPECT_EQ(spriteErrorOf(*p, 0), "Index of the list exceeds the range. (0)");
    probe(p, "D");
    trace = {};
    engine.Move(1);
    engine.Draw();
    EXPECT_EQ(p->Count(), 1);
    EXPECT_EQ(joined(trace.moved), "P D");
    EXPECT_EQ(joined(trace.drawn), "P D");
}

TEST_F(SpriteTest, SpriteCountCoversTheWholeTree)
{
    Probe* a = probe("A");
    Probe* b = probe(a, "B");
    Probe* c = probe(b, "C");
    probe("D");
    // SpriteCount counts the whole tree, four sprites here, while Count below holds only the
    // engine's two direct children.
    EXPECT_EQ(engine.SpriteCount(), 4);
    EXPECT_EQ(c->Engine(), &engine);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(engine.Engine(), nullptr);
    EXPECT_EQ(engine.Count(), 2);

    delete a; // and with it B and C
    EXPECT_EQ(engine.SpriteCount(), 1);
    // Each parent is logged before its children, because the Probe destructor body records the
    // name before the base sprite is torn down.
    EXPECT_EQ(joined(trace.freed), "A B C");
    EXPECT_EQ(engine.Count(), 1);
}

TEST_F(SpriteTest, ClearFreesChildrenNewestFirst)
{
    probe("A");
    probe("B");
    probe("C");
    engine.Clear();
    EXPECT_EQ(joined(trace.freed), "C B A");
    EXPECT_EQ(engine.SpriteCount(), 0);
    EXPECT_EQ(engine.Count(), 0);

    trace = {};
    {
        TSpriteEngine other;
        // Probes given this local engine are freed by its destructor at the closing brace, newest
        // first, as Clear does.
        new Probe(&other, trace, "X");
        new Probe(&other, trace, "Y");
    }
    EXPECT_EQ(joined(trace.freed), "Y X");
}

TEST_F(SpriteTest, SetSurfaceSizesTheEngineAndAnEmptyOneKeepsTheSize)
{
    TSpriteEngine fresh;
    new Probe(&fresh, trace, "A");
    fresh.Draw();
    // An engine with no surface set has an empty SurfaceRect.
    EXPECT_EQ(fresh.SurfaceRect(), TRect{});
    EXPECT_EQ(fresh.DrawnCount(), 0); // nothing overlaps an empty rectangle

    TDirectDrawSurface small(system.display());
    small.Create(64, 32);
    fresh.SetSurface(&small);
    EXPECT_EQ(fresh.Surface(), &small);
    EXPECT_EQ(fresh.SurfaceRect(), Bounds(0, 0, 64, 32));
    EXPECT_EQ(fresh.Width, 64);
    EXPECT_EQ(fresh.Height, 32);

    fresh.SetSurface(nullptr);
    EXPECT_EQ(fresh.Surface(), nullptr);
    // Unsetting the surface keeps the last rectangle and size.
    EXPECT_EQ(fresh.SurfaceRect(), Bounds(0, 0, 64, 32));
    EXPECT_EQ(fresh.Width, 64);
    EXPECT_EQ(fresh.Height, 32);
}

TEST(SpriteImageTest, FrameRules)
{
    struct Case {
        bool loop;
        int32_t count;
        double pos, speed;
        int32_t moveCount;
        double endPos, endSpeed;
    };
    // Without looping, FramePos advances by FrameSpeed times the move count; once it reaches
    // FrameCount or drops below 0 it is pinned to the last or first frame and FrameSpeed becomes
    // 0, so 3.5 + 1 stops at 3 while 2.5 + 1 = 3.5 runs on. Looping wraps the sum into 0 to
    // FrameCount: 1 - 3 = -2 becomes 14 and 3 + 40 = 43 becomes 11. A count of 0 or less gives
    // position 0 and keeps the speed.
    const std::vector<Case> cases = {
        {false, 4, 3.5, 1, 1, 3, 0}, // stops on the last frame
        {false, 4, 2.5, 1, 1, 3.5, 1}, // still inside the last frame: runs on
        {false, 4, 2, 1, 2, 3, 0},
        {false, 4, 1, 0.5, 1, 1.5, 0.5},
        {false, 0, 0, 0, 1, 0, 0},
        {false, 4, 0.5, -1, 1, 0, 0}, // stops before the first frame
        {true, 16, 15, 2, 1, 1, 2},
        {true, 16, 15, 1, 1, 0, 1},
        {true, 16, 1, -3, 1, 14, -3},
        {true, 16, 0, 1.5, 2, 3, 1.5},
        {true, 16, 3, 40, 1, 11, 40},
        {true, 0, 5, 1, 1, 0, 1},
        {true, -3, 5, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        TImageSprite sprite(nullptr);
        sprite.FrameLoop = c.loop;
        sprite.FrameCount = c.count;
        sprite.FramePos = c.pos;
        sprite.FrameSpeed = c.speed;
        sprite.Move(c.moveCount);
        const std::string where = std::string(c.loop ? "looping " : "") + std::to_string(c.count) + " frames from " +
                                  std::to_string(c.pos) + " by " + std::to_string(c.speed);
        EXPECT_DOUBLE_EQ(sprite.FramePos, c.endPos) << where;
        EXPECT_DOUBLE_EQ(sprite.FrameSpeed, c.endSpeed) << where;
    }
}

TEST(SpriteImageTest, LoopingStaysBelowTheFrameCount)
{
    // A step back by less than the rounding of the count lands on the last frame, not past it.
    TImageSprite sprite(nullptr);
    sprite.FrameLoop = true;
    sprite.FrameCount = 16;
    // Wrapping 0 - 1e-17 by adding 16 would round to exactly 16.0 in double arithmetic, a value
    // the result must stay below.
    sprite.FrameSpeed = -1e-17;
    sprite.Move(1);
    EXPECT_LT(sprite.FramePos, 16);
    EXPECT_GE(sprite.FramePos, 15);
}

// ---------------------------------------------------------------------------------------------
// The engine component on a display

// A headless display with a picture list bound to it whose one picture holds two 2 x 2
// patterns: red, then green.
class SpriteComponentTest : public testing::Test {
public:
    SpriteComponentTest() : system(platform::installHeadless())
    {
        system.printMessages = false;
        window.setSize(640, 480);
        display = std::make_unique<TDXDraw>(&window);
        display->SetSize(640, 480);

        images.SetDXDraw(display.get());
        // Each row of the 4 x 2 picture is red, red, lime, lime, so cutting it into 2 x 2 patterns
        // makes pattern 0 red and pattern 1 green.
        DibImage image{4, 2, 24, {}, {clRed, clRed, clLime, clLime, clRed, clRed, clLime, clLime}};
        TPictureCollectionItem& item = images.Items.Add();
        item.Picture = makeDibPicture(image);
        item.PatternWidth = 2;
        item.PatternHeight = 2;
        item.Transparent = false;
        picture = &item;
    }
    // Reads a pixel of the display's surface as the 16-bit value the drawing wrote.
    uint16_t pixel(int x, int y) { return display->Surface()->Pixels().row(y)[x]; }

    platform::HeadlessPlatform& system;
    platform::HeadlessWindow window;
    std::unique_ptr<TDXDraw> display;
    TDXImageList images;
    TPictureCollectionItem* picture = nullptr;
    Trace trace;
};

TEST_F(SpriteComponentTest, DrawsOnlyWhileTheDisplayIsInitialised)
{
    TDXSpriteEngine sprites;
    sprites.SetDXDraw(display.get());
    new Probe(sprites.Engine(), trace, "A");

    // Before the display is initialised the engine has no surface: sprites still move but none is
    // drawn.
    sprites.Move(1);
    sprites.Draw();
    EXPECT_EQ(joined(trace.moved), "A");
    EXPECT_EQ(joined(trace.drawn), "");
    EXPECT_EQ(sprites.Engine()->Surface(), nullptr);

    display->Initialize();
    ASSERT_TRUE(display->Initialized());
    EXPECT_EQ(sprites.Engine()->Surface(), display->Surface());
    EXPECT_EQ(sprites.Engine()->SurfaceRect(), display->Surface()->ClientRect());
    sprites.Draw();
    EXPECT_EQ(joined(trace.drawn), "A");
    EXPECT_EQ(sprites.Engine()->DrawnCount(), 1);

    // Finalising the display takes the surface away again, and initialising it once more gives it
    // back.
    display->Finalize();
    EXPECT_EQ(sprites.Engine()->Surface(), nullptr);
    sprites.Move(1);
    sprites.Draw();
    EXPECT_EQ(joined(trace.moved), "A A");
    EXPECT_EQ(joined(trace.drawn), "A");

    display->Initialize();
    EXPECT_EQ(sprites.Engine()->Surface(), display->Surface());
    sprites.Draw();
    EXPECT_EQ(joined(trace.drawn), "A A");
}

TEST_F(SpriteComponentTest, BindingFollowsTheDisplay)
{
    display->Initialize();
    auto sprites = std::make_unique<TDXSpriteEngine>();
    sprites->SetDXDraw(display.get());
    EXPECT_EQ(sprites->Engine()->Surface(), display->Surface()); // told at once what it missed

    sprites->SetDXDraw(nullptr);
    EXPECT_EQ(sprites->Engine()->Surface(), nullptr);
    new Probe(sprites->Engine(), trace, "A");
    sprites->Draw();
    EXPECT_EQ(joined(trace.drawn), "");

    // A display that goes away unbinds the engine.
    sprites->SetDXDraw(display.get());
    display.reset();
    EXPECT_EQ(sprites->DXDraw(), nullptr);
    EXPECT_EQ(sprites->Engine()->Surface(), nullptr);
    sprites->Draw();
    EXPECT_EQ(joined(trace.drawn), "");
}

TEST_F(SpriteComponentTest, AnEngineFreedFirstIsNoLongerTold)
{
    {
        TDXSpriteEngine sprites;
        sprites.SetDXDraw(display.get());
        new Probe(sprites.Engine(), trace, "A");
    }
    EXPECT_EQ(joined(trace.freed), "A");
    // The freed engine must no longer be reached when the display later initialises and finalises.
    display->Initialize();
    display->Finalize();
}

TEST_F(SpriteComponentTest, ImageSpriteStretchesItsFrameOverItsBox)
{
    display->Initialize();
    TDXSpriteEngine sprites;
    sprites.SetDXDraw(display.get());
    auto* sprite = new TImageSprite(sprites.Engine());
    sprite->Image = picture;
    sprite->X = 10.7;
    sprite->Y = 20;
    sprite->Width = 4;
    sprite->Height = 4;
    sprite->FramePos = 0.9;
    // FrameStart plus FramePos, 1.9, picks pattern 1, the green one; X of 10.7 truncates to column
    // 10, so the 4 x 4 box covers columns 10 to 13 and rows 20 to 23.
    sprite->FrameStart = 1;

    const uint16_t green = display->Surface()->ColorMatch(clLime);
    const uint16_t red = display->Surface()->ColorMatch(clRed);
    display->Surface()->Fill(0);
    sprites.Draw();
    // The 2 x 2 pattern is stretched over the whole 4 x 4 box, and nothing is drawn outside it.
    for (int y = 20; y < 24; ++y)
        for (int x = 10; x < 14; ++x)
            EXPECT_EQ(pixel(x, y), green) << x << ", " << y;
    EXPECT_EQ(pixel(9, 20), 0);
    EXPECT_EQ(pixel(14, 20), 0);
    EXPECT_EQ(pixel(10, 24), 0);

    sprite->FrameStart = 0;
    sprite->FramePos = 0.5;
    sprites.Draw();
    EXPECT_EQ(pixel(10, 20), red);
    EXPECT_EQ(pixel(13, 23), red);

    // Past the last pattern the frame shows nothing, though the sprite counts as drawn.
    const uint16_t untouched = 0x1234;
    display->Surface()->Fill(untouched);
    // Position 2 points past the two patterns.
    sprite->FramePos = 2;
    sprites.Draw();
    EXPECT_EQ(pixel(10, 20), untouched);
    EXPECT_EQ(sprites.Engine()->DrawnCount(), 1);

    // Without a picture nothing is drawn.
    sprite->Image = nullptr;
    sprite->FramePos = 0;
    sprites.Draw();
    EXPECT_EQ(pixel(10, 20), untouched);
}

} // namespace
