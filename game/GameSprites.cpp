/*
 * Moves the game's effect sprites each tick from the shared GameWorld state. CreateEffectSprites
 * clears both sprite engines and adds two explosions, three bonus boxes and the shield, each
 * parked at (ScreenWidth, ScreenHeight) as Hide() does. The three boxes share BonusKind,
 * BonusTimer, BonusX and BonusY. Only the box whose kind equals BonusKind acts, and taking it
 * resets the timer and picks the next kind, which hands control to that kind's box.
 */
#include "GameSprites.h"

#include "Planes.h"

namespace {
platform::Platform& system() { return platform::current(); }

// A frame position that wraps back to 0 once it reaches `end`.
double advanceFrame(double position, double step, double end)
{
    // Example with step 1 and end 17: 15 becomes 16, and 16 becomes 17, which wraps to 0.
    position += step;
    return position >= end ? 0 : position;
}

// Inclusive at both ends.
bool within(int32_t value, int32_t low, int32_t size) { return low <= value && value <= int64_t{low} + size; }

template <typename Sprite>
void addSprite(GameWorld& w, TDXSpriteEngine& engine, const char* picture, int32_t scale)
{
    TPictureCollectionItem& image = w.Images.Items.Find(picture);
    auto* sprite = new Sprite(engine.Engine(), w); // the engine owns it
    sprite->Image = &image;
    sprite->Width = image.Width() * scale;
    sprite->Height = image.Height() * scale;
    sprite->FrameCount = image.PatternCount();
    sprite->FrameLoop = true;
    sprite->FrameSpeed = 200;
    sprite->X = ScreenWidth;
    sprite->Y = ScreenHeight;
}
} // namespace

void TBoomSprite::MoveSelf(int32_t)
{
    GameWorld& w = world_;
    PlayerView p = Player(w, player_);
    // Does nothing unless explosions are on and the plane is down, that is DeathTimer is not 0.
    // While the plane is down, the wreck's direction and health are forced to 0 every tick.
    if (!w.Settings.ExplosionAnim || p.DeathTimer == 0)
        return;
    p.Direction = 0;
    p.Health = 0;
    p.DeathTimer += 1;
    if (p.DeathTimer >= w.Settings.DeathTime) {
        ReturnToStart(w, p);
        FramePos = returnFrame_;
        Hide();
    }
    if (p.DeathTimer != 0) {
        const int32_t patternWidth = Image->Width();
        FramePos += frameStep_;
        X = p.X + p.Width() / 2 - patternWidth;
        Y = p.Y + p.Height() / 2 - patternWidth;
    }
}

void TBonusSprite::MoveSelf(int32_t)
{
    GameWorld& w = world_;
    GameState& s = w.State;
    if (!w.Settings.BonusEnabled || s.BonusKind != kind_)
        return;
    if (s.BonusTimer < s.BonusWait) {
        s.BonusTimer += 1;
        Hide();
        return;
    }
    // This runs once per wait. The timer is bumped past BonusWait here, so later ticks skip the
    // placement and the box stays where it is until it is taken.
    if (s.BonusTimer == s.BonusWait) {
        system().randomize();
        s.BonusX = system().random().next(924);
        s.BonusY = system().random().next(668);
        s.BonusTimer += 1;
        if (w.Settings.SoundBonus)
            PlayWave(w, wave_);
    }
    takingTests();
    AfterTaking();
    // 16 patterns and one blank frame past them.
    FramePos = advanceFrame(FramePos, 1, 17);
    // After a take, BonusX is ScreenWidth, so the box leaves the screen in that same tick.
    X = s.BonusX;
    Y = s.BonusY;
}

void TBonusSprite::takingTests()
{
    GameState& s = world_.State;
    // The box is treated as a square of the image's height on both axes. within is inclusive:
    // within(9, 5, 4) holds but within(10, 5, 4) does not.
    const int32_t box = Image->Height();
    for (const int number : {1, 2}) {
        const PlayerView p = Player(world_, number);
        const int32_t width = p.Width(), height = p.Height();
        // This test puts the box's top-left corner inside the plane. Unlike the other three tests,
        // it leaves BonusY alone, so only BonusX moves off screen. Each take moves BonusX, so the
        // later tests in this loop, and player 2's tests, work on the moved box.
        if (within(s.BonusX, p.X, width) && within(s.BonusY, p.Y, height))
            take(p);
        if (within(p.X, s.BonusX, box) && within(s.BonusY, p.Y, height)) {
            take(p);
            s.BonusY = ScreenHeight;
        }
        if (within(p.X, s.BonusX, box) && within(p.Y, s.BonusY, box)) {
            take(p);
            s.BonusY = ScreenHeight;
        }
        if (within(s.BonusX, p.X, width) && within(p.Y, s.BonusY, box)) {
            take(p);
            s.BonusY = ScreenHeight;
        }
    }
}

void TBonusSprite::take(PlayerView p)
{
    GameWorld& w = world_;
    GameState& s = w.State;
    Give(p);
    s.BonusTimer = 0;
    s.BonusX = ScreenWidth;
    if (s.Player1Deaths < w.Settings.SuperBonus && s.Player2Deaths < w.Settings.SuperBonus && w.Settings.SoundBonus)
        PlayWave(w, "Laugh");
    s.BonusKind = system().random().next(3) + 1;
}

void THealthSprite::AfterTaking()
{
    // Health bonuses never lift a plane above three times full health.
    const int64_t cap = int64_t{world_.Settings.MaxHealth} * 3;
    // Runs in every tick the box is out, so a Give earlier in the same tick is capped at once.
    // With MaxHealth 100, a health of 250 becomes 350 and is then capped to 300.
    for (int32_t* health : {&world_.State.Player1Health, &world_.State.Player2Health})
        if (*health > cap)
            *health = static_cast<int32_t>(cap);
}

void THealthSprite::Give(PlayerView p) { p.Health += world_.Settings.MaxHealth; }

void TBronaSprite::Give(PlayerView p)
{
    GameState& s = world_.State;
    s.ShieldOwner = p.Number;
    s.ShieldRequest = -1;
    s.ShieldTimeLeft = s.ShieldDuration;
}

void TRocketSprite::Give(PlayerView p) { p.Rockets += 1; }

void TBPSprite::MoveSelf(int32_t)
{
    GameWorld& w = world_;
    const int32_t owner = w.State.ShieldOwner;
    if (!w.Settings.BonusEnabled)
        return;
    // Owner 0 hides the shield but still advances its frame. Owner 3 freezes both its frame and
    // its position.
    if (owner == 0)
        Hide();
    if (owner == 3)
        return; // both protected: the shield stays where it is
    FramePos = advanceFrame(FramePos, 0.5, 16);
    if (owner == 1 || owner == 2) {
        const PlayerView p = Player(w, owner);
        const int32_t half = Image->Width() / 2;
        X = p.X + p.Width() / 2 - half;
        Y = p.Y + p.Height() / 2 - half;
    }
}

void CreateEffectSprites(GameWorld& w)
{
    w.Sprite.Engine()->Clear();
    w.BSprite.Engine()->Clear();
    addSprite<TBoom1Sprite>(w, w.Sprite, "boom", 2);
    addSprite<TBoom2Sprite>(w, w.Sprite, "boom", 2);
    addSprite<THealthSprite>(w, w.Sprite, "HBonus", 1);
    addSprite<TRocketSprite>(w, w.Sprite, "HBonus", 1);
    addSprite<TBronaSprite>(w, w.Sprite, "HBonus", 1);
    addSprite<TBPSprite>(w, w.BSprite, "BP", 1);
}
