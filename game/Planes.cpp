/*
 * Runs the planes' part of each match tick through PlayerView, so every rule is written once and
 * applied to player 1 and then player 2. Held keys become a heading, health sets the speed, and
 * the heading's step moves the plane. The edge, wreck and collision tests can call PlaneDeath,
 * which starts the death timer that HandleDownedPlanes counts up until ReturnToStart clears it.
 * The death timer is the state they share: 0 means the plane is up, and while it runs the heading
 * is kept at 0, so the plane neither moves nor is drawn.
 */
#include "Planes.h"

namespace {
// The gap allowance passed to Reaches for a taunt: planes up to 40 pixels apart are close enough.
constexpr int32_t TauntGap = 40;

platform::Platform& system() { return platform::current(); }

// The heading the held keys ask for, or nothing for no key, opposite keys or three or more.
int32_t steeredDirection(const PlayerView& p)
{
    const bool left = p.LeftHeld, up = p.UpHeld, right = p.RightHeld, down = p.DownHeld;
    // Booleans add as 0 or 1, so the sum counts held keys. Up and right held gives heading 2; up,
    // right and left gives 0, and the plane keeps its old heading.
    if (left + up + right + down > 2 || (left && right) || (up && down))
        return 0;
    // Up with right gives 2, with left 8, and alone 1; down gives 4, 6 or 5 the same way.
    if (up)
        return right ? 2 : left ? 8 : 1;
    if (down)
        return right ? 4 : left ? 6 : 5;
    return right ? 3 : left ? 7 : 0;
}

// Taken by value: the view only holds references, so its writes still reach the game state.
void handleDowned(GameWorld& w, PlayerView p)
{
    if (p.DeathTimer == 0)
        return;
    // Heading 0 gives no step in HeadingStep and is skipped by DrawPlanes, so the plane stays
    // where it fell and only the wreck shows.
    p.Direction = 0;
    if (w.Settings.ExplosionAnim)
        return; // the explosion sprite counts the time and brings the plane back
    p.Health = 0;
    p.DeathTimer += 1;
    // "Reached" as at least, so a DeathTime below 2 cannot keep a plane down for ever.
    if (p.DeathTimer >= w.Settings.DeathTime) {
        ReturnToStart(w, p);
        return;
    }
    TPictureCollectionItem& wreck = p.Images.Items.Items(0);
    // The wreck is centred on the plane's box. A 60-wide plane at X 100 with a 20-wide wreck draws
    // the wreck at 100 + 30 - 10 = 120.
    wreck.Draw(w.Display.Surface(), p.X + p.Width() / 2 - wreck.Width() / 2, p.Y + p.Height() / 2 - wreck.Height() / 2, 0);
}

void burn(GameWorld& w, PlayerView p, PlayerView wreck)
{
    // Only a plane that is up burns, and only while the other plane is down. Only a ShieldOwner
    // equal to its own number spares it; the damage is the number of reach cases that hold (up to
    // four on equal coordinates) times FireDamage.
    if (wreck.Up() || !p.Up() || w.State.ShieldOwner == p.Number)
        return;
    p.Health -= ReachCases(PlaneBox(p), PlaneBox(wreck), 0) * w.Settings.FireDamage;
}

void wrapSideways(PlayerView p)
{
    // A plane wholly past the left edge (X below minus its width) reappears at ScreenWidth, and
    // one past ScreenWidth reappears at minus its width.
    if (p.X < -p.Width())
        p.X = ScreenWidth;
    if (p.X > ScreenWidth)
        p.X = -p.Width();
}
} // namespace

void PlaneDeath(GameWorld& w, PlayerView p)
{
    GameState& s = w.State;
    // A shielded player, meaning its own number or 3, is not downed, and nothing else changes.
    if (p.ShieldedBy(s.ShieldOwner))
        return;
    s.VoicePending = 1;
    // A death timer of 1 makes Up() false at once, so later tests in the same tick skip this
    // plane.
    p.DeathTimer = 1;
    // The hook is optional and is called only when set.
    if (w.PlaneDowned)
        w.PlaneDowned(p.Number);
    if (w.Settings.SoundExplosion)
        PlayWave(w, 6);
    p.Deaths += 1;
    // Equality means the super bonus is set up only on the one death that reaches SuperBonus, not
    // on later ones.
    if (p.Deaths == w.Settings.SuperBonus) {
        s.BonusWait = 2;
        s.BonusTimer = 1;
    }
}

void ReturnToStart(GameWorld& w, PlayerView p)
{
    // Clearing the timer first makes Up() true again. Health comes back as MaxHealth, not as any
    // earlier value.
    p.DeathTimer = 0;
    p.Direction = p.StartDirection;
    p.X = p.StartX;
    p.Y = p.StartY;
    p.Health = w.Settings.MaxHealth;
}

void PlaneStep(int32_t direction, int32_t speed, int32_t acceleration, int32_t& dx, int32_t& dy)
{
    const double v = speed;
    // With speed 8 and acceleration 150, straight is 8, climb is RoundEven(5.657) = 6, dive is
    // RoundEven(8.485) = 8 and down is RoundEven(12) = 12.
    const HeadingSteps steps{speed, RoundEven(Cos45 * v), RoundEven(Cos45 * v * acceleration / 100),
                             RoundEven(acceleration * v / 100)};
    HeadingStep(direction, steps, dx, dy);
}

bool TauntVoice(GameWorld& w)
{
    GameState& s = w.State;
    // A taunt waits in VoicePending, which PlaneDeath sets, until both planes are up and within
    // TauntGap.
    if (!s.VoicePending)
        return false;
    system().randomize();
    const PlayerView p1 = Player1(w), p2 = Player2(w);
    if (!p1.Up() || !p2.Up() || !Reaches(PlaneBox(p1), PlaneBox(p2), TauntGap))
        return false;
    s.VoicePending = 0;
    // The draw gives 1 to 7, and only 1 to 4 play a clip, so about four taunts in seven are heard.
    // The pending flag clears either way.
    const int32_t clip = system().random().next(7) + 1;
    if (clip <= 4 && w.Settings.SoundVoice)
        PlayWave(w, clip);
    return true;
}

void SteerPlanes(GameWorld& w)
{
    for (const int number : {1, 2}) {
        PlayerView p = Player(w, number);
        // Heading 0 leaves the current heading, so a plane keeps flying with no keys held.
        if (const int32_t direction = steeredDirection(p))
            p.Direction = direction;
    }
}

void SlowDamagedPlanes(GameWorld& w)
{
    const GameSettings& set = w.Settings;
    if (!set.DamagesEnabled)
        return;
    // A full health of 0 or less would divide by nothing: it counts as 1.
    const double fullHealth = set.MaxHealth > 0 ? set.MaxHealth : 1;
    for (const int number : {1, 2}) {
        PlayerView p = Player(w, number);
        // The speed falls linearly with lost health. With GameSpeed 8, 20 percent and health 50 of
        // 100: 8 - RoundEven(0.5 * 1.6) = 8 - 1 = 7.
        p.Speed = set.GameSpeed - RoundEven((1 - p.Health / fullHealth) * (set.GameSpeed * set.DamagesSpeedPercent * 0.01));
    }
}

void HandleDownedPlanes(GameWorld& w)
{
    handleDowned(w, Player1(w));
    handleDowned(w, Player2(w));
}

void MovePlanes(GameWorld& w)
{
    for (const int number : {1, 2}) {
        PlayerView p = Player(w, number);
        int32_t dx = 0, dy = 0;
        PlaneStep(p.Direction, p.Speed, w.Settings.Acceleration, dx, dy);
        p.X += dx;
        p.Y += dy;
    }
}

void BurnWrecks(GameWorld& w)
{
    PlayerView p1 = Player1(w), p2 = Player2(w);
    burn(w, p1, p2);
    burn(w, p2, p1);
    // Both burns are applied before either death check, so each plane's damage is counted in full.
    // Health below 1 then downs a plane that is still up.
    if (p1.Up() && p1.Health < 1)
        P1Death(w);
    if (p2.Up() && p2.Health < 1)
        P2Death(w);
}

bool CollidePlanes(GameWorld& w)
{
    const PlayerView p1 = Player1(w), p2 = Player2(w);
    // A collision needs both planes up and their boxes touching at gap 0. Each plane is then
    // downed subject to its own shield.
    if (!p1.Up() || !p2.Up())
        return false;
    const Box a = PlaneBox(p1), b = PlaneBox(p2);
    if (!Reaches(a, b, 0))
        return false;
    // When the reach holds with player 2 level with or below player 1, the right-and-below or
    // left-and-below case holds, and player 1 goes down first.
    if (b.Y >= a.Y) {
        P1Death(w);
        P2Death(w);
    } else {
        P2Death(w);
        P1Death(w);
    }
    GameState& s = w.State;
    // Without KamikadzeProtect a collision takes away a shield held by one player; an owner value
    // of 3 is left as it is.
    if (!w.Settings.KamikadzeProtect && (s.ShieldOwner == 1 || s.ShieldOwner == 2))
        s.ShieldOwner = 0;
    return true;
}

void TestScreenEdges(GameWorld& w)
{
    PlayerView p1 = Player1(w), p2 = Player2(w);
    // Without Clip the sides wrap and only the top and bottom down a plane. With Clip all four
    // edges do, and the plane must stay wholly inside: X from 0 to ScreenWidth minus its width.
    if (!w.Settings.Clip) {
        wrapSideways(p1);
        wrapSideways(p2);
    } else {
        for (PlayerView* p : {&p1, &p2})
            if (p->Up() && (p->X < 0 || p->X > ScreenWidth - p->Width()))
                PlaneDeath(w, *p);
    }
    for (PlayerView* p : {&p1, &p2})
        if (p->Up() && (p->Y < 0 || p->Y > ScreenHeight - p->Height()))
            PlaneDeath(w, *p);
}

void DrawPlanes(GameWorld& w)
{
    for (const int number : {1, 2}) {
        const PlayerView p = Player(w, number);
        // A downed plane (heading 0) is not drawn here.
        if (p.Direction >= 1 && p.Direction <= 8)
            p.Images.Items.Items(p.Direction).Draw(w.Display.Surface(), p.X, p.Y, 0);
    }
}
