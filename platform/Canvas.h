#pragma once
#include "PixelBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The text-and-line drawing context of a surface. Text and lines are written straight into the
// surface's pixels: each glyph is rendered once per font and size, then kept, so drawing the
// same texts frame after frame costs only the blending and allocates nothing.
class Canvas {
public:
    enum class BrushStyle { Solid, Clear };
    struct BrushProps {
        BrushStyle Style = BrushStyle::Solid;
        uint32_t Color = 0xFFFFFF; // 0x00BBGGRR
    };
    struct FontProps {
        std::string Name = "MS Sans Serif";
        int Size = 8; // points, at 96 dots per inch
        uint32_t Color = 0x000000;
    };

    // The target's pixels must stay where they are for the canvas's life.
    explicit Canvas(PixelBuffer& target) : target_(target) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BrushProps Brush;
    FontProps Font;

    // Text with its top-left corner at (x, y); a solid brush fills the text's box first.
    void TextOut(int x, int y, std::string_view text); // text is UTF-8
    void MoveTo(int x, int y);
    void LineTo(int x, int y); // the pen: black, one pixel; the end point is not drawn
    // Ends drawing before the pixels are copied or presented. Everything is already in the
    // pixels, so nothing is left to do; callers keep the old contract.
    void Release() {}

    // The family and weight that stand in for a font name of the game's settings.
    static std::pair<std::string, bool> substituteFont(const std::string& name);

private:
    PixelBuffer& target_;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace platform
