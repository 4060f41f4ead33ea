/*
 * Tests the surface drawing routines (plain and mirrored copies, stretching, wave drawing, fills,
 * text and lines) by checking pixels on headless surfaces. Source pixels are numbered and the
 * destination starts filled with 0xFFFF, so a wrong source pixel or a stray write shows.
 * referenceDraw and waveOffset work out the expected pixels independently of the surface code.
 * Later tests check that each drawing marks the tiles it changes, that a repeated stretch redraws
 * only the tiles drawn over since, that lost surfaces are not drawn into, and how colours are
 * matched to 16 bits.
 */
#include "engine/Surface.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <algorithm>

namespace {

// Surfaces with every pixel numbered, so a wrong source pixel shows.
class SurfaceTest : public testing::Test {
protected:
    SurfaceTest() : system(platform::installHeadless()), dest(system.display()), source(system.display())
    {
        dest.Create(100, 80);
        source.Create(64, 48);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x)
                source.Pixels().row(y)[x] = static_cast<uint16_t>(1 + y * 64 + x);
        dest.Fill(0xFFFF);
    }

    uint16_t at(int x, int y) { return dest.Pixels().row(y)[x]; }

    platform::HeadlessPlatform& system;
    TDirectDrawSurface dest, source;
};

// A straightforward unscaled copy: every destination pixel asks which source pixel lands on it.
void referenceDraw(TDirectDrawSurface& dest, int X, int Y, TRect src, const TDirectDrawSurface& source, bool transparent)
{
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x) {
            // Maps the destination pixel back to the source: drawing at X = -10 with src left 0
            // puts source column 10 at destination column 0.
            const int sx = src.Left + x - X, sy = src.Top + y - Y;
            // Pixels outside either the src rectangle or the source surface are left alone, so a
            // src starting at -5 reads only from 0 on.
            if (sx < std::max(src.Left, 0) || sy < std::max(src.Top, 0) || sx >= std::min(src.Right, source.Width()) ||
                sy >= std::min(src.Bottom, source.Height()))
                continue;
            const uint16_t v = source.Pixels().row(sy)[sx];
            if (!transparent || v != source.ColorKey())
                dest.Pixels().row(y)[x] = v;
        }
}

TEST_F(SurfaceTest, UnscaledDrawMatchesTheReferenceAtEveryEdge)
{
    TDirectDrawSurface expected(system.display());
    expected.Create(100, 80);
    // Keying on the pixel at (5, 5) makes keyed draws skip exactly that one value.
    source.SetColorKey(source.Pixels().row(5)[5]);
    struct Case {
        int x, y;
        TRect src;
    };
    // The cases cross every edge, place the copy wholly off the left, -70 with width 64, and use
    // src rectangles that start before or end past the source.
    const Case cases[] = {{10, 10, {0, 0, 64, 48}}, {-10, 5, {0, 0, 64, 48}}, {5, -20, {0, 0, 64, 48}},
                          {60, 5, {0, 0, 64, 48}},  {5, 50, {0, 0, 64, 48}},  {-70, 0, {0, 0, 64, 48}},
                          {90, 70, {8, 8, 40, 40}}, {3, 3, {-5, -5, 20, 20}}, {0, 0, {50, 40, 70, 60}}};
    for (const Case& c : cases)
        for (bool transparent : {false, true}) {
            dest.Fill(0xFFFF);
            expected.Fill(0xFFFF);
            dest.Draw(c.x, c.y, c.src, &source, transparent);
            referenceDraw(expected, c.x, c.y, c.src, source, transparent);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(at(x, y), expected.Pixels().row(y)[x])
                        << "draw at " << c.x << "," << c.y << " transparent " << transparent << " pixel " << x << "," << y;
        }
}

TEST_F(SurfaceTest, DrawAtMinusTenCopiesTheRightColumnsToTheLeftEdge)
{
    dest.Draw(-10, 0, {0, 0, 64, 48}, &source, false);
    // Columns 10 to 63 land on 0 to 53, and column 54 is left untouched.
    EXPECT_EQ(at(0, 0), source.Pixels().row(0)[10]);
    EXPECT_EQ(at(53, 0), source.Pixels().row(0)[63]);
    EXPECT_EQ(at(54, 0), 0xFFFF);
}

TEST_F(SurfaceTest, DrawBeyondTheRightOrBottomDrawsNothing)
{
    // Column 101 and row 81 lie past the 100 x 80 destination, and a null source draws nothing.
    dest.Draw(101, 0, {0, 0, 64, 48}, &source, false);
    dest.Draw(0, 81, {0, 0, 64, 48}, &source, false);
    dest.Draw(0, 0, {0, 0, 64, 48}, nullptr, false);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(at(x, y), 0xFFFF);
}

TEST_F(SurfaceTest, ReversedSourceRectangleDrawsMirrored)
{
    // A src whose right is less than its left draws mirrored, so source column 63 lands on column
    // 0; reversed top and bottom flip it vertically.
    dest.Draw(0, 0, {64, 0, 0, 48}, &source, false);
    EXPECT_EQ(at(0, 0), source.Pixels().row(0)[63]);
    EXPECT_EQ(at(63, 0), source.Pixels().row(0)[0]);
    dest.Draw(0, 0, {0, 48, 64, 0}, &source, false);
    EXPECT_EQ(at(0, 0), source.Pixels().row(47)[0]);
}

TEST_F(SurfaceTest, StretchMatchesTheReferenceWithClippingAndKey)
{
    source.SetColorKey(source.Pixels().row(0)[0]);
    struct Case {
        TRect dest, src;
    };
    const Case cases[] = {{{0, 0, 100, 80}, {0, 0, 64, 48}},    {{-30, -10, 130, 90}, {0, 0, 64, 48}},
                          {{10, 10, 30, 20}, {0, 0, 64, 48}},   {{50, 40, 150, 140}, {16, 8, 48, 40}},
                          {{-5, 60, 40, 200}, {3, 3, 7, 9}}};
    for (const Case& c : cases)
        for (bool transparent : {false, true}) {
            dest.Fill(0xFFFF);
            dest.StretchDraw(c.dest, c.src, &source, transparent);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) {
                    uint16_t expected = 0xFFFF;
                    if (x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top && y < c.dest.Bottom) {
                        // Nearest source pixel to the destination pixel's centre.
                        const double u = (x - c.dest.Left + 0.5) * c.src.Width() / c.dest.Width();
                        const double v = (y - c.dest.Top + 0.5) * c.src.Height() / c.dest.Height();
                        // For the 100-wide destination and 64-wide source, x = 0 gives u = 0.5 *
                        // 64 / 100 = 0.32, column 0, and x = 99 gives 99.5 * 0.64 = 63.68, column
                        // 63.
                        const uint16_t pixel = source.Pixels().row(c.src.Top + int(v))[c.src.Left + int(u)];
                        if (!transparent || pixel != source.ColorKey())
                            expected = pixel;
                    }
                    ASSERT_EQ(at(x, y), expected) << "pixel " << x << "," << y << " transparent " << transparent;
                }
        }
}

TEST_F(SurfaceTest, StretchOfASourceRectangleOutsideTheSourceDrawsNothing)
{
    // A src reaching column 65 of a 64-wide source draws nothing at all rather than a clipped
    // part.
    dest.StretchDraw({0, 0, 100, 80}, {0, 0, 65, 48}, &source, false);
    EXPECT_EQ(at(0, 0), 0xFFFF);
}

TEST_F(SurfaceTest, FillRectClipsAndIgnoresRectanglesOutside)
{
    // The rectangle is clipped to x below 2 and y below 3; rectangles starting at the right or
    // bottom edge draw nothing.
    dest.FillRect({-10, -10, 2, 3}, 7);
    EXPECT_EQ(at(1, 2), 7);
    EXPECT_EQ(at(2, 2), 0xFFFF);
    EXPECT_EQ(at(1, 3), 0xFFFF);
    dest.FillRect({100, 0, 120, 10}, 9);
    dest.FillRect({0, 80, 10, 90}, 9);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(at(x, y), 9);
}

// The sideways offset of wave row `row`.
int waveOffset(int amplitude, int waveLength, int phase, int row)
{
    // Angles are 16.16 fixed point, and one wave of waveLength rows covers 256 units, so
    // waveLength 16 adds 16 units a row; a waveLength of 0 leaves every row at the phase alone.
    const uint32_t step = waveLength == 0 ? 0 : 256u * 65536u / waveLength;
    const uint32_t angle = static_cast<uint32_t>(phase) * 65536u + row * step;
    // Only the low 8 bits of the whole part count, so the angle wraps every 256 units; the sine is
    // scaled by the amplitude and rounded to a whole pixel.
    return static_cast<int>(std::nearbyint(amplitude * std::sin(2 * std::numbers::pi * ((angle >> 16) & 255) / 256)));
}

TEST_F(SurfaceTest, WaveRowsAreShiftedBySine)
{
    for (const auto& [waveLength, phase] : {std::pair{0, 64}, {0, 10}, {16, 0}, {40, 100}}) {
        dest.Fill(0);
        dest.WaveDraw(20, 10, 64, 48, {0, 0, 64, 48}, &source, false, 8, waveLength, phase);
        for (int row = 0; row < 48; ++row) {
            // Each row is a plain copy shifted by its offset: source column 0 at x0, column 63 at
            // x0 + 63, and background just left of it.
            const int x0 = 20 + waveOffset(8, waveLength, phase, row);
            EXPECT_EQ(at(x0, 10 + row), source.Pixels().row(row)[0]) << "row " << row << " wave " << waveLength;
            EXPECT_EQ(at(x0 + 63, 10 + row), source.Pixels().row(row)[63]);
            EXPECT_EQ(at(x0 - 1, 10 + row), 0);
        }
    }
}

TEST_F(SurfaceTest, WavePastTheLeftEdgeStartsInsideTheSource)
{
    for (int width : {64, 128}) { // at its own width, and scaled
        SCOPED_TRACE(width);
        dest.Fill(0);
        dest.WaveDraw(-10, 10, width, 48, {0, 0, 64, 48}, &source, false, 0, 0, 0);
        // Starting at -10, destination column 0 is wave column 10, which is source column 10 at
        // width 64 and 10 * 64 / 128 = 5 at width 128.
        EXPECT_EQ(at(0, 10), source.Pixels().row(0)[10 * 64 / width]);
        EXPECT_EQ(at(1, 57), source.Pixels().row(47)[11 * 64 / width]);
    }
}

TEST_F(SurfaceTest, WaveScalesAndSkipsRowsAboveTheTop)
{
    dest.Fill(0);
    dest.WaveDraw(0, -24, 32, 96, {0, 0, 64, 48}, &source, false, 0, 0, 0);
    // Half width, double height: destination row 0 is wave row 24, source row 12.
    EXPECT_EQ(at(0, 0), source.Pixels().row(12)[0]);
    // At half width each destination column steps two source columns.
    EXPECT_EQ(at(1, 0), source.Pixels().row(12)[2]);
    EXPECT_EQ(at(32, 0), 0);
}

// The window shows only the tiles a drawing marked, so each drawing marks every tile in which it
// changed a pixel; a fill that changes nothing marks nothing.
TEST_F(SurfaceTest, EveryDrawingMarksTheTilesItChanges)
{
    TDirectDrawSurface screen(system.display());
    screen.Create(300, 100);
    source.SetColorKey(source.Pixels().row(5)[5]);
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"copy", [&] { screen.Draw(70, 20, {0, 0, 64, 48}, &source, false); }},
        {"keyed copy across the left edge", [&] { screen.Draw(-30, 60, {0, 0, 64, 48}, &source, true); }},
        {"mirrored copy", [&] { screen.Draw(130, 9, {64, 48, 0, 0}, &source, true); }},
        {"stretch", [&] { screen.StretchDraw({130, 17, 250, 90}, {0, 0, 64, 48}, &source, false); }},
        {"keyed stretch", [&] { screen.StretchDraw({-20, 1, 90, 70}, {0, 0, 64, 48}, &source, true); }},
        {"wave at its own width", [&] { screen.WaveDraw(100, 30, 64, 48, {0, 0, 64, 48}, &source, true, 20, 16, 3); }},
        {"scaled wave", [&] { screen.WaveDraw(200, 40, 90, 70, {0, 0, 64, 48}, &source, false, 30, 40, 9); }},
        {"fill", [&] { screen.FillRect({65, 17, 200, 33}, 0x1234); }},
        {"text", [&] { screen.Canvas().TextOut(150, 40, "Ферровинд"); }},
        {"text on a brush", [&] {
             screen.Canvas().Brush.Style = platform::Canvas::BrushStyle::Solid;
             screen.Canvas().TextOut(10, 70, "1:2");
         }},
        {"line", [&] {
             screen.Canvas().MoveTo(10, 90);
             screen.Canvas().LineTo(290, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill gives a known background, and clearing afterwards removes the marks the fill
        // made.
        screen.Fill(0xFFFF);
        screen.Pixels().touched().clear();
        // Copied after the marks are cleared, so every pixel that differs afterwards must lie in a
        // tile the drawing marked.
        const platform::PixelBuffer before = screen.Pixels();
        c.draw();
        const platform::PixelBuffer& after = screen.Pixels();
        int changed = 0, unmarked = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.row(y)[x] != before.row(y)[x]) {
                    ++changed;
                    // Pixel (x, y) lies in tile column x / TouchedTiles::Width and tile row y /
                    // TouchedTiles::Height.
                    unmarked += !after.touched().touched(x / platform::TouchedTiles::Width, y / platform::TouchedTiles::Height);
                }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(unmarked, 0);
    }

    // Filling with what is there already changes and marks nothing.
    screen.Fill(0xFFFF);
    screen.Pixels().touched().clear();
    screen.Fill(0xFFFF);
    for (int row = 0; row < screen.Pixels().touched().rows(); ++row)
        for (int column = 0; column < screen.Pixels().touched().columns(); ++column)
            EXPECT_FALSE(screen.Pixels().touched().touched(column, row)) << column << "," << row;
}

// The sky is stretched over the screen every frame: again to the same place, only the tiles drawn
// on since are drawn again, and a changed picture is drawn whole.
TEST_F(SurfaceTest, AStretchDoneAgainRedrawsOnlyWhatWasDrawnOver)
{
    TDirectDrawSurface screen(system.display()), expected(system.display());
    screen.Create(300, 100);
    expected.Create(300, 100);
    const TRect all{0, 0, 300, 100}, picture{0, 0, 64, 48};
    const auto markedTiles = [&] {
        int count = 0;
        for (int row = 0; row < screen.Pixels().touched().rows(); ++row)
            for (int column = 0; column < screen.Pixels().touched().columns(); ++column)
                count += screen.Pixels().touched().touched(column, row);
        return count;
    };
    const auto same = [&] {
        for (int y = 0; y < 100; ++y)
            if (!std::equal(std::as_const(screen).Pixels().row(y), std::as_const(screen).Pixels().row(y) + 300,
                            std::as_const(expected).Pixels().row(y)))
                return false;
        return true;
    };
    screen.StretchDraw(all, picture, &source, false);
    screen.Pixels().touched().clear();
    // The same stretch to the same place with nothing drawn over it in between changes no tile.
    screen.StretchDraw(all, picture, &source, false);
    EXPECT_EQ(markedTiles(), 0) << "nothing drawn over it since";

    screen.Draw(100, 20, {0, 0, 10, 10}, &dest, false); // a sprite over one tile
    screen.Pixels().touched().clear();
    screen.StretchDraw(all, picture, &source, false);
    expected.StretchDraw(all, picture, &source, false);
    // Only the tile the small copy covered is drawn again, and the screen still matches a full
    // stretch.
    EXPECT_EQ(markedTiles(), 1);
    EXPECT_TRUE(same());

    source.Pixels().row(30)[30] = 0x4321; // another picture: drawn whole
    screen.Pixels().touched().clear();
    screen.StretchDraw(all, picture, &source, false);
    expected.StretchDraw(all, picture, &source, false);
    // A changed picture marks every tile of the 300 x 100 screen, 35 in all.
    EXPECT_EQ(markedTiles(), 5 * 7);
    EXPECT_TRUE(same());

    screen.FillRect({0, 0, 300, 100}, 0); // the tiles hold the fill now
    screen.StretchDraw({0, 0, 300, 100}, picture, &source, false);
    // After a fill over the whole screen the stretch must draw everything again to match the
    // expected surface.
    EXPECT_TRUE(same());
}

TEST_F(SurfaceTest, LostSurfacesAreNotDrawnInto)
{
    // After the display loses its surfaces, Draw and Fill leave the destination as it was.
    system.display().loseSurfaces();
    dest.Draw(0, 0, {0, 0, 64, 48}, &source, false);
    dest.Fill(3);
    EXPECT_EQ(at(0, 0), 0xFFFF);
}

TEST_F(SurfaceTest, ColourMatchIsTheRgb565Conversion)
{
    EXPECT_EQ(dest.ColorMatch(0xFFFFFF), 0xFFFF);
    // The input keeps red in its low byte and blue in its third, so 0x0000FF becomes the top five
    // bits, 0xF800, and 0xFF0000 the low five, 0x001F.
    EXPECT_EQ(dest.ColorMatch(0x0000FF), 0xF800); // red
    EXPECT_EQ(dest.ColorMatch(0x00FF00), 0x07E0);
    EXPECT_EQ(dest.ColorMatch(0xFF0000), 0x001F);
}

} // namespace
