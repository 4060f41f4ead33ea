/*
 * Holds the skins manager and the skin editor windows. The editor edits one working copy, plane or
 * back, chosen by EditorMode: 1 for a plane, 2 for a background, 0 before either is set up. The
 * Create menu copies the game's player 1 or background pictures, and the Open menu loads a file,
 * checking a plane file first. Clicking a picture replaces it with a bitmap file's bytes, and Save
 * writes the working copy to a skin file. File names come from ChooseFile, initialised to Qt's
 * file dialogs, and every enabled menu action and picture click runs inside platform::guarded.
 */
#include "Windows.h"
#include "DialogFont.h"

#include "SkinsList.h"

#include "engine/Errors.h"
#include "game/Form1.h"
#include "platform/Canvas.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The window's centre is placed on the primary screen's centre: a 327 x 304 window on a 1920 x
// 1080 screen moves to (797, 389); with no primary screen the window stays put.
void centre(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->geometry().center() - window.rect().center());
}

// A picture as the window system shows it.
QImage imageOf(const DibImage& picture)
{
    // Copies pixel by pixel. TColor keeps red in the low byte and blue in bits 16 to 23, so
    // 0x0000FF shows as pure red.
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const TColor color = picture.Pixel(x, y);
            image.setPixel(x, y, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        }
    return image;
}

QString defaultQuestion(const TEditor::FileQuestion& question)
{
    // An open question ignores confirmOverwrite, while a save question turns off Qt's overwrite
    // prompt when it is false. A cancelled dialog returns an empty string, which every caller
    // takes as no choice.
    if (!question.save)
        return QFileDialog::getOpenFileName(nullptr, QString(), question.folder, question.filter);
    return QFileDialog::getSaveFileName(nullptr, QString(), question.folder, question.filter, nullptr,
                                        question.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

const char* const PlaneFilter = "Plane Model for Ferrowind (frwp) (*.frwp)";
const char* const BackgroundFilter = "BackGround for Ferrowind (frwb) (*.frwb)";
const char* const BitmapFilter = "Bitmap (bmp) (*.bmp)";
} // namespace

// ---------------------------------------------------------------------------------------------
// Skins manager

Tskins::Tskins()
{
    setWindowTitle(text("Скины"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(327, 304);
    setFont(DialogFont());
    struct Group {
        int box;
        const char* caption;
        QRect place;
    };
    // The numbers are ComboBox indexes, so the "Фон" box is ComboBox[4] even though it is the
    // third group down.
    const Group groups[] = {{1, "Игрок 1", {8, 8, 153, 57}},
                            {2, "Игрок 2", {168, 8, 153, 57}},
                            {4, "Фон", {8, 72, 313, 57}},
                            {3, "Остальное", {8, 136, 313, 57}}};
    for (const Group& group : groups) {
        auto* box = new QGroupBox(text(group.caption), this);
        box->setGeometry(group.place);
        ComboBox[group.box] = new QComboBox(box); // pick-only: not editable
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(ComboBox[group.box]);
    }
    struct Entry {
        int number;
        const char* caption;
        QRect place;
        void (Tskins::*click)();
    };
    const Entry buttons[] = {{3, "Редактор скинов", {8, 200, 313, 25}, &Tskins::Button3Click},
                             {4, "Скачать из интернета", {8, 232, 313, 25}, &Tskins::Button4Click},
                             {1, "&OK", {8, 272, 145, 25}, &Tskins::Button1Click},
                             {2, "&Отмена", {176, 271, 145, 25}, &Tskins::Button2Click}};
    for (const Entry& entry : buttons) {
        Button[entry.number] = new QPushButton(text(entry.caption), this);
        Button[entry.number]->setGeometry(entry.place);
        connect(Button[entry.number], &QPushButton::clicked, this,
                [this, click = entry.click] { platform::guarded([this, click] { (this->*click)(); }); });
    }
    centre(*this);
}

void Tskins::SetWindows(TForm1* game, QWidget* launcher, TEditor* editor)
{
    game_ = game;
    launcher_ = launcher;
    editor_ = editor;
}

void Tskins::Open()
{
    show();
    raise();
    activateWindow();
}

void Tskins::FormShow()
{
    const SkinsFolders folders(game_->AppFolder);
    EnsureFolder(folders.skins);
    const auto fill = [](QComboBox* box, const std::string& folder, const char* extension) {
        EnsureFolder(folder);
        box->clear();
        for (const std::string& file : ListSkinFiles(folder, extension))
            box->addItem(QString::fromStdString(file));
        box->addItem(text(DefaultSkin));
    };
    fill(ComboBox[1], folders.planes, "frwp");
    fill(ComboBox[2], folders.planes, "frwp");
    fill(ComboBox[3], folders.other, "frwo");
    fill(ComboBox[4], folders.backgrounds, "frwb");
    std::array<std::string, 3> names = ReadSkinsList(folders);
    CheckSkinNames(folders, names);
    const int boxes[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i)
        ComboBox[boxes[i]]->setCurrentIndex(
            ComboBox[boxes[i]]->findText(QString::fromStdString(names[i]), Qt::MatchFixedString)); // ignoring case
    // No selection in the "Остальное" list means OK leaves the game's other pictures alone.
    ComboBox[3]->setCurrentIndex(-1);
}

void Tskins::Button1Click()
{
    const SkinsFolders folders(game_->AppFolder);
    const auto chosen = [this](int box) { return ComboBox[box]->currentText().toStdString(); };
    // An empty text, from a box with nothing selected, counts as not picked, the same as
    // "Default".
    const auto picked = [&chosen](int box) { return !chosen(box).empty() && chosen(box) != DefaultSkin; };
    if (picked(1))
        LoadPlaneSkin(game_->P1Images, platform::resolvePath(folders.planes + chosen(1)));
    if (picked(2))
        LoadPlaneSkin(game_->P2Images, platform::resolvePath(folders.planes + chosen(2)));
    if (picked(3))
        LoadSkin(game_->Images, platform::resolvePath(folders.other + chosen(3)));
    if (picked(4))
        LoadSkin(game_->BackGround, platform::resolvePath(folders.backgrounds + chosen(4)));
    // Reached only when every load succeeded; an empty choice is written as an empty line and read
    // back as "Default".
    WriteSkinsList(folders, {chosen(1), chosen(2), chosen(4)});
    close();
}

void Tskins::Button2Click() { close(); }

void Tskins::Button3Click()
{
    setEnabled(false); // until the editor closes
    editor_->Open();
}

void Tskins::Button4Click() { platform::current().openUrl(SkinsPage); }

void Tskins::FormCloseQuery(bool& CanClose)
{
    launcher_->setEnabled(true);
    CanClose = true;
}

bool Tskins::event(QEvent* event)
{
    // Every showing and every activation lists the folders and reads the choice again.
    const bool handled = QWidget::event(event);
    // Rebuilt after the base handler, on each showing and each activation alike.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        platform::guarded([this] { FormShow(); });
    return handled;
}

void Tskins::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    platform::guarded([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}

// ---------------------------------------------------------------------------------------------
// Skin editor

void TImageBox::ShowPicture(const TPictureCollectionItem& item)
{
    const DibImage& picture = item.Picture.Image;
    // An empty picture sets a null pixmap, which clears whatever the box showed before.
    setPixmap(picture.Empty() ? QPixmap() : QPixmap::fromImage(imageOf(picture)));
}

void TImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the box counts, so moving out of the box before releasing
    // cancels the click.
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
    // The third entry of each menu is disabled and has no handler.
    create->addAction(text("Другое"))->setEnabled(false);
    QMenu* open = menu->addMenu(text("Открыть"));
    connect(open->addAction(text("&Самолёт")), &QAction::triggered, this, [this] { platform::guarded([this] { N7Click(); }); });
    connect(open->addAction(text("&Фон")), &QAction::triggered, this, [this] { platform::guarded([this] { N8Click(); }); });
    open->addAction(text("&Другое"))->setEnabled(false);
    connect(menu->addAction(text("Сохранить")), &QAction::triggered, this, [this] { platform::guarded([this] { MenuItem6Click(); }); });
    menu->setGeometry(0, 0, 266, menu->sizeHint().height());
    const int top = menu->sizeHint().height() + 9; // the empty tool bar strip

    SkinType1 = new QGroupBox(text("Самолёт"), this);
    SkinType1->setGeometry(8, top, 247, 254);
    // The ring of headings, clockwise from the top centre.
    const QPoint places[9] = {{}, {88, 16}, {168, 16}, {168, 96}, {168, 176}, {88, 176}, {8, 176}, {8, 96}, {8, 16}};
    for (int n = 1; n <= 8; ++n) {
        auto* frame = new QFrame(SkinType1);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(places[n].x(), places[n].y(), 70, 70);
        // Each lambda captures its own n, so a click on box 3 edits plane item 3.
        Image[n] = new TImageBox(frame, [this, n] { ImageClick(n); });
        Image[n]->setGeometry(3, 3, 64, 64);
        Image[n]->setScaledContents(true);
    }
    // Both panels start hidden until a Create or Open choice shows one of them.
    SkinType1->hide();
    SkinType2 = new QGroupBox(text("Фон"), this);
    SkinType2->setGeometry(8, top, 249, 186);
    backimage = new TImageBox(SkinType2, [this] { backimageClick(); });
    backimage->setGeometry(0, 0, 249, 186);
    backimage->setScaledContents(true);
    SkinType2->hide();
    centre(*this);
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
    // The window height follows the panel shown, and EditorMode tells Save which copy, filter and
    // extension to use.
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
    // Boxes past the copy's count keep their old picture: with 5 items, only boxes 1 to 4 are
    // refreshed.
    for (int n = 1; n <= 8; ++n)
        if (n < plane.Count())
            Image[n]->ShowPicture(plane.Items(n));
}

void TEditor::N2Click()
{
    showPlanePanel();
    // Player 1's pictures as they are now, every item but its name.
    plane.Clear();
    const TPictureCollection& source = game_->P1Images.Items;
    // Edits change only this copy and never the game's player 1 list.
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
    // An empty background list leaves the box showing its previous picture.
    if (back.Count() > 0)
        backimage->ShowPicture(back.Items(0));
}

void TEditor::N7Click()
{
    // The open dialog starts in the planes folder.
    const QString file = ChooseFile({false, text(PlaneFilter), QString::fromStdString(SkinsFolders(game_->AppFolder).planes)});
    if (file.isEmpty())
        return;
    // Read and checked before anything changes: a broken or short file leaves the editor as it was.
    TDXImageList checked;
    LoadPlaneSkin(checked, file.toStdString());
    showPlanePanel();
    // All items of the file are taken, so a file with more than nine pictures keeps the extra
    // ones, and Save writes them back.
    plane.Assign(checked.Items);
    showPlane();
}

void TEditor::N8Click()
{
    const QString file =
        ChooseFile({false, text(BackgroundFilter), QString::fromStdString(SkinsFolders(game_->AppFolder).backgrounds)});
    if (file.isEmpty())
        return;
    // Unlike a plane file, a background file gets no count or size check; only its item 0 is shown
    // and edited.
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
    // The dialog comes before the count check, so a file chosen for a box past the copy's count is
    // ignored.
    if (file.isEmpty() || n >= plane.Count())
        return;
    std::string why;
    const auto bytes = platform::readWholeFile(file.toStdString(), &why);
    if (!bytes)
        throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {file.toStdString(), why}));
    // The bitmap file's bytes as they are: the other properties of the item stay.
    plane.Items(n).Picture = makeBitmapPicture(*bytes);
    Image[n]->ShowPicture(plane.Items(n));
}

void TEditor::backimageClick()
{
    const QString file = ChooseFile({false, text(BitmapFilter), QString()});
    if (file.isEmpty() || back.Count() == 0)
        return;
    std::string why;
    const auto bytes = platform::readWholeFile(file.toStdString(), &why);
    if (!bytes)
        throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {file.toStdString(), why}));
    // Only item 0 of a background is ever replaced; any further items are saved unchanged.
    back.Items(0).Picture = makeBitmapPicture(*bytes);
    backimage->ShowPicture(back.Items(0));
}

void TEditor::MenuItem6Click()
{
    if (EditorMode == 0) {
        // Mode 0 means no Create choice and no successful Open has happened yet.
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
    // "skin" becomes "skin.frwp", "skin.FRWP" becomes "skin.FRWP.frwp", and a name holding ".frwp"
    // anywhere is left as it is.
    if (name.find(extension) == std::string::npos) // exactly, letter case and all
        name += extension;
    if (planeMode) {
        // Items 1 to 8 are marked transparent before saving; item 0 keeps its own flag.
        for (int32_t i = 1; i <= 8 && i < plane.Count(); ++i)
            plane.Items(i).Transparent = true;
        plane.SaveToFile(name);
    } else {
        back.SaveToFile(name);
    }
}

void TEditor::FormCloseQuery(bool& CanClose)
{
    // Re-enables the window passed as skins to SetWindows, on every close of the editor.
    skins_->setEnabled(true);
    CanClose = true;
}

void TEditor::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    platform::guarded([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}
