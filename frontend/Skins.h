#pragma once
// The skins manager, where the players choose the skins and record the choice.
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include <array>

class TForm1;
class TEditor;

// Where the skins web page is.
inline constexpr const char* SkinsPage = "https://ferrowind.example/skins/";

class Tskins : public QWidget {
public:
    Tskins();
    void SetWindows(TForm1* game, QWidget* launcher, TEditor* editor);
    // Shows the dialog without waiting for it.
    void Open();

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void Button1Click(); // apply and record
    void Button2Click(); // cancel
    void Button3Click(); // the skin editor
    void Button4Click(); // the skins web page

    std::array<QComboBox*, 5> ComboBox{}; // ComboBox1 to ComboBox4
    std::array<QPushButton*, 5> Button{}; // Button1 to Button4

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1* game_ = nullptr;
    QWidget* launcher_ = nullptr;
    TEditor* editor_ = nullptr;
};
