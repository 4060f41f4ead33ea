/*
 * Draws every text and menu frame of the game onto the display surface's canvas. All text goes
 * through drawShadowed, which prints the shadow first and the text over it. DrawMenu picks the
 * layout from State.MenuScreen, advances the logo pulse and the flying plane, and ends every path
 * with PresentFrame. DrawHealth also runs the slow health burn, so it changes GameState as well as
 * drawing.
 */
#include "Hud.h"

#include "FrameLoop.h"
#include "Input.h"

#include <array>
#include <cstdio>

namespace {
// Height of the top band in MenuTitleColor; the rest of the screen below it takes MenuBackColor.
constexpr int32_t TitleBandHeight = 170;
constexpr int32_t TextX = 100;   // headings and texts of the About, pause and end screens
constexpr int32_t ItemX = 300;   // items of the main, game-type and difficulty menus
constexpr int32_t HeadingY = 70;

// A menu line and its Y; its position in the array, counted from 1, is the MenuSelection value
// that highlights it.
struct MenuItem {
    const char* Text;
    int32_t Y;
};

// The sizes 4, 3 and 4 of the main, game-type and difficulty menus match the item counts Input
// passes to showScreen for screens 1, 2 and 5.
constexpr std::array<MenuItem, 4> MainMenu{{{"Играть", 300}, {"Настройки", 400}, {"О Программе", 500}, {"Выход", 600}}};
constexpr std::array<MenuItem, 3> GameTypeMenu{{{"Вдвоём", 300}, {"С компьютером", 400}, {"Назад", 600}}};
constexpr std::array<MenuItem, 4> DifficultyMenu{{{"Легко", 300}, {"Норма", 400}, {"Тяжело", 500}, {"Назад", 650}}};
constexpr std::array<MenuItem, 4> PauseMenu{
    {{"Возврат в игру", 250}, {"Начать заново", 350}, {"Выход в главное меню", 450}, {"Выход в Windows", 550}}};
constexpr std::array<MenuItem, 4> AboutLines{{{"Программирование: Илья Воронцов", 250},
                                              {"Идея: Мария Лебедева", 350},
                                              {"Художник: Антон Сизов", 450},
                                              {"продолжение следует...", 650}}};

platform::Canvas& canvasOf(GameWorld& w) { return w.Display.Surface()->Canvas(); }

// Text with its shadow: the shadow in MenuShadowColor, MenuShadowSize right and down.
void drawShadowed(GameWorld& w, std::string_view text, int32_t x, int32_t y, const std::string& fontName,
                  int32_t fontSize, int32_t color)
{
    platform::Canvas& canvas = canvasOf(w);
    canvas.Brush.Style = platform::Canvas::BrushStyle::Clear;
    if (canvas.Font.Name != fontName)
        canvas.Font.Name = fontName;
    canvas.Font.Size = fontSize;
    // With MenuShadowSize 2, text at (100, 70) gets its shadow at (102, 72), drawn first so the
    // text covers it.
    const int32_t shadow = w.Settings.MenuShadowSize;
    canvas.Font.Color = static_cast<uint32_t>(w.Settings.MenuShadowColor);
    canvas.TextOut(x + shadow, y + shadow, text);
    canvas.Font.Color = static_cast<uint32_t>(color);
    canvas.TextOut(x, y, text);
}

// The items not selected, then the selected one again over them.
template <size_t Count>
void drawItems(GameWorld& w, const std::array<MenuItem, Count>& items, int32_t x)
{
    for (const MenuItem& item : items)
        DrawMenuItem(w, item.Text, x, item.Y, false);
    // Selection counts from 1; a value outside 1..Count, such as 0, leaves every item in the
    // normal colour.
    const int32_t selected = w.State.MenuSelection;
    if (selected >= 1 && selected <= static_cast<int32_t>(Count))
        DrawMenuItem(w, items[selected - 1].Text, x, items[selected - 1].Y, true);
}

void pulseLogo(GameState& s)
{
    // LogoPulse swings between -10 and 10, one step per frame: rising from 0 it reaches 10, turns,
    // falls to -10 and turns again.
    s.LogoPulse += s.LogoPulseRising ? 1 : -1;
    if (s.LogoPulse <= -10)
        s.LogoPulseRising = 1;
    if (s.LogoPulse >= 10)
        s.LogoPulseRising = 0;
}

void drawLogoOrTitle(GameWorld& w)
{
    if (w.Settings.MenuShowTitle) {
        TPictureCollectionItem& logo = w.Images.Items.Items(0);
        const int32_t pulse = w.State.LogoPulse;
        // The logo is the first image of Images, centred about x = 512, with LogoPulse as its wave
        // amounts, so the ripple grows and shrinks with the pulse.
        logo.DrawWave(w.Display.Surface(), 512 - logo.Width() / 2, 20, logo.Width(), logo.Height(), 0, pulse, pulse, pulse);
    } else if (w.Settings.TitleEnabled) {
        DrawTitle(w);
    }
}

// The plane that flies behind the menus: drawn, moved, and sent round again once it has left.
void flyMenuPlane(GameWorld& w)
{
    GameState& s = w.State;
    // MenuPlaneDirection runs 1..8 and picks image Direction - 1; the step tables below are
    // indexed by the direction itself, leaving entry 0 unused.
    w.Plane.Items.Items(s.MenuPlaneDirection - 1).Draw(w.Display.Surface(), s.MenuPlaneX, s.MenuPlaneY, 0);
    const int32_t step = w.Settings.MenuPlaneSpeed;
    // Directions from right (1) counter-clockwise; the downward ones fly twice as fast.
    static constexpr int32_t stepX[] = {0, 1, 1, 0, -1, -1, -2, 0, 2};
    static constexpr int32_t stepY[] = {0, 0, -1, -1, -1, 0, 2, 2, 2};
    // Example: direction 3 with MenuPlaneSpeed 4 moves the plane 4 right and 4 up each frame.
    s.MenuPlaneX += stepX[s.MenuPlaneDirection] * step;
    s.MenuPlaneY += stepY[s.MenuPlaneDirection] * step;
    const TPictureCollectionItem& plane = w.Plane.Items.Items(0);
    // The bounds use the size of image 0 for every direction; RandomNap re-places the plane only
    // once it is wholly outside the screen.
    if (s.MenuPlaneY >= ScreenHeight)
        RandomNap(s, w.Plane);
    if (s.MenuPlaneX >= ScreenWidth)
        RandomNap(s, w.Plane);
    if (s.MenuPlaneY + plane.Height() <= 0)
        RandomNap(s, w.Plane);
    if (s.MenuPlaneX + plane.Width() <= 0)
        RandomNap(s, w.Plane);
}

void drawAboutTexts(GameWorld& w)
{
    DrawMenuItem(w, "Ферровинд (08.12.2002)", TextX, HeadingY, true);
    for (const MenuItem& line : AboutLines)
        DrawMenuItem(w, line.Text, TextX, line.Y, false);
}

void drawEndOfMatch(GameWorld& w)
{
    const GameState& s = w.State;
    DrawMenuItem(w, "<<<Конец игры>>>", TextX, HeadingY, true);
    char score[40];
    // Deaths are shown player 2's first, then player 1's.
    const int length = std::snprintf(score, sizeof score, "%d:%d", s.Player2Deaths, s.Player1Deaths);
    DrawMenuItem(w, std::string_view(score, static_cast<size_t>(length)), TextX, 250, false);
    // A MatchWinner other than 0, 1 or 2 leaves the result line empty.
    const char* result = s.MatchWinner == 1 ? "Победил Игрок 1" : s.MatchWinner == 2 ? "Победил Игрок 2" : s.MatchWinner == 0 ? "Ничья" : "";
    DrawMenuItem(w, result, TextX, 350, false);
}
} // namespace

std::string_view NumberText(int32_t number, char* buffer)
{
    // A 32-bit number takes at most 11 characters plus the terminator, so 16 holds it; the view
    // points into the caller's buffer and lives only as long as that buffer.
    const int length = std::snprintf(buffer, 16, "%d", number);
    return {buffer, static_cast<size_t>(length)};
}

void DrawMenuItem(GameWorld& w, std::string_view Text, int32_t X, int32_t Y, bool Selected)
{
    const GameSettings& settings = w.Settings;
    drawShadowed(w, Text, X, Y, settings.MenuFontName, settings.MenuFontSize,
                 Selected ? settings.MenuSelItemColor : settings.MenuItemColor);
}

void DrawTitle(GameWorld& w)
{
    const GameSettings& settings = w.Settings;
    drawShadowed(w, settings.TitleText, settings.TitleX, settings.TitleY, settings.TitleFontName, settings.TitleFontSize,
                 settings.TitleFontColor);
}

void DrawHealth(GameWorld& w, int32_t Number, int32_t X, int32_t Y)
{
    const GameSettings& settings = w.Settings;
    // Halving is integer: with MaxHealth 100, health of 50 and below is drawn in
    // DamagesHealthColor, and 51 in the selected-item colour.
    const int32_t half = settings.MaxHealth / 2;
    const bool burning = settings.DamagesEnabled && Number <= half;
    char text[16];
    drawShadowed(w, NumberText(Number, text), X, Y, settings.MenuFontName, settings.MenuFontSize,
                 burning ? settings.DamagesHealthColor : settings.MenuSelItemColor);
    if (!settings.DamagesEnabled)
        return;
    GameState& s = w.State;
    // The burn ticks once per call. Each time DamageCountdown reaches 0, every player with nonzero
    // health at or below half loses 1, and the countdown restarts from DamagesDelay. Health 0 is
    // left alone.
    s.DamageCountdown -= 1;
    if (s.DamageCountdown > 0)
        return;
    for (int32_t* health : {&s.Player1Health, &s.Player2Health})
        if (*health != 0 && *health <= half)
            *health -= 1;
    s.DamageCountdown = settings.DamagesDelay;
}

void DrawMenu(GameWorld& w)
{
    GameState& s = w.State;
    TDirectDrawSurface* surface = w.Display.Surface();
    // The two bands of the menus cover the whole screen; the other screens start black.
    const bool bands = s.MenuScreen == 1 || s.MenuScreen == 2 || s.MenuScreen == 5;
    if (!bands)
        surface->Fill(0);
    // Pause and end screens draw only their texts on black, with no logo and no plane.
    if (s.MenuScreen == 3) {
        DrawMenuItem(w, "<<<Пауза>>>", TextX, HeadingY, true);
        drawItems(w, PauseMenu, TextX);
        PresentFrame(w);
        return;
    }
    if (s.MenuScreen == 4) {
        drawEndOfMatch(w);
        PresentFrame(w);
        return;
    }
    if (bands) {
        // Pixel values as the settings hold them: only the low 16 bits count.
        surface->FillRect({0, TitleBandHeight, ScreenWidth, ScreenHeight}, static_cast<uint16_t>(w.Settings.MenuBackColor));
        surface->FillRect({0, 0, ScreenWidth, TitleBandHeight}, static_cast<uint16_t>(w.Settings.MenuTitleColor));
    } else {
        // Any screen without bands other than 3 and 4, screen 0 among them, shows the About texts.
        drawAboutTexts(w);
    }
    pulseLogo(s);
    // Screen 0 gets no logo or title, though the pulse still advances.
    if (s.MenuScreen != 0)
        drawLogoOrTitle(w);
    if (s.MenuScreen == 2) {
        // The selection is wrapped before drawing, so a value moved one past either end is brought
        // back before it is highlighted.
        WrapMenuSelection(s);
        drawItems(w, GameTypeMenu, ItemX);
    } else if (s.MenuScreen == 5) {
        WrapMenuSelection(s);
        drawItems(w, DifficultyMenu, ItemX);
    } else if (s.MenuScreen == 1) {
        drawItems(w, MainMenu, ItemX);
    }
    // The plane is drawn after the items, so it passes over them.
    if (w.Settings.MenuShowPlane)
        flyMenuPlane(w);
    PresentFrame(w);
}
