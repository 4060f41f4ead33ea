#include "platform/Canvas.h"

#include <gtest/gtest.h>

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

} // namespace
