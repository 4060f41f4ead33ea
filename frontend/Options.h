#pragma once
// The options dialog: the key bindings and the game settings, edited in the game window's
// settings record while the game runs. "&Применить" copies every control back into the
// record; "&Отмена" leaves it as it was. Nothing is written to GAME.INI here.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class TForm1;

// An integer entry within a range; a minimum equal to the maximum means no limits. Text that is
// not a whole number reads as the minimum.
class TSpinEdit : public QSpinBox {
public:
    TSpinEdit(QWidget* parent, int minimum, int maximum);
    int Value() const;
    void SetValue(int value);

private:
    int minimum_;
};

// A read-only box that shows the name of the key pressed in it.
class TKeyNameEdit : public QLineEdit {
public:
    TKeyNameEdit(QWidget* parent, std::function<void(uint16_t key)> keyDown);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(uint16_t)> keyDown_;
};

class ScaledStyle;

class TOptions : public QWidget {
public:
    TOptions();
    void SetGame(TForm1* game) { game_ = game; }

    // Opens the dialog over the game without waiting for it: the seven groups of further
    // settings enabled or not, shown or hidden.
    void Open(bool groupsEnabled, bool groupsVisible);

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void Button1Click(); // apply
    void Button2Click(); // cancel
    void RadioButton1Click();
    void RadioButton2Click();
    // The display name of a virtual-key code.
    static std::string KeyToStr(uint16_t code);

    std::array<QGroupBox*, 11> GroupBox{};     // GroupBox1 to GroupBox10 at their numbers
    std::array<QCheckBox*, 16> CheckBox{};     // CheckBox1 to CheckBox15
    std::array<QComboBox*, 4> ComboBox{};      // ComboBox1 to ComboBox3
    std::array<TSpinEdit*, 10> SpinEdit{};     // SpinEdit1 to SpinEdit9
    std::array<QLineEdit*, 25> Edit{};         // Edit1 to Edit24
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGroups();
    void buildControls();
    // Sizes everything as on a 1024 x 768 picture scaled by `factor`.
    void scaleTo(double factor);

    TForm1* game_ = nullptr;
    ScaledStyle* style_ = nullptr; // a child made last: it goes after the widgets that use it
    double scale_ = 0;
};
