#pragma once
// The sprite tree: the game's moving pictures, advanced once per frame and drawn onto the
// display's back buffer in depth order. A sprite owns its children; an engine is the root of a
// tree and knows the surface the tree draws on.
#include "Display.h"
#include "Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPictureCollectionItem;
class TSpriteEngine;

class TSprite {
public:
    // Joins `Parent`'s children at the end; a sprite with a parent must be made with `new`, as the
    // parent deletes it. `Z` places it among its siblings once, here: siblings of lower depth are
    // drawn first, and of equal depth the newest is drawn first (underneath the older ones).
    explicit TSprite(TSprite* Parent, int32_t Z = 0);
    // Frees the children (newest first), then leaves the parent.
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    // The root of the tree; nullptr for an engine itself and for a tree without an engine.
    TSpriteEngine* Engine() const { return engine_; }
    TSprite* Parent() const { return parent_; }
    int32_t Z() const { return z_; }

    bool Movable = true; // false: Move skips this sprite and its subtree
    bool Visible = true; // false: Draw skips this sprite and its subtree
    double X = 0;        // top-left corner, relative to the parent
    double Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    double AbsoluteX() const { return parent_ ? parent_->AbsoluteX() + X : X; }
    double AbsoluteY() const { return parent_ ? parent_->AbsoluteY() + Y : Y; }

    // Children in creation order. Items throws ESpriteError for an index outside 0..Count-1.
    int32_t Count() const;
    TSprite* Items(int32_t Index) const;
    // Frees every child, newest first.
    void Clear();

    // Calls MoveSelf, then moves the children in creation order.
    void Move(int32_t MoveCount);
    // Draws this sprite when its box overlaps the engine's surface, then the children by depth.
    virtual void Draw();

    virtual TRect GetBounds() const;
    virtual bool HitTest(const TSprite& Other) const;

protected:
    virtual void HitHook() {}
    virtual void DrawSelf() {}
    virtual void MoveSelf(int32_t) {}

private:
    // Created with the first child and dropped with the last, so leaves carry no lists.
    struct ChildLists {
        std::vector<TSprite*> Children;  // creation order, for Move and Items
        std::vector<TSprite*> DrawOrder; // ascending depth, for Draw
    };

    void addChild(TSprite* child);
    void removeChild(TSprite* child);

    TSpriteEngine* engine_ = nullptr;
    TSprite* parent_;
    int32_t z_;
    std::unique_ptr<ChildLists> lists_;
};

// A sprite that shows one pattern of a picture, stretched over its box, and can step through
// the patterns as an animation.
class TImageSprite : public TSprite {
public:
    using TSprite::TSprite;

    int32_t FrameCount = 0;
    bool FrameLoop = false; // wrap around instead of stopping on the last frame
    double FramePos = 0;    // the pattern shown is Trunc(FramePos) + FrameStart
    double FrameSpeed = 0;  // frames per moved tick
    int32_t FrameStart = 0;
    TPictureCollectionItem* Image = nullptr; // not owned

protected:
    void DrawSelf() override;
    void MoveSelf(int32_t MoveCount) override;
};

class TSpriteEngine : public TSprite {
public:
    explicit TSpriteEngine(TSprite* Parent = nullptr) : TSprite(Parent) {}
    ~TSpriteEngine() override;

    // Sprites in the whole tree below the engine.
    int32_t SpriteCount() const { return spriteCount_; }
    // Sprites whose DrawSelf ran in the last Draw.
    int32_t DrawnCount() const { return drawnCount_; }

    // Where the sprites draw; nullptr while the display is not initialised.
    TDirectDrawSurface* Surface() const { return surface_; }
    const TRect& SurfaceRect() const { return surfaceRect_; }
    // A surface also sets SurfaceRect and the engine's size; nullptr keeps them as they were.
    void SetSurface(TDirectDrawSurface* Surface);

    void Draw() override;

private:
    friend class TSprite;
    int32_t spriteCount_ = 0;
    int32_t drawnCount_ = 0;
    TDirectDrawSurface* surface_ = nullptr;
    TRect surfaceRect_;
};

// The sprite engine component: one engine, drawing on the back buffer of its display.
class TDXSpriteEngine {
public:
    TDXSpriteEngine() = default;
    ~TDXSpriteEngine();
    TDXSpriteEngine(const TDXSpriteEngine&) = delete;
    TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

    TSpriteEngine* Engine() { return &engine_; }

    TDXDraw* DXDraw() const { return dxDraw_; }
    void SetDXDraw(TDXDraw* display);

    void Move(int32_t MoveCount) { engine_.Move(MoveCount); }
    // Draws only while the display is initialised.
    void Draw();

private:
    void displayNotified(DisplayNotification code, TDXDraw& display);

    TSpriteEngine engine_;
    TDXDraw* dxDraw_ = nullptr;
};
