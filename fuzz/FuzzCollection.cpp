// Any bytes given to the picture-collection reader yield items within the collection's budget or
// one of its errors, and items read are written and read back unchanged.
#include "engine/Errors.h"
#include "engine/FormatsCollection.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<PictureItemRecord> items;
    try {
        items = readPictureCollection(std::span<const uint8_t>(data, size));
    } catch (const EReadError&) {
        return 0;
    } catch (const EDIBError&) {
        return 0;
    }
    int64_t pixels = 0;
    for (const PictureItemRecord& item : items) {
        pixels += int64_t{item.Picture.Width} * item.Picture.Height;
    }
    if (items.size() > MaxCollectionItems || pixels > MaxCollectionPixels) {
        abort();
    }
    const std::vector<uint8_t> written = writePictureCollection(items);
    const std::vector<PictureItemRecord> again = readPictureCollection(written);
    if (again != items || writePictureCollection(again) != written) {
        abort();
    }
    return 0;
}
