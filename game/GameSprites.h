#pragma once
// The game's own sprites: the two explosions that mark downed planes and bring them back, the
// bonus box in its three kinds, and the shield around a protected plane. Each replaces only
// the per-tick move step of an image sprite; drawing is the image sprite's own.
#include "GameWorld.h"
#include "Players.h"

#include "engine/Sprites.h"

// A sprite that works on the game's state.
class TGameSprite : public TImageSprite {
public:
    TGameSprite(TSprite* Parent, GameWorld& world) : TImageSprite(Parent), world_(world) {}

protected:
    // Moves the sprite out of sight, just past the bottom-right corner of the screen.
    void Hide()
    {
        X = ScreenWidth;
        Y = ScreenHeight;
    }
    GameWorld& world_;
};

// A player's explosion: counts the downed time, keeps the wreck's health at 0 and brings the
// plane back to its start.
class TBoomSprite : public TGameSprite {
protected:
    TBoomSprite(TSprite* Parent, GameWorld& world, int player, double returnFrame, double frameStep)
        : TGameSprite(Parent, world), player_(player), returnFrame_(returnFrame), frameStep_(frameStep)
    {
    }
    void MoveSelf(int32_t MoveCount) override;

private:
    int player_;
    double returnFrame_; // the frame a return starts again from
    double frameStep_;   // frames a tick
};

class TBoom1Sprite : public TBoomSprite {
public:
    TBoom1Sprite(TSprite* Parent, GameWorld& world) : TBoomSprite(Parent, world, 1, 1, 0.5) {}
};

// Player 2's explosion runs twice as fast and starts again from frame 0.
class TBoom2Sprite : public TBoomSprite {
public:
    TBoom2Sprite(TSprite* Parent, GameWorld& world) : TBoomSprite(Parent, world, 2, 0, 1) {}
};

// The bonus box of one kind: waits, comes out at a random place and is taken by the first plane
// that touches it.
class TBonusSprite : public TGameSprite {
protected:
    TBonusSprite(TSprite* Parent, GameWorld& world, int32_t kind, const char* wave)
        : TGameSprite(Parent, world), kind_(kind), wave_(wave)
    {
    }
    void MoveSelf(int32_t MoveCount) override;
    // What taking the box gives the player.
    virtual void Give(PlayerView p) = 0;
    // After the taking tests, in every tick the box is out.
    virtual void AfterTaking() {}

private:
    // The eight taking tests, player 1 before player 2, each on what the ones before it left.
    void takingTests();
    void take(PlayerView p);

    int32_t kind_;
    const char* wave_;
};

class THealthSprite : public TBonusSprite {
public:
    THealthSprite(TSprite* Parent, GameWorld& world) : TBonusSprite(Parent, world, 1, "Health") {}

protected:
    void Give(PlayerView p) override;
    void AfterTaking() override;
};

class TBronaSprite : public TBonusSprite {
public:
    TBronaSprite(TSprite* Parent, GameWorld& world) : TBonusSprite(Parent, world, 2, "Brona") {}

protected:
    void Give(PlayerView p) override;
};

class TRocketSprite : public TBonusSprite {
public:
    TRocketSprite(TSprite* Parent, GameWorld& world) : TBonusSprite(Parent, world, 3, "Rocket") {}

protected:
    void Give(PlayerView p) override;
};

// The shield: follows the protected plane.
class TBPSprite : public TGameSprite {
public:
    using TGameSprite::TGameSprite;

protected:
    void MoveSelf(int32_t MoveCount) override;
};

// Creates the two explosions and three bonus boxes on `Sprite` and the shield on `BSprite`, all
// out of sight. Sprites made before (the display initialised again) are replaced.
void CreateEffectSprites(GameWorld& w);
