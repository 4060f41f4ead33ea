#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

int countPixels(const platform::PixelBuffer& pixels, uint16_t value)
{
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            count += pixels.row(y)[x] == value;
    return count;
}

TEST(CanvasTest, LinesLeaveOutTheirEndPointAndClip)
{
    platform::PixelBuffer pixels(8, 4);
    for (int y = 0; y < 4; ++y)
        std::fill_n(pixels.row(y), 8, 0xFFFF);
    platform::Canvas canvas(pixels);
    canvas.MoveTo(-3, 1);
    canvas.LineTo(5, 1);
    EXPECT_EQ(countPixels(pixels, 0), 5); // x 0..4
    EXPECT_EQ(pixels.row(1)[4], 0);
    EXPECT_EQ(pixels.row(1)[5], 0xFFFF);
    canvas.MoveTo(0, 3);
    canvas.LineTo(1024, 3); // the game's wipe lines run past the right edge
    EXPECT_EQ(countPixels(pixels, 0), 13);
}

TEST(CanvasTest, TextUsesTheFontColourAndAClearBrushKeepsTheBackground)
{
    platform::PixelBuffer pixels(200, 60);
    for (int y = 0; y < 60; ++y)
        std::fill_n(pixels.row(y), 200, 0x001F);
    platform::Canvas canvas(pixels);
    canvas.Brush.Style = platform::Canvas::BrushStyle::Clear;
    canvas.Font.Name = "Impact";
    canvas.Font.Size = 20;
    canvas.Font.Color = 0x0000FF; // red
    canvas.TextOut(5, 5, "Играть");
    canvas.Release();
    EXPECT_GT(countPixels(pixels, 0xF800), 20);
    EXPECT_GT(countPixels(pixels, 0x001F), 200 * 60 / 2) << "no box behind clear-brush text";
}

TEST(CanvasTest, GameFontsMapToFacesWithCyrillic)
{
    EXPECT_EQ(platform::Canvas::substituteFont("IMPACT"), (std::pair<std::string, bool>{"PT Sans Narrow", true}));
    EXPECT_EQ(platform::Canvas::substituteFont("Some Face").first, "Some Face");
}

// Tiles are 64 x 16: a rectangle marks the tiles it overlaps, no more, and nothing outside.
TEST(TouchedTilesTest, ARectangleMarksTheTilesItOverlaps)
{
    struct Case {
        int left, top, right, bottom;
        std::vector<std::pair<int, int>> tiles; // column, row
    };
    const Case cases[] = {
        {0, 0, 64, 16, {{0, 0}}},
        {63, 15, 65, 17, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {64, 16, 65, 17, {{1, 1}}},
        {-50, -50, 1, 1, {{0, 0}}},
        {190, 40, 400, 400, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
        {-10, 0, 0, 16, {}},
        {200, 0, 300, 16, {}},
        {10, 10, 10, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        platform::TouchedTiles tiles;
        tiles.resize(200, 60); // 4 x 4 tiles, the last ones partly outside
        tiles.clear();
        tiles.touch(c.left, c.top, c.right, c.bottom);
        std::vector<std::pair<int, int>> marked;
        for (int row = 0; row < tiles.rows(); ++row)
            for (int column = 0; column < tiles.columns(); ++column)
                if (tiles.touched(column, row))
                    marked.emplace_back(column, row);
        std::sort(marked.begin(), marked.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
        auto expected = c.tiles;
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
        EXPECT_EQ(marked, expected);
    }
}

// A fill writes and marks only the tiles drawn on since the last fill left them one colour.
TEST(TouchedTilesTest, AFillRedoesOnlyTilesDrawnOnSinceTheLastFill)
{
    const auto marked = [](const platform::PixelBuffer& pixels) {
        std::vector<std::pair<int, int>> tiles;
        for (int row = 0; row < pixels.touched().rows(); ++row)
            for (int column = 0; column < pixels.touched().columns(); ++column)
                if (pixels.touched().touched(column, row))
                    tiles.emplace_back(column, row);
        return tiles;
    };
    platform::PixelBuffer pixels(200, 40);
    const platform::PixelBuffer& read = pixels; // reading through it marks nothing
    pixels.fill(0, 0, 200, 40, 7);
    pixels.touched().clear();
    pixels.fill(0, 0, 200, 40, 7);
    EXPECT_TRUE(marked(pixels).empty()) << "nothing drawn since the last fill";

    // A drawing that marks what it draws: only its tile is filled again.
    pixels.drawingRow(20)[130] = 1;
    pixels.touch(130, 20, 131, 21);
    pixels.touched().clear();
    pixels.fill(0, 0, 200, 40, 7);
    EXPECT_EQ(read.row(20)[130], 7);
    EXPECT_EQ(marked(pixels), (std::vector<std::pair<int, int>>{{2, 1}}));

    // A writer through row() counts as drawing on its whole row.
    pixels.touched().clear();
    pixels.row(33)[5] = 1;
    pixels.touched().clear();
    pixels.fill(0, 0, 200, 40, 7);
    EXPECT_EQ(read.row(33)[5], 7);
    EXPECT_EQ(marked(pixels), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));

    // Another colour fills everything again; a part of a tile is written and marked, only there.
    pixels.touched().clear();
    pixels.fill(10, 3, 20, 5, 9);
    EXPECT_EQ(read.row(3)[10], 9);
    EXPECT_EQ(read.row(4)[19], 9);
    EXPECT_EQ(read.row(5)[10], 7);
    EXPECT_EQ(read.row(3)[20], 7);
    EXPECT_EQ(read.row(2)[9], 7);
    pixels.touched().clear();
    pixels.fill(0, 0, 200, 40, 7);
    EXPECT_EQ(read.row(3)[10], 7) << "a part filled with another colour is no longer known as the fill's";
}

} // namespace
