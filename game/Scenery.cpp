/*
 * Places, moves and draws the scenery of a match and tests the mines against the planes. Clouds
 * and mines are placed once at the start. Then each tick the mines are drawn and tested, the bonus
 * icon is drawn when due, and the clouds are drifted, brought back when they leave the screen, and
 * drawn. CloudView binds one cloud's three state fields and its picture, so both clouds share one
 * piece of code.
 */
#include "Scenery.h"

#include "Planes.h"
#include "Players.h"

#include <algorithm>

namespace {
constexpr int32_t MineGap = -10; // at least 10 pixels of overlap
constexpr int32_t CloudTopRange = 568; // clouds fly at y 0 to 567

platform::Platform& system() { return platform::current(); }
int32_t random(int32_t range) { return system().random().next(range); }

TPictureCollectionItem& minePicture(GameWorld& w) { return w.Images.Items.Items(3); }

// The mines in use: MineCount, of which a negative number means none.
int32_t minesInUse(const GameSettings& set) { return std::clamp(set.MineCount, 0, static_cast<int32_t>(MineTable().size())); }

// True when the mine downed the plane, which ends the match tick.
bool mineMeets(GameWorld& w, Mine& mine, PlayerView p)
{
    const TPictureCollectionItem& picture = minePicture(w);
    // A dead mine or a downed plane is skipped, and the mine's box is its picture's size at its
    // position.
    if (!mine.Alive || !p.Up() || !Reaches({mine.X, mine.Y, picture.Width(), picture.Height()}, PlaneBox(p), MineGap))
        return false;
    // PlaneDeath leaves a shielded plane up, so the return value reports only a real downing.
    PlaneDeath(w, p);
    if (w.Settings.MineExplosion)
        mine.Alive = 0; // a shielded plane clears it too
    return !p.Up();
}

struct CloudView {
    int32_t& Direction;
    int32_t& X;
    int32_t& Y;
    TPictureCollectionItem& Picture;
};

void driftCloud(GameWorld& w, CloudView cloud)
{
    // Direction 1 drifts left and 2 drifts right by CloudSpeed; any other value leaves the cloud
    // still.
    cloud.X += cloud.Direction == 1 ? -w.Settings.CloudSpeed : cloud.Direction == 2 ? w.Settings.CloudSpeed : 0;
}

void reenterCloud(CloudView cloud)
{
    const int32_t width = cloud.Picture.Width();
    // A cloud wholly off either side re-enters on the side it drifts away from: leftward clouds at
    // ScreenWidth, the rest just off the left edge, each at a new random height.
    if (cloud.X >= -width && cloud.X <= ScreenWidth)
        return;
    cloud.X = cloud.Direction == 1 ? ScreenWidth : -width;
    cloud.Y = random(CloudTopRange);
}
} // namespace

void PlaceClouds(GameWorld& w)
{
    GameState& s = w.State;
    s.Cloud2Direction = random(2) + 1;
    s.Cloud2X = random(ScreenWidth);
    s.Cloud2Y = random(CloudTopRange);
    // Both clouds drift the same way, and only their positions are random.
    s.Cloud1Direction = s.Cloud2Direction;
    s.Cloud1X = random(ScreenWidth);
    s.Cloud1Y = random(CloudTopRange);
}

void PlaceMines(GameWorld& w)
{
    const GameSettings& set = w.Settings;
    // An area of no size is a point at its corner (a draw below 1 or less gives 0).
    for (int32_t k = 0; k < minesInUse(set); ++k) {
        Mine& mine = w.State.Mines[k];
        mine.X = set.MineAreaLeft + random(set.MineAreaWidth);
        mine.Y = set.MineAreaTop + random(set.MineAreaHeight);
        // Positions are still drawn for every mine, so the random draws happen whether or not the
        // mines are live.
        mine.Alive = w.State.VsComputer ? 0 : 1; // no mines against the computer
    }
}

bool DrawAndTestMines(GameWorld& w)
{
    const int32_t count = minesInUse(w.Settings);
    TPictureCollectionItem& picture = minePicture(w);
    // Every mine in use is drawn before any is tested, so all of them show even in a tick that
    // ends early.
    for (int32_t k = 0; k < count; ++k)
        if (const Mine& mine = w.State.Mines[k]; mine.Alive)
            picture.Draw(w.Display.Surface(), mine.X, mine.Y, 0);
    for (int32_t k = 0; k < count; ++k) {
        Mine& mine = w.State.Mines[k];
        // Testing stops at the first mine that downs a plane. Player 2 is not tested against that
        // mine, and later mines are not tested that tick.
        if (mineMeets(w, mine, Player1(w)) || mineMeets(w, mine, Player2(w)))
            return true;
    }
    return false;
}

void DrawBonusIcon(GameWorld& w)
{
    const GameState& s = w.State;
    if (!w.Settings.BonusEnabled || s.BonusTimer < s.BonusWait)
        return;
    // Kind 1 shows the picture named Health, 2 the one named brona, and any other kind the
    // rocket's first picture.
    TPictureCollectionItem& icon = s.BonusKind == 1   ? w.Images.Items.Find("Health")
                                   : s.BonusKind == 2 ? w.Images.Items.Find("brona")
                                                      : w.Rocket.Items.Items(0);
    const TPictureCollectionItem& box = w.Images.Items.Find("HBonus");
    // The icon is centred in the size of the HBonus picture at the bonus position, so icons of any
    // size sit in the same spot.
    icon.Draw(w.Display.Surface(), s.BonusX + box.Width() / 2 - icon.Width() / 2,
              s.BonusY + box.Height() / 2 - icon.Height() / 2, 0);
}

void DriftClouds(GameWorld& w)
{
    if (!w.Settings.CloudsEnabled)
        return;
    GameState& s = w.State;
    const CloudView clouds[] = {{s.Cloud1Direction, s.Cloud1X, s.Cloud1Y, w.sky.Items.Items(0)},
                                {s.Cloud2Direction, s.Cloud2X, s.Cloud2Y, w.sky.Items.Items(1)}};
    for (const CloudView& cloud : clouds)
        driftCloud(w, cloud);
    system().randomize();
    for (const CloudView& cloud : clouds)
        reenterCloud(cloud);
    for (const CloudView& cloud : clouds)
        cloud.Picture.Draw(w.Display.Surface(), cloud.X, cloud.Y, 0);
}
