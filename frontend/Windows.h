#pragma once
// The skins manager, where the players choose the skins and record the choice, and the skin
// editor, which makes plane and background skins from bitmap files.
#include "engine/Pictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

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

// A picture box that answers a click.
class TImageBox : public QLabel {
public:
    TImageBox(QWidget* parent, std::function<void()> click) : QLabel(parent), click_(std::move(click)) {}
    void ShowPicture(const TPictureCollectionItem& item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> click_;
};

class TEditor : public QWidget {
public:
    TEditor();
    void SetWindows(TForm1* game, QWidget* skins);
    void Open();

    // A file dialog's question; the answer is a path, or nothing when the user cancelled. Tests
    // answer it themselves; the program asks with Qt's dialogs.
    struct FileQuestion {
        bool save = false;
        QString filter;
        QString folder; // empty: no initial folder
        bool confirmOverwrite = true;
    };
    std::function<QString(const FileQuestion&)> ChooseFile;

    void N2Click();        // new plane
    void MenuItem3Click(); // new background
    void N7Click();        // open a plane skin
    void N8Click();        // open a background skin
    void MenuItem6Click(); // save
    void ImageClick(int n); // Image1Click to Image8Click
    void backimageClick();
    void FormCloseQuery(bool& CanClose);

    int EditorMode = 0; // 0 nothing to save, 1 a plane, 2 a background
    TPictureCollection plane;
    TPictureCollection back;
    QGroupBox* SkinType1 = nullptr;
    QGroupBox* SkinType2 = nullptr;
    std::array<TImageBox*, 9> Image{}; // Image1 to Image8
    TImageBox* backimage = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPlanePanel();
    void showBackgroundPanel();
    void showPlane();

    TForm1* game_ = nullptr;
    QWidget* skins_ = nullptr;
};
