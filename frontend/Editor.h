#pragma once
// The skin editor, which makes plane and background skins from bitmap files.
#include "engine/Pictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class TForm1;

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
