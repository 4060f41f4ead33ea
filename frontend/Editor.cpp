/*
 * A dialog that builds plane and background skins. It copies the game's current pictures or loads
 * a skin file into its own collections, shows them, replaces single pictures with bitmap files,
 * and saves the result with the right extension. EditorMode records which panel is in use (0 none,
 * 1 plane, 2 background) and decides what saving writes. Every file question goes through
 * ChooseFile, which defaults to Qt's file dialogs and can be replaced. Menu actions and picture
 * clicks run through platform::guarded. SetWindows must come before closing and before the
 * handlers that read game_.
 */
#include "Editor.h"
#include "DialogFont.h"
#include "WindowPlace.h"

#include "SkinsList.h"

#include "engine/Errors.h"
#include "game/Form1.h"
#include "platform/Canvas.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>

namespace {
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A picture as the window system shows it.
QImage imageOf(const DibImage& picture)
{
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const TColor color = picture.Pixel(x, y);
            // TColor keeps red in its low byte, so 0x0000FF becomes qRgb(255, 0, 0).
            image.setPixel(x, y, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        }
    return image;
}

QString defaultQuestion(const TEditor::FileQuestion& question)
{
    // Open dialogs use only the folder and filter; save dialogs also honour confirmOverwrite.
    if (!question.save)
        return QFileDialog::getOpenFileName(nullptr, QString(), question.folder, question.filter);
    return QFileDialog::getSaveFileName(nullptr, QString(), question.folder, question.filter, nullptr,
                                        question.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

const char* const PlaneFilter = "Plane Model for Ferrowind (frwp) (*.frwp)";
const char* const BackgroundFilter = "BackGround for Ferrowind (frwb) (*.frwb)";
const char* const BitmapFilter = "Bitmap (bmp) (*.bmp)";
} // namespace

void TImageBox::ShowPicture(const TPictureCollectionItem& item)
{
    const DibImage picture = item.Picture.Decode();
    // An empty decode clears the box instead of leaving an old picture.
    setPixmap(picture.Empty() ? QPixmap() : QPixmap::fromImage(imageOf(picture)));
}

void TImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Fires only when the left button is released inside the box, so a press released elsewhere
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        platform::guarded(click_);
}

TEditor::TEditor() : ChooseFile(defaultQuestion)
{
    setWindowTitle(text("Редактор скинов"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(266, 281);
    auto* menu = new QMenuBar(this);
    QMenu* create = menu->addMenu(text("Создать"));
    connect(create->addAction(text("Самолёт")), &QAction::triggered, this, [this] { platform::guarded([this] { N2Click(); }); });
    connect(create->addAction(text("Фон")), &QAction::triggered, this, [this] { platform::guarded([this] { MenuItem3Click(); }); });
    create->addAction(text("Другое"))->setEnabled(false);
    QMenu* open = menu->addMenu(text("Открыть"));
    connect(open->addAction(text("&Самолёт")), &QAction::triggered, this, [this] { platform::guarded([this] { N7Click(); }); });
    connect(open->addAction(text("&Фон")), &QAction::triggered, this, [this] { platform::guarded([this] { N8Click(); }); });
    open->addAction(text("&Другое"))->setEnabled(false);
    connect(menu->addAction(text("Сохранить")), &QAction::triggered, this, [this] { platform::guarded([this] { MenuItem6Click(); }); });
    menu->setGeometry(0, 0, 266, menu->sizeHint().height());
    // Both panels start below the menu bar plus this gap.
    const int top = menu->sizeHint().height() + 9; // the empty tool bar strip

    SkinType1 = new QGroupBox(text("Самолёт"), this);
    SkinType1->setGeometry(8, top, 247, 254);
    // The ring of headings, clockwise from the top centre.
    const QPoint places[9] = {{}, {88, 16}, {168, 16}, {168, 96}, {168, 176}, {88, 176}, {8, 176}, {8, 96}, {8, 16}};
    for (int n = 1; n <= 8; ++n) {
        auto* frame = new QFrame(SkinType1);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(places[n].x(), places[n].y(), 70, 70);
        Image[n] = new TImageBox(frame, [this, n] { ImageClick(n); });
        Image[n]->setGeometry(3, 3, 64, 64);
        Image[n]->setScaledContents(true);
    }
    // Both panels start hidden, and EditorMode stays 0 until one is chosen.
    SkinType1->hide();
    SkinType2 = new QGroupBox(text("Фон"), this);
    SkinType2->setGeometry(8, top, 249, 186);
    backimage = new TImageBox(SkinType2, [this] { backimageClick(); });
    backimage->setGeometry(0, 0, 249, 186);
    backimage->setScaledContents(true);
    SkinType2->hide();
    CentreOnScreen(*this);
}

void TEditor::SetWindows(TForm1* game, QWidget* skins)
{
    game_ = game;
    skins_ = skins;
}

void TEditor::Open()
{
    show();
    raise();
    activateWindow();
}

void TEditor::showPlanePanel()
{
    SkinType1->show();
    SkinType2->hide();
    EditorMode = 1;
    // The dialog's height follows the panel shown.
    setFixedHeight(329);
}

void TEditor::showBackgroundPanel()
{
    SkinType2->show();
    SkinType1->hide();
    EditorMode = 2;
    setFixedHeight(260);
}

void TEditor::showPlane()
{
    for (int n = 1; n <= 8; ++n)
        if (n < plane.Count())
            Image[n]->ShowPicture(plane.Items(n));
}

void TEditor::N2Click()
{
    showPlanePanel();
    // Player 1's pictures as they are now, every item but its name.
    plane.Clear();
    // Cleared first so the editor ends up with exactly the game's number of items.
    const TPictureCollection& source = game_->P1Images.Items;
    for (int32_t i = 0; i < source.Count(); ++i)
        plane.Add().Assign(source.Items(i));
    showPlane();
}

void TEditor::MenuItem3Click()
{
    showBackgroundPanel();
    back.Clear();
    const TPictureCollection& source = game_->BackGround.Items;
    for (int32_t i = 0; i < source.Count(); ++i)
        back.Add().Assign(source.Items(i));
    // Only item 0 of a background is shown and edited.
    if (back.Count() > 0)
        backimage->ShowPicture(back.Items(0));
}

void TEditor::N7Click()
{
    const QString file = ChooseFile({false, text(PlaneFilter), QString::fromStdString(SkinsFolders(game_->AppFolder).planes)});
    if (file.isEmpty())
        return;
    // Read and checked before anything changes: a broken or short file leaves the editor as it was.
    TDXImageList checked;
    // Loaded into a local list; plane takes its items only after this call returns.
    LoadPlaneSkin(checked, file.toStdString());
    showPlanePanel();
    plane.Assign(checked.Items);
    showPlane();
}

void TEditor::N8Click()
{
    const QString file =
        ChooseFile({false, text(BackgroundFilter), QString::fromStdString(SkinsFolders(game_->AppFolder).backgrounds)});
    if (file.isEmpty())
        return;
    // As with planes, the file is loaded into a local collection before anything shown changes.
    TPictureCollection loaded;
    loaded.LoadFromFile(file.toStdString());
    showBackgroundPanel();
    back.Assign(loaded);
    if (back.Count() > 0)
        backimage->ShowPicture(back.Items(0));
}

void TEditor::ImageClick(int n)
{
    const QString file = ChooseFile({false, text(BitmapFilter), QString()});
    // The item's existence is checked only after the question, so the dialog still appears.
    if (file.isEmpty() || n >= plane.Count())
        return;
    std::string why;
    const auto bytes = platform::readWholeFile(file.toStdString(), &why);
    // A failed read throws with the file name and the reason readWholeFile gave, and the item
    // keeps its old picture.
    if (!bytes)
        throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {file.toStdString(), why}));
    // The bitmap file's bytes as they are: the other properties of the item stay.
    plane.Items(n).Picture = makeBitmapPicture(*bytes);
    Image[n]->ShowPicture(plane.Items(n));
}

void TEditor::backimageClick()
{
    const QString file = ChooseFile({false, text(BitmapFilter), QString()});
    // Same as ImageClick, for the single background picture.
    if (file.isEmpty() || back.Count() == 0)
        return;
    std::string why;
    const auto bytes = platform::readWholeFile(file.toStdString(), &why);
    if (!bytes)
        throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {file.toStdString(), why}));
    back.Items(0).Picture = makeBitmapPicture(*bytes);
    backimage->ShowPicture(back.Items(0));
}

void TEditor::MenuItem6Click()
{
    // Nothing can be saved until one of the panels has been filled.
    if (EditorMode == 0) {
        platform::current().showMessage("Ошибка", "Нечего сохранять!");
        return;
    }
    const bool planeMode = EditorMode == 1;
    const SkinsFolders folders(game_->AppFolder);
    const QString file = ChooseFile({true, text(planeMode ? PlaneFilter : BackgroundFilter),
                                     QString::fromStdString(planeMode ? folders.planes : folders.backgrounds),
                                     planeMode}); // only a plane asks before overwriting
    if (file.isEmpty())
        return;
    std::string name = file.toStdString();
    const char* extension = planeMode ? ".frwp" : ".frwb";
    // Example: a plane saved as "wing" becomes "wing.frwp", while a name already containing the
    // extension anywhere is kept as it is.
    if (name.find(extension) == std::string::npos) // exactly, letter case and all
        name += extension;
    if (planeMode) {
        // Items 1 to 8 are marked transparent before a plane is written; item 0 and items past 8
        // keep their setting.
        for (int32_t i = 1; i <= 8 && i < plane.Count(); ++i)
            plane.Items(i).Transparent = true;
        plane.SaveToFile(name);
    } else {
        back.SaveToFile(name);
    }
}

void TEditor::FormCloseQuery(bool& CanClose)
{
    // Closing always re-enables the skins window and never refuses.
    skins_->setEnabled(true);
    CanClose = true;
}

void TEditor::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // canClose starts true, so the close is accepted unless FormCloseQuery sets it false.
    platform::guarded([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}
