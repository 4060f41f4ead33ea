#pragma once
// The launcher: the program's main window and the first one shown, a small borderless window
// shaped and painted by its picture, with six entries. Starting the game loads the chosen skins,
// hides the launcher for good and shows the game; closing it ends the program.
#include "BitmapFormSkin.h"

#include "upgrade/UpdateChecker.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class TForm1;

// A text entry that answers a click.
class TLauncherLabel : public QLabel {
public:
    TLauncherLabel(QWidget* parent, std::function<void()> click) : QLabel(parent), click_(std::move(click)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> click_;
};

class TForm3 : public QWidget {
public:
    TForm3();
    // The game window it starts; set once both exist.
    void SetGame(TForm1* game) { game_ = game; }
    // Shows the skins manager without waiting for it; set by the program's start.
    std::function<void()> OpenSkins;

    void FormShow();
    void Label1Click(); // start the game
    void Label2Click(); // look for an update
    void Label3Click(); // write a mail
    void Label4Click(); // visit the home page
    void Label5Click(); // exit
    void Label6Click(); // skins

    // The opening animation: the face grows out of its middle in `OpeningSteps` steps, one a
    // frame; this is its shape at a step (the whole shape at the last).
    static constexpr int OpeningSteps = 18;
    QRegion openingShape(int step) const;
    bool opening() const { return openingTimer_.isActive() || openingPending_; }

    // The screen-size warning's caption and text, or an empty caption when the screen is fine.
    static std::pair<std::string, std::string> screenWarning(int width, int height);

    // The skins chosen at the last start, each a file name in its skins folder or "Default".
    std::string Player1SkinName = "Default";
    std::string Player2SkinName = "Default";
    std::string BackgroundSkinName = "Default";

    TBitmapFormSkin BitmapFormSkin1;
    TUpdateChecker UpdateChecker1;
    std::array<TLauncherLabel*, 6> Labels;  // Label1 to Label6
    std::array<TLauncherLabel*, 6> Panels;  // Panel1 to Panel6, laid over their labels

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openingStep();

    TForm1* game_ = nullptr;
    QTimer openingTimer_;
    int openingStep_ = 0;
    bool openingPending_ = false; // shown, not yet on screen
};

// The first argument the upgrade helper restarts the game with.
inline constexpr const char* AfterUpgradeArgument = "/afterupgrade";

// Where the information file about the latest version is: FERROWIND_UPDATE_URL when set (tests,
// packagers), else the game's own address.
std::string UpdateInfoAddress();

// Where the game's maker can be reached.
inline constexpr const char* MakerMail = "mailto:team@ferrowind.example?subject=Ferrowind";
inline constexpr const char* MakerHomePage = "https://ferrowind.example/";
