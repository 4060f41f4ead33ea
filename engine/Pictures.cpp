/*
 * Holds named pictures for drawing on the display. Each item keeps its picture in stored form,
 * together with pattern sizes and gaps. Once a display is initialized, Restore decodes the picture
 * and cuts it into patterns: rectangles on surfaces the item owns, which the Draw methods copy
 * from. The collection loads and saves its items as records. TDXImageList binds the collection to
 * a display, whose Initialized, Finalized and Restored notices drive Initialize, Finalize and
 * Restore.
 */
#include "Pictures.h"

#include "platform/FileSystem.h"
#include "platform/Windows1251.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Item

TPictureCollectionItem::TPictureCollectionItem(TPictureCollection& collection) : THashCollectionItem(collection) {}

TPictureCollectionItem::~TPictureCollectionItem() = default;

TPictureCollection& TPictureCollectionItem::Collection() const
{
    return static_cast<TPictureCollection&>(collection());
}

void TPictureCollectionItem::SetTransparentColor(TColor color)
{
    if (color == transparentColor_)
        return;
    transparentColor_ = color;
    // Each surface that already exists is given the new key, matched to that surface's own pixel
    // format.
    for (auto& surface : surfaces_)
        surface->SetColorKey(surface->ColorMatch(color));
}

// A pattern size of zero or less means the pattern is the whole picture.
int32_t TPictureCollectionItem::Width() const { return PatternWidth > 0 ? PatternWidth : Picture.Width; }

int32_t TPictureCollectionItem::Height() const { return PatternHeight > 0 ? PatternHeight : Picture.Height; }

int32_t TPictureCollectionItem::PatternCount() const
{
    // Once surfaces exist, the count is the number of patterns Restore actually cut.
    if (!surfaces_.empty())
        return static_cast<int32_t>(patterns_.size());
    // Counted from the picture and the raw pattern fields, as before any surface exists.
    const auto count = [](int32_t pictureSize, int32_t pattern, int32_t skip) {
        const int32_t step = pattern + skip;
        if (step <= 0)
            return pictureSize > 0 ? 1 : 0; // no pattern size: the whole picture is one pattern
        int32_t n = pictureSize / step;
        // The last pattern needs no gap after it. With a width of 100, a pattern of 30 and a skip
        // of 5, the step is 35 and n is 2; the remainder is 30, which equals the pattern width, so
        // the count becomes 3.
        if (pictureSize - n * step == pattern)
            ++n;
        return n;
    };
    return count(Picture.Width, PatternWidth, SkipWidth) * count(Picture.Height, PatternHeight, SkipHeight);
}

const TPictureCollectionItem::Pattern* TPictureCollectionItem::patternAt(int32_t index) const
{
    // Before initialization, or with an index out of range, there is no pattern, so every Draw
    // method silently draws nothing.
    if (!initialized_ || index < 0 || index >= static_cast<int32_t>(patterns_.size()))
        return nullptr;
    return &patterns_[index];
}

void TPictureCollectionItem::Draw(TDirectDrawSurface* Dest, int32_t X, int32_t Y, int32_t PatternIndex)
{
    if (const Pattern* pattern = patternAt(PatternIndex); pattern && Dest)
        Dest->Draw(X, Y, pattern->Rect, pattern->Surface, Transparent);
}

void TPictureCollectionItem::StretchDraw(TDirectDrawSurface* Dest, const TRect& DestRect, int32_t PatternIndex)
{
    if (const Pattern* pattern = patternAt(PatternIndex); pattern && Dest)
        Dest->StretchDraw(DestRect, pattern->Rect, pattern->Surface, Transparent);
}

void TPictureCollectionItem::DrawWave(TDirectDrawSurface* Dest, int32_t X, int32_t Y, int32_t Width,
                                      int32_t Height, int32_t PatternIndex, int32_t Amplitude, int32_t WaveLength,
                                      int32_t Phase)
{
    if (const Pattern* pattern = patternAt(PatternIndex); pattern && Dest)
        Dest->WaveDraw(X, Y, Width, Height, pattern->Rect, pattern->Surface, Transparent, Amplitude, WaveLength, Phase);
}

void TPictureCollectionItem::Assign(const TPictureCollectionItem& source)
{
    // Surfaces are dropped before the properties change and rebuilt afterwards. The name is not
    // copied here, because applyProperties leaves it alone.
    const bool wasInitialized = initialized_;
    if (wasInitialized)
        dropSurfaces();
    applyProperties(source.ToRecord());
    if (wasInitialized)
        Restore();
}

void TPictureCollectionItem::dropSurfaces()
{
    // Patterns hold raw pointers into surfaces_, so the two lists are cleared together.
    patterns_.clear();
    surfaces_.clear();
}

void TPictureCollectionItem::Finalize()
{
    dropSurfaces();
    initialized_ = false;
}

TDirectDrawSurface* TPictureCollectionItem::makeSurface(const DibImage& image, const TRect& rect)
{
    // The item owns the new surface, and the returned pointer lives until dropSurfaces.
    auto surface = std::make_unique<TDirectDrawSurface>(platform::current().display());
    if (!surface->Create(rect.Width(), rect.Height()))
        throw EDXDrawError(formatMessage("%s cannot be made", {"Surface"}));
    for (int32_t y = 0; y < rect.Height(); ++y) {
        uint16_t* row = surface->Pixels().row(y);
        const int32_t sourceY = rect.Top + y;
        for (int32_t x = 0; x < rect.Width(); ++x) {
            const int32_t sourceX = rect.Left + x;
            // Only the right and bottom edges are checked, because Restore passes rectangles with
            // non-negative Left and Top. Pixels past the picture's edge become 0.
            const bool inside = sourceX < image.Width && sourceY < image.Height;
            row[x] = inside ? surface->ColorMatch(image.Pixel(sourceX, sourceY)) : 0;
        }
    }
    surface->SetColorKey(surface->ColorMatch(transparentColor_));
    surfaces_.push_back(std::move(surface));
    return surfaces_.back().get();
}

void TPictureCollectionItem::Restore()
{
    if (Picture.Empty())
        return;
    // Without an initialized display this does nothing and the item stays uninitialized. The first
    // Restore after the display is ready marks the item initialized.
    if (!initialized_) {
        TDXDraw* display = Collection().DXDraw();
        if (!display || !display->Initialized())
            return;
        initialized_ = true;
    }
    const int32_t W = Width(), H = Height(), PW = Picture.Width, PH = Picture.Height;
    const int32_t SW = SkipWidth, SH = SkipHeight, a = W + SW, c = H + SH;
    // A zero or negative step, for example from a negative skip, gives nothing to cut.
    if (a <= 0 || c <= 0)
        return; // a pattern step that cannot cut anything
    dropSurfaces();
    // Decoded for as long as the surfaces take to make: the list keeps the picture only as stored.
    const DibImage image = Picture.Decode();

    // This matches PatternCount: a width of 100, a pattern of 30 and a skip of 5 give (100 + 5) /
    // 35 = 3 columns.
    const int32_t rows = (PH + SH) / c, columns = (PW + SW) / a;
    // When the pattern is the whole picture, there is one surface holding one pattern.
    if (W == PW && H == PH) {
        patterns_.push_back({{0, 0, PW, PH}, makeSurface(image, {0, 0, PW, PH})});
        return;
    }
    // In system memory, one surface holds the whole picture and every pattern is a rectangle on
    // that surface.
    if (SystemMemory) {
        TDirectDrawSurface* whole = makeSurface(image, {0, 0, PW, PH});
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t k = 0; k < columns; ++k)
                patterns_.push_back({Bounds(a * k, c * r, W, H), whole});
        return;
    }
    // Tiles of about 512 pixels a side at most, each holding whole pattern steps.
    const int32_t f = std::min(a * ((a + 511) / a), a * columns);
    const int32_t g = std::min(c * ((c + 511) / c), c * rows);
    // Zero rows or columns, which happens when the picture is smaller than one pattern, leave no
    // patterns and no surfaces.
    if (f == 0 || g == 0)
        return;
    const int32_t tilesAcross = (PW + f - 1) / f, tilesDown = (PH + g - 1) / g;
    std::vector<TDirectDrawSurface*> tiles;
    for (int32_t l = 0; l < tilesDown; ++l) {
        for (int32_t m = 0; m < tilesAcross; ++m) {
            // The last tile across or down is cut to the part of the picture that remains.
            int32_t w = std::min(f, std::max(PW - f * m, 0)), h = std::min(g, std::max(PH - g * l, 0));
            tiles.push_back(makeSurface(image, Bounds(f * m, g * l, w == 0 ? f : w, h == 0 ? g : h)));
        }
    }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < columns; ++k)
            patterns_.push_back({Bounds((a * k) % f, (c * r) % g, W, H), tiles[(a * k) / f + tilesAcross * ((c * r) / g)]});
}

PictureItemRecord TPictureCollectionItem::ToRecord() const
{
    PictureItemRecord record;
    // Record names are held in Windows-1251; FromRecord converts them back to UTF-8.
    record.Name = platform::utf8ToCp1251(Name());
    record.PatternHeight = PatternHeight;
    record.PatternWidth = PatternWidth;
    record.SkipHeight = SkipHeight;
    record.SkipWidth = SkipWidth;
    record.SystemMemory = SystemMemory;
    record.Transparent = Transparent;
    record.TransparentColor = transparentColor_;
    record.Picture = Picture;
    return record;
}

void TPictureCollectionItem::FromRecord(PictureItemRecord record)
{
    SetName(platform::cp1251ToUtf8(record.Name));
    applyProperties(std::move(record));
}

void TPictureCollectionItem::applyProperties(PictureItemRecord record)
{
    PatternHeight = record.PatternHeight;
    PatternWidth = record.PatternWidth;
    SkipHeight = record.SkipHeight;
    SkipWidth = record.SkipWidth;
    SystemMemory = record.SystemMemory;
    Transparent = record.Transparent;
    // This also re-keys any surfaces that already exist. The picture's surfaces are not rebuilt
    // here; that waits for the caller's Restore.
    SetTransparentColor(record.TransparentColor);
    Picture = std::move(record.Picture);
}

// ---------------------------------------------------------------------------------------------
// Collection

TPictureCollection::~TPictureCollection() { Clear(); }

TPictureCollectionItem& TPictureCollection::Find(const std::string& name)
{
    if (TPictureCollectionItem* item = THashCollection::Find(name))
        return *item;
    // A missing name throws instead of returning null, which is unlike the base class's Find.
    throw EPictureCollectionError(formatMessage("Image '%s' not found", {name}));
}

void TPictureCollection::Initialize(TDXDraw& display)
{
    // Surfaces are dropped and the display is remembered before its readiness is checked. A
    // display that is not ready therefore leaves the items without surfaces and still
    // uninitialized, and then throws.
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).dropSurfaces();
    dxDraw_ = &display;
    if (!display.Initialized())
        throw EPictureCollectionError(formatMessage("%s cannot be initialized", {"TPictureCollection"}));
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).initialized_ = true;
}

void TPictureCollection::Finalize()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).Finalize();
    // Forgetting the display makes reinitialize do nothing until Initialize runs again.
    dxDraw_ = nullptr;
}

void TPictureCollection::Restore()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).Restore();
}

void TPictureCollection::LoadFromFile(const std::string& fileName)
{
    std::string why;
    // The read is capped at MaxCollectionFileBytes, and the reason for any failure goes into the
    // error message.
    const auto data = platform::readWholeFile(fileName, &why, MaxCollectionFileBytes);
    if (!data)
        throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {fileName, why}));
    LoadFromStream(*data);
}

void TPictureCollection::LoadFromStream(std::span<const uint8_t> data)
{
    // Read the whole file first: a broken file leaves the list as it was. The pictures are moved
    // into the items, not copied, so they are never held twice.
    std::vector<PictureItemRecord> records = readPictureCollection(data);
    Clear();
    for (PictureItemRecord& record : records)
        Add().FromRecord(std::move(record));
    // Surfaces are rebuilt only when a remembered display is ready; otherwise they are built at
    // its next Initialized notice.
    reinitialize();
}

void TPictureCollection::reinitialize()
{
    if (dxDraw_ && dxDraw_->Initialized()) {
        Initialize(*dxDraw_);
        Restore();
    }
}

std::vector<uint8_t> TPictureCollection::SaveToStream() const
{
    std::vector<PictureItemRecord> records;
    records.reserve(Count());
    for (int32_t i = 0; i < Count(); ++i)
        records.push_back(Items(i).ToRecord());
    return writePictureCollection(records);
}

void TPictureCollection::SaveToFile(const std::string& fileName) const
{
    if (!platform::writeFileAtomically(platform::resolvePath(fileName), SaveToStream()))
        throw EInOutError(formatMessage("Cannot create file \"%s\"", {fileName}));
}

void TPictureCollection::Assign(const TPictureCollection& source)
{
    // Without this guard, Clear would destroy the very items about to be copied.
    if (&source == this)
        return;
    Clear();
    for (int32_t i = 0; i < source.Count(); ++i) {
        TPictureCollectionItem& item = Add();
        // The name is set first, because an item's Assign copies everything except the name.
        item.SetName(source.Items(i).Name());
        item.Assign(source.Items(i));
    }
    reinitialize();
}

// ---------------------------------------------------------------------------------------------
// Image list component

TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

void TDXImageList::SetDXDraw(TDXDraw* display)
{
    // Binding leaves the previous display first. The destructor binds to nullptr, so the display
    // never calls into a list that has been destroyed.
    BindToDevice(this, dxDraw_, display, [this](DisplayNotification code, TDXDraw& sender) { displayNotified(code, sender); });
}

void TDXImageList::displayNotified(DisplayNotification code, TDXDraw& display)
{
    switch (code) {
    case DisplayNotification::Initialized:
        Items.Initialize(display);
        break;
    case DisplayNotification::Finalized:
        Items.Finalize();
        break;
    case DisplayNotification::Restored:
        Items.Restore();
        break;
    // Destroying is handled by BindToDevice, and any other notice is ignored.
    default:
        break;
    }
}
