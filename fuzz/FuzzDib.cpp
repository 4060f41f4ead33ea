// Any bytes given to the bitmap readers yield a whole picture within the size limit or an
// EDIBError, and a picture that can be written again reads back the same.
#include "engine/Errors.h"
#include "engine/FormatsDib.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

namespace {

void checkPicture(const DibImage& image)
{
    if (image.Width < 0 || image.Height < 0 || image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height) {
        abort();
    }
    if (image.Width > MaxPictureSide || image.Height > MaxPictureSide
        || static_cast<int64_t>(image.Pixels.size()) > MaxPicturePixels) {
        abort();
    }
    if (image.BitCount == 16) {
        return; // written pictures are never 16-bit
    }
    try {
        if (readDib(writeDib(image)) != image) {
            abort();
        }
    } catch (const std::invalid_argument&) {
        // Only an indexed picture may hold a colour outside its table (an index past its end).
        if (image.BitCount > 8) {
            abort();
        }
    }
}

template <typename Read>
void tryReading(Read read)
{
    try {
        checkPicture(read());
    } catch (const EDIBError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    tryReading([&] { return readDib(bytes); });
    tryReading([&] { return readBmpFile(bytes); });
    tryReading([&] { return readBitmapData(bytes); });
    return 0;
}
