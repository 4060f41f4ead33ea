#pragma once
// Scales a 5-6-5 frame straight into a 32-bit picture in one pass: converted and scaled where it
// lands, with no whole picture in between. Nearest-neighbour where every frame pixel becomes a
// whole block of picture pixels, fixed-point bilinear elsewhere. Tables are made once per frame
// size and target size.
#include "platform/PixelBuffer.h"

#include <cstdint>
#include <vector>

namespace platform {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class FrameScaler {
public:
    // Writes the part of the scaled frame that lies inside `clip` into `bits` (32-bit 0xFFRRGGBB
    // pixels, `bytesPerLine` apart). The frame fills `target`; both rectangles are in the
    // picture's pixels, and `clip` must lie inside `target`.
    void scale(const PixelBuffer& frame, uint8_t* bits, int64_t bytesPerLine, PixelRect target, PixelRect clip);

private:
    // Where each target column (and row) takes its pixels from: the first source pixel and the
    // weight of the next one, in 256ths.
    struct Sample {
        int32_t index;
        uint32_t weight;
    };
    void prepare(int frameWidth, int frameHeight, int targetWidth, int targetHeight);
    // A source row scaled across to the target columns, from the two rows kept or made now.
    const uint32_t* scaledRow(const PixelBuffer& frame, int sourceRow, int firstColumn, int count);
    void scaleRowAcross(const PixelBuffer& frame, int sourceRow, int firstColumn, int count, uint32_t* out);

    int frameWidth_ = 0, frameHeight_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    bool wholeBlocks_ = false;
    std::vector<Sample> rows_;
    std::vector<int32_t> columnIndices_; // the columns' samples
    std::vector<uint16_t> columnWeights_;
    int firstEdgeColumn_ = 0;            // the first column on the frame's last pixel
    std::vector<uint32_t> pairs_;        // each target column's two source pixels, the left one low
    std::vector<uint32_t> rowCaches_[2]; // two source rows scaled across
    int cachedRows_[2] = {-1, -1};       // which source rows they are
};

} // namespace platform
