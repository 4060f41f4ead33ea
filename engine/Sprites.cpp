#include "Sprites.h"

#include "Errors.h"
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {
// Rounds toward zero; values beyond the 32-bit range stop at its ends instead of wrapping.
int32_t trunc32(double value)
{
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

// Strict on every side: boxes that only touch do not overlap.
bool overlaps(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TSprite* itemAt(const std::vector<TSprite*>* list, int32_t index)
{
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        throw ESpriteError(formatMessage("Index of the list exceeds the range. (%d)", {std::to_string(index)}));
    return (*list)[static_cast<size_t>(index)];
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TSprite

TSprite::TSprite(TSprite* Parent, int32_t Z) : parent_(Parent), z_(Z)
{
    if (!parent_)
        return;
    auto* parentEngine = dynamic_cast<TSpriteEngine*>(parent_);
    engine_ = parentEngine ? parentEngine : parent_->engine_;
    parent_->addChild(this);
    if (engine_)
        ++engine_->spriteCount_;
}

TSprite::~TSprite()
{
    Clear();
    if (!parent_)
        return;
    if (engine_)
        --engine_->spriteCount_;
    parent_->removeChild(this);
}

void TSprite::addChild(TSprite* child)
{
    if (!lists_)
        lists_ = std::make_unique<ChildLists>();
    lists_->Children.push_back(child);

    // Before the first sibling at the same depth or deeper.
    std::vector<TSprite*>& order = lists_->DrawOrder;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(order.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (order[mid]->z_ >= child->z_)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    order.insert(order.begin() + lo, child);
}

void TSprite::removeChild(TSprite* child)
{
    std::erase(lists_->Children, child);
    std::erase(lists_->DrawOrder, child);
    if (lists_->Children.empty())
        lists_.reset();
}

int32_t TSprite::Count() const
{
    return lists_ ? static_cast<int32_t>(lists_->Children.size()) : 0;
}

TSprite* TSprite::Items(int32_t Index) const
{
    return itemAt(lists_ ? &lists_->Children : nullptr, Index);
}

void TSprite::Clear()
{
    while (Count() > 0)
        delete Items(Count() - 1);
}

void TSprite::Move(int32_t MoveCount)
{
    if (!Movable)
        return;
    MoveSelf(MoveCount);
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        Items(i)->Move(MoveCount);
}

void TSprite::Draw()
{
    if (!Visible)
        return;
    if (engine_ && overlaps(GetBounds(), engine_->SurfaceRect())) {
        DrawSelf();
        ++engine_->drawnCount_;
    }
    // Looked up afresh each step, as Items does for Move: a list that a sprite drawn before has
    // shortened or dropped gives the index error instead of a read of freed memory.
    const int32_t count = lists_ ? static_cast<int32_t>(lists_->DrawOrder.size()) : 0;
    for (int32_t i = 0; i < count; ++i)
        itemAt(lists_ ? &lists_->DrawOrder : nullptr, i)->Draw();
}

TRect TSprite::GetBounds() const
{
    return Bounds(trunc32(AbsoluteX()), trunc32(AbsoluteY()), Width, Height);
}

bool TSprite::HitTest(const TSprite&) const
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// TImageSprite

void TImageSprite::DrawSelf()
{
    TDirectDrawSurface* surface = Engine()->Surface();
    if (!Image || !surface)
        return;
    Image->StretchDraw(surface, TSprite::GetBounds(), trunc32(FramePos) + FrameStart);
}

void TImageSprite::MoveSelf(int32_t MoveCount)
{
    FramePos += MoveCount * FrameSpeed;
    if (FrameLoop) {
        if (FrameCount > 0) {
            double position = std::fmod(FramePos, FrameCount);
            if (position < 0)
                position += FrameCount;
            // A tiny negative remainder plus the count can round up to the count itself.
            FramePos = position < FrameCount ? position : std::nextafter(static_cast<double>(FrameCount), 0.0);
        } else {
            FramePos = 0;
        }
        return;
    }
    // Without looping the animation stops on its last frame.
    if (FramePos >= FrameCount) {
        FramePos = FrameCount - 1;
        FrameSpeed = 0;
    }
    if (FramePos < 0) {
        FramePos = 0;
        FrameSpeed = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// TSpriteEngine

TSpriteEngine::~TSpriteEngine()
{
    // The sprites count themselves out of this engine as they go, so they go while it is whole.
    Clear();
}

void TSpriteEngine::SetSurface(TDirectDrawSurface* Surface)
{
    surface_ = Surface;
    if (!surface_)
        return;
    surfaceRect_ = surface_->ClientRect();
    Width = surfaceRect_.Width();
    Height = surfaceRect_.Height();
}

void TSpriteEngine::Draw()
{
    drawnCount_ = 0;
    TSprite::Draw();
}

// ---------------------------------------------------------------------------------------------
// TDXSpriteEngine

TDXSpriteEngine::~TDXSpriteEngine()
{
    SetDXDraw(nullptr);
}

void TDXSpriteEngine::SetDXDraw(TDXDraw* display)
{
    BindToDevice(this, dxDraw_, display, [this](DisplayNotification code, TDXDraw& sender) { displayNotified(code, sender); });
}

void TDXSpriteEngine::displayNotified(DisplayNotification code, TDXDraw& display)
{
    switch (code) {
    case DisplayNotification::Initialized:
        engine_.SetSurface(display.Surface());
        break;
    case DisplayNotification::Finalized:
        engine_.SetSurface(nullptr);
        break;
    default:
        break;
    }
}

void TDXSpriteEngine::Draw()
{
    if (dxDraw_ && dxDraw_->Initialized())
        engine_.Draw();
}
