#pragma once
#include "PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QImage;

namespace platform {

// The text-and-line drawing context of a surface. Text painting starts with the first TextOut
// and must be ended with Release() before the surface's pixels are copied or presented.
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
    explicit Canvas(PixelBuffer& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BrushProps Brush;
    FontProps Font;

    void TextOut(int x, int y, std::string_view text); // text is UTF-8
    void MoveTo(int x, int y);
    void LineTo(int x, int y); // the pen: black, one pixel; the end point is not drawn
    void Release();

    // The family and weight that stand in for a font name of the game's settings.
    static std::pair<std::string, bool> substituteFont(const std::string& name);

private:
    QPainter& painter();

    PixelBuffer& target_;
    std::unique_ptr<QImage> image_;
    std::unique_ptr<QPainter> painter_;
    int penX_ = 0;
    int penY_ = 0;
    std::string appliedFontName_;
    int appliedFontSize_ = -1;
};

} // namespace platform
