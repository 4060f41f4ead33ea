#pragma once
// The launcher: the program's main window and the first one shown. Starting the game hides it
// for good; closing it ends the program.
#include <QWidget>

class TForm1;
class QPushButton;

class TForm3 : public QWidget {
public:
    TForm3();
    // The game window it starts; set once both exist.
    void SetGame(TForm1* game) { game_ = game; }

    void FormShow();
    void Label1Click(); // start the game
    void Label5Click(); // exit

    // The screen-size warning's caption and text, or an empty caption when the screen is fine.
    static std::pair<std::string, std::string> screenWarning(int width, int height);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1* game_ = nullptr;
};
