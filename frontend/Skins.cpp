/*
 * Builds the skins manager window and carries out its choices. On every showing or activation it
 * refills the four lists from the skins folders and selects the names recorded in skins.dat. On OK
 * it loads each picked skin into the game's image lists and rewrites the record. Lists 1, 2 and 4
 * match the three lines of skins.dat; list 3, the other pictures, is never recorded and starts
 * with nothing selected. Every button and event handler runs inside platform::guarded, and closing
 * the window re-enables the launcher.
 */
#include "Skins.h"
#include "DialogFont.h"
#include "Editor.h"
#include "WindowPlace.h"

#include "SkinsList.h"

#include "game/Form1.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
QString text(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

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
    // Each entry's number is its ComboBox index, so the background list is ComboBox[4] although it
    // is built third; ComboBox[0] stays null.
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
    // Button[0] stays null. Each click reaches its member function through the stored
    // pointer-to-member, wrapped in platform::guarded.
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
    CentreOnScreen(*this);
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
    // Each list ends with a "Default" item after the sorted files, so a name that CheckSkinNames
    // turned into "Default" always finds an item.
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
    // The record is read only after the lists are filled; CheckSkinNames then turns a damaged
    // name, or one whose file is gone, into "Default".
    std::array<std::string, 3> names = ReadSkinsList(folders);
    CheckSkinNames(folders, names);
    const int boxes[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i)
        ComboBox[boxes[i]]->setCurrentIndex(
            ComboBox[boxes[i]]->findText(QString::fromStdString(names[i]), Qt::MatchFixedString)); // ignoring case
    // With no selection, currentText is empty, so OK loads nothing into game_->Images unless a
    // file is picked here.
    ComboBox[3]->setCurrentIndex(-1);
}

void Tskins::Button1Click()
{
    const SkinsFolders folders(game_->AppFolder);
    const auto chosen = [this](int box) { return ComboBox[box]->currentText().toStdString(); };
    // An empty or "Default" choice is skipped, so that slot keeps the game's current pictures.
    const auto picked = [&chosen](int box) { return !chosen(box).empty() && chosen(box) != DefaultSkin; };
    // Loads run one after another: a throw from player 2's skin leaves player 1's pictures already
    // replaced, and skins.dat is not written.
    if (picked(1))
        LoadPlaneSkin(game_->P1Images, platform::resolvePath(folders.planes + chosen(1)));
    if (picked(2))
        LoadPlaneSkin(game_->P2Images, platform::resolvePath(folders.planes + chosen(2)));
    if (picked(3))
        LoadSkin(game_->Images, platform::resolvePath(folders.other + chosen(3)));
    if (picked(4))
        LoadSkin(game_->BackGround, platform::resolvePath(folders.backgrounds + chosen(4)));
    // A player box with no selection is written as an empty line, which the next read turns into
    // "Default".
    WriteSkinsList(folders, {chosen(1), chosen(2), chosen(4)});
    close();
}

void Tskins::Button2Click() { close(); }

void Tskins::Button3Click()
{
    setEnabled(false); // until the editor closes
    editor_->Open();
}

void Tskins::Button4Click() { platform::current().openLink(SkinsPage); }

void Tskins::FormCloseQuery(bool& CanClose)
{
    // Runs on every close, whether from OK, Cancel or the title bar.
    launcher_->setEnabled(true);
    CanClose = true;
}

bool Tskins::event(QEvent* event)
{
    // Every showing and every activation lists the folders and reads the choice again.
    const bool handled = QWidget::event(event);
    // The base handler runs first, then the lists are rebuilt, so each activation also picks up
    // files added to the folders in the meantime.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        platform::guarded([this] { FormShow(); });
    return handled;
}

void Tskins::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    platform::guarded([&] { FormCloseQuery(canClose); });
    // canClose starts true, and FormCloseQuery only sets it true, so every close is accepted.
    event->setAccepted(canClose);
}
