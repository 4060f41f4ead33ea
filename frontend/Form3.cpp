/*
 * Builds and runs the launcher window, a borderless window whose outline comes from a built-in
 * bitmap with pure red cut out, and on it six clickable text entries, each doubled by a black
 * panel laid over it. Showing the window sets the mask to a small ellipse, and the first paint
 * after that starts a 16 ms timer that grows the mask one step per tick until it equals the full
 * skin region. Starting the game reads the skins list and loads each chosen skin into the game's
 * image lists, falling back to the built-in pictures. Every problem is reported in one error, and
 * then the launcher hides and the game window shows. Closing the launcher quits the application's
 * event loop.
 */
#include "Form3.h"
#include "DialogFont.h"

#include "SkinsList.h"
#include "WindowPlace.h"

#include "engine/Assets.h"
#include "engine/Errors.h"
#include "game/Form1.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Windows1251.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
// One launcher entry: its caption and its vertical place. The left edge of 10 and the width of 205
// are the same for all entries and are set in styleEntry.
struct Entry {
    const char* caption;
    int top, height;
};
// Label1 to Label6, as they stand on the face.
constexpr Entry Entries[6] = {{"Начать игру", 38, 17}, {"Поиск обновлений", 90, 13}, {"Написать письмо", 116, 17},
                              {"Посетить сайт", 142, 17}, {"Выход", 168, 17},            {"Скины", 64, 13}};

platform::Platform& system() { return platform::current(); }

// Places an entry at the shared left edge and width, then applies centred dialog-font text, silver
// on the given background. Panels get this again on every show, so their look is restored before
// they are raised.
void styleEntry(QLabel* entry, const Entry& place, const char* background)
{
    entry->setGeometry(10, place.top, 205, place.height);
    entry->setText(QString::fromUtf8(place.caption));
    entry->setAlignment(Qt::AlignCenter);
    entry->setFont(DialogFont());
    entry->setStyleSheet(QString("color: silver; background: %1;").arg(background));
}

} // namespace

// An unset variable and an empty one both fall back to the built-in address.
std::string UpdateInfoAddress()
{
    const char* address = std::getenv("FERROWIND_UPDATE_URL");
    return address && *address ? address : "http://ferrowind.invalid/update.txt";
}

// Only a left-button release inside the label counts, so a press dragged off the label before
// release does nothing. The click runs through platform::guarded.
void TLauncherLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        platform::guarded(click_);
}

TForm3::TForm3() : BitmapFormSkin1(this)
{
    setWindowTitle(QString::fromUtf8("Ферровинд"));
    setWindowFlag(Qt::FramelessWindowHint);
    using Click = void (TForm3::*)();
    static constexpr Click clicks[6] = {&TForm3::Label1Click, &TForm3::Label2Click, &TForm3::Label3Click,
                                        &TForm3::Label4Click, &TForm3::Label5Click, &TForm3::Label6Click};
    for (size_t i = 0; i < 6; ++i) {
        // The lambda captures its own index, so label i and panel i both call the same Label
        // member.
        const auto click = [this, i] { (this->*clicks[i])(); };
        Labels[i] = new TLauncherLabel(this, click);
        styleEntry(Labels[i], Entries[i], "transparent");
        Panels[i] = new TLauncherLabel(this, click);
        styleEntry(Panels[i], Entries[i], "black"); // in place before the shape takes the controls in
    }
    // The face: pure red is cut out of the window.
    const std::vector<uint8_t> face = BuiltinFile("launcher.bmp");
    // The skin is decoded as BMP from data built into the program, not read from disk.
    BitmapFormSkin1.SetSkin(QImage::fromData(face.data(), static_cast<int>(face.size()), "BMP"));
    BitmapFormSkin1.SetTransparentColor(qRgb(255, 0, 0));
    BitmapFormSkin1.SetOptions(soControls | soSkin | soAutoSize | soClientDrag);
    BitmapFormSkin1.SetActive(true);
    CentreOnScreen(*this);

    UpdateChecker1.InfoFileURL = UpdateInfoAddress();
    UpdateChecker1.RestartParams = AfterUpgradeArgument;
    UpdateChecker1.VersionDate = "12/12/2002";
    UpdateChecker1.VersionNumber = "1";
    UpdateChecker1.ShowMessages =
        mAskUpgrade | mConnLost | mHostUnreachable | mLostFile | mNoInfoFile | mNoUpdateAvailable | mPasswordRequest;
    UpdateChecker1.ProgramPath = QCoreApplication::applicationFilePath().toStdString();
    // Files are replaced in place only when the program's folder is not judged an installed
    // program folder.
    UpdateChecker1.ReplacesFiles = !platform::isInstalledProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    UpdateChecker1.DownloadPage = MakerHomePage;
    // Ending the program from the checker goes through close(), and closeEvent then quits the
    // event loop.
    UpdateChecker1.ui.endProgram = [this] { close(); };
    UpdateChecker1.Owner = this;

    openingTimer_.setInterval(16); // a step a frame
    connect(&openingTimer_, &QTimer::timeout, this, [this] { openingStep(); });
}

// Only the width is compared. A 1024 x 600 screen gets no warning, while 1280 x 1024 gets the
// caption and a text naming 1280x1024.
std::pair<std::string, std::string> TForm3::screenWarning(int width, int height)
{
    if (width == 1024)
        return {};
    return {"Рекомендуемое расширение: 1024x768",
            "При запуске игры c расширением экрана " + std::to_string(width) + "x" + std::to_string(height) +
                " могут возникнуть проблемы с прорисовкой спрайтов!"};
}

void TForm3::FormShow()
{
    system().showCursor(true);
    // Each panel lies exactly over its label and shows the same text, silver on black.
    for (size_t i = 0; i < 6; ++i) {
        styleEntry(Panels[i], Entries[i], "black");
        Panels[i]->raise();
    }
}

void TForm3::Label1Click()
{
    platform::Platform& platform = system();
    const platform::Size screen = platform.screenSize();
    if (const auto [caption, text] = screenWarning(screen.width, screen.height); !caption.empty())
        platform.showMessage(caption, text);

    // Skins that cannot be used never keep the player from the game: each one is named with what
    // is wrong, and the game starts with the built-in pictures in its place.
    std::vector<std::string> unusable;
    const SkinsFolders folders(game_->AppFolder);
    std::array<std::string, 3> names{DefaultSkin, DefaultSkin, DefaultSkin};
    try {
        // The four folders are created only when the skins folder itself is missing. An existing
        // skins folder with a missing subfolder is left as it is.
        if (!std::filesystem::exists(folders.skins)) {
            for (const std::string* folder : {&folders.skins, &folders.planes, &folders.backgrounds, &folders.other})
                EnsureFolder(*folder);
        }
        // If reading throws EInOutError, all three names stay DefaultSkin and the error joins the
        // list of problems.
        names = ReadSkinsList(folders);
    } catch (const EInOutError& error) {
        unusable.push_back(error.what());
    }
    // A line is reported only when it is non-empty and not a skin file name. Lines are numbered
    // from 1 in the message.
    for (size_t line = 0; line < names.size(); ++line)
        if (!names[line].empty() && !IsSkinFileName(names[line]))
            unusable.push_back("В строке " + std::to_string(line + 1) + " файла " + folders.list + " нет имени файла скина.");
    CheckSkinNames(folders, names);
    Player1SkinName = names[0];
    Player2SkinName = names[1];
    BackgroundSkinName = names[2];
    // The load lambda leaves the list untouched for DefaultSkin. Otherwise it resolves the file
    // inside its folder, and on any std::exception from the loader it records the path and reason,
    // then refills the list's items with the built-in pictures stored under listName.
    const auto load = [&](TDXImageList& list, const char* listName, const std::string& name, const std::string& folder,
                          void (*loader)(TDXImageList&, const std::string&)) {
        if (name == DefaultSkin)
            return;
        const std::string path = platform::resolvePath(folder + name);
        try {
            loader(list, path);
        } catch (const std::exception& error) {
            unusable.push_back("Скин " + path + " не загружен: " + error.what());
            LoadBuiltinPictures(list.Items, listName);
        }
    };
    load(game_->P1Images, "P1Images", Player1SkinName, folders.planes, LoadPlaneSkin);
    load(game_->P2Images, "P2Images", Player2SkinName, folders.planes, LoadPlaneSkin);
    load(game_->BackGround, "BackGround", BackgroundSkinName, folders.backgrounds, LoadSkin);
    // Problems are joined one per line into a single error. The game starts afterwards whether or
    // not there were any.
    if (!unusable.empty()) {
        std::string text;
        for (const std::string& problem : unusable)
            text += problem + "\n";
        platform.showError(EInOutError(text + "Вместо этого в игре будут встроенные картинки."));
    }

    hide();
    game_->Show();
    platform.showCursor(false);
}

void TForm3::Label2Click() { UpdateChecker1.CheckNow(); }

void TForm3::Label3Click() { system().openLink(MakerMail); }

void TForm3::Label4Click() { system().openLink(MakerHomePage); }

void TForm3::Label5Click() { close(); }

void TForm3::Label6Click()
{
    // Skins need GameLevel 2 or higher. The launcher is disabled before the manager opens, and
    // nothing here enables it again.
    if (game_->GameLevel >= 2) {
        setEnabled(false); // until the skins manager closes
        if (OpenSkins)
            OpenSkins();
        return;
    }
    system().showMessage("Внимание", "Чтобы получить доступ к этому меню\r\n"
                                     "(выбор, создание, редактирование скинов; загрузка скинов из интернета; смена фона и др.)\r\n"
                                     "необходимо выиграть у компьютера хотя бы на среднем уровне сложности!");
}

QRegion TForm3::openingShape(int step) const
{
    const QRegion shape = BitmapFormSkin1.Region();
    if (step >= OpeningSteps)
        return shape;
    const double t = static_cast<double>(step) / OpeningSteps;
    // Fast at first, settling at the end; never an empty shape, which would show the whole window.
    const double size = 0.05 + 0.95 * (1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t));
    const QRect all = shape.boundingRect();
    const int halfWidth = static_cast<int>(all.width() * size * 0.75) + 1;
    const int halfHeight = static_cast<int>(all.height() * size * 0.75) + 1;
    return shape & QRegion(all.center().x() - halfWidth, all.center().y() - halfHeight, 2 * halfWidth,
                           2 * halfHeight, QRegion::Ellipse);
}

// Steps, not time: a start that keeps the program busy for a moment still shows every step.
void TForm3::openingStep()
{
    openingStep_ = std::min(openingStep_ + 1, OpeningSteps);
    setMask(openingShape(openingStep_));
    update(); // what the larger shape shows was never painted

    if (openingStep_ == OpeningSteps)
        openingTimer_.stop();
}

// Each show restarts the animation from step 0 with the smallest mask. The timer start waits for
// the first paint, so no steps pass before the window is on screen.
void TForm3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::guarded([this] { FormShow(); });
    // The window is not on screen yet: it appears with the animation's first step, which goes on
    // once the window is painted.
    openingTimer_.stop();
    openingStep_ = 0;
    setMask(openingShape(0));
    openingPending_ = true;
}

// Only the first paint after a show starts the timer; later paints leave it alone.
void TForm3::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (openingPending_) {
        openingPending_ = false;
        openingTimer_.start();
    }
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // The main window: its closing ends the event loop, and with it the program.
    event->accept();
    QCoreApplication::quit();
}
