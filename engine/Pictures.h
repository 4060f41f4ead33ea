#pragma once
// Picture lists: named pictures cut into equally sized patterns (animation frames or tiles),
// drawn onto display surfaces with or without a transparent colour. The pictures live in
// ordinary memory all the time, as stored; the surfaces the patterns are drawn from exist only
// while the display is initialised and are rebuilt from them whenever it restores its surfaces.
#include "Display.h"
#include "Formats.h"
#include "NameIndex.h"
#include "Surface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TPictureCollection;

class TPictureCollectionItem : public THashCollectionItem {
public:
    explicit TPictureCollectionItem(TPictureCollection& collection);
    ~TPictureCollectionItem();

    TPictureCollection& Collection() const;

    PictureData Picture;
    int32_t PatternHeight = 0;
    int32_t PatternWidth = 0;
    int32_t SkipHeight = 0;
    int32_t SkipWidth = 0;
    bool SystemMemory = false;
    bool Transparent = true;

    TColor TransparentColor() const { return transparentColor_; }
    // Also sets the colour key of every surface the item has.
    void SetTransparentColor(TColor color);

    bool Initialized() const { return initialized_; }
    // Pattern size: the pattern fields when set, else the picture's size.
    int32_t Width() const;
    int32_t Height() const;
    int32_t PatternCount() const;

    void Draw(TDirectDrawSurface* Dest, int32_t X, int32_t Y, int32_t PatternIndex);
    void StretchDraw(TDirectDrawSurface* Dest, const TRect& DestRect, int32_t PatternIndex);
    void DrawWave(TDirectDrawSurface* Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                  int32_t PatternIndex, int32_t Amplitude, int32_t WaveLength, int32_t Phase);

    // Copies everything but the name.
    void Assign(const TPictureCollectionItem& source);

    // Rebuilds the pattern surfaces from the picture; drops them.
    void Restore();
    void Finalize();

    // For the collection file.
    PictureItemRecord ToRecord() const;
    void FromRecord(PictureItemRecord record);

    struct Pattern {
        TRect Rect;
        TDirectDrawSurface* Surface = nullptr;
    };
    const std::vector<Pattern>& Patterns() const { return patterns_; }
    size_t SurfaceCount() const { return surfaces_.size(); }

private:
    friend class TPictureCollection;
    // A surface holding `rect` of the decoded picture.
    TDirectDrawSurface* makeSurface(const DibImage& image, const TRect& rect);
    void dropSurfaces();
    // Everything of a stored item but its name.
    void applyProperties(PictureItemRecord record);
    const Pattern* patternAt(int32_t index) const;

    bool initialized_ = false;
    TColor transparentColor_ = clBlack;
    std::vector<Pattern> patterns_;
    std::vector<std::unique_ptr<TDirectDrawSurface>> surfaces_;
};

class TPictureCollection : public THashCollection<TPictureCollectionItem, TPictureCollection> {
public:
    TPictureCollection() = default;
    ~TPictureCollection();

    // The item named `name`, ignoring case; EPictureCollectionError "Image '%s' not found".
    TPictureCollectionItem& Find(const std::string& name);

    // The display the collection is initialised for; nullptr while not initialised.
    TDXDraw* DXDraw() const { return dxDraw_; }
    void Initialize(TDXDraw& display);
    void Finalize();
    void Restore();

    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(std::span<const uint8_t> data);
    void SaveToFile(const std::string& fileName) const;
    std::vector<uint8_t> SaveToStream() const;

    // Becomes a copy of `source`: one new item per source item, in order, names included.
    void Assign(const TPictureCollection& source);

private:
    // New contents become drawable at once when the display is up.
    void reinitialize();

    TDXDraw* dxDraw_ = nullptr;
};

// The picture list component: a collection bound to a display.
class TDXImageList {
public:
    TDXImageList() = default;
    ~TDXImageList();
    TDXImageList(const TDXImageList&) = delete;
    TDXImageList& operator=(const TDXImageList&) = delete;

    TDXDraw* DXDraw() const { return dxDraw_; }
    void SetDXDraw(TDXDraw* display);

    TPictureCollection Items;

private:
    void displayNotified(DisplayNotification code, TDXDraw& display);
    TDXDraw* dxDraw_ = nullptr;
};
