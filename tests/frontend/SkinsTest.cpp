// The skins manager and the skin editor over the real game window, headless, on folder fixtures.
#include "app/Program.h"
#include "engine/FormatsCollection.h"
#include "engine/FormatsDib.h"
#include "platform/headless/Headless.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Fixture for the skins manager tests. It installs the headless platform and gives each test
// process its own temporary folder holding empty planes, backgrounds and other skin folders. It
// then starts the program against whatever skins.dat text a test passes to start.
class SkinsTest : public testing::Test {
protected:
    // The folder name carries the process id, so concurrently running test processes never share
    // their skin files.
    SkinsTest() : system(platform::installHeadless()), folder(fs::temp_directory_path() / ("skins-" + std::to_string(::getpid())))
    {
        // Messages are still collected in system.messages, which the tests clear and compare.
        system.printMessages = false;
        // Clearing first removes anything an earlier run with the same process id left behind, so
        // each listing holds only the files the test itself writes.
        fs::remove_all(folder);
        for (const char* sub : {"skins/planes", "skins/backgrounds", "skins/other"})
            fs::create_directories(folder / sub);
        // Qt would otherwise quit the application as soon as the manager or editor, the last
        // visible window, is closed during a test.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~SkinsTest() override
    {
        // The program goes first, so the folder is removed only once nothing that used it is
        // alive.
        program.reset();
        fs::remove_all(folder);
    }

    // Writes skins.dat, makes the program under the temporary folder and clicks the launcher's
    // Label6. The first test shows that this click opens the manager and disables the launcher.
    Program& start(const std::string& list)
    {
        // Binary mode keeps the \r\n line ends exactly as the tests give them.
        std::ofstream(folder / "skins" / "skins.dat", std::ios::binary) << list;
        program = std::make_unique<Program>((folder / "ferrowind").string(), "");
        // Level 2 is the level the flow tests show unlocking the skins menu.
        program->game.GameLevel = 2;
        program->launcher.show();
        program->launcher.Label6Click();
        return *program;
    }
    // A 4×4, 24-bit picture of one colour, 16 pixels in all.
    static DibImage square(TColor color)
    {
        DibImage image;
        image.Width = image.Height = 4;
        image.BitCount = 24;
        image.Pixels.assign(16, color);
        return image;
    }
    // A skin file of `count` pictures, the first named `name`.
    void writeSkin(const fs::path& path, const std::string& name, int count = 9)
    {
        TPictureCollection skin;
        for (int i = 0; i < count; ++i) {
            TPictureCollectionItem& item = skin.Add();
            if (i == 0)
                item.SetName(name);
            item.Picture = makeDibPicture(square(clRed));
        }
        skin.SaveToFile(path.string());
    }
    // Binary mode so \r\n compares byte for byte; a missing file reads as an empty string.
    std::string readAll(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Boxes 1 and 2 are players 1 and 2, and box 4 reflects the third line of skins.dat.
    QString shown(int box) { return program->skins.ComboBox[box]->currentText(); }
    QStringList items(int box)
    {
        QStringList all;
        for (int i = 0; i < program->skins.ComboBox[box]->count(); ++i)
            all << program->skins.ComboBox[box]->itemText(i);
        return all;
    }

    platform::HeadlessPlatform& system;
    fs::path folder;
    std::unique_ptr<Program> program;
};

// Walks open, list, select and close.
TEST_F(SkinsTest, TheLauncherOpensTheManagerWhichListsAndSelects)
{
    writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
    writeSkin(folder / "skins" / "planes" / "blue.frwp", "blue");
    // A dot-file and a non-.frwp file, neither of which may appear in the list.
    std::ofstream(folder / "skins" / "planes" / ".hidden.frwp") << "x";
    std::ofstream(folder / "skins" / "planes" / "notes.txt") << "x";
    Program& p = start("RED.FRWP\r\nDefault\r\n"); // two lines; the first in another letter case
    EXPECT_TRUE(p.skins.isVisible());
    EXPECT_FALSE(p.launcher.isEnabled());
    // blue.frwp comes before Red.frwp although 'R' sorts before 'b' in ASCII, so the listing
    // ignores letter case; Default is appended last.
    EXPECT_EQ(items(1), (QStringList{"blue.frwp", "Red.frwp", "Default"}));
    // The recorded RED.FRWP matches Red.frwp without regard to case, and the box shows the file's
    // own spelling.
    EXPECT_EQ(shown(1), "Red.frwp");
    EXPECT_EQ(shown(2), "Default");
    EXPECT_EQ(shown(4), "Default") << "a missing third line";
    EXPECT_EQ(items(3), QStringList{"Default"});
    // Box 3 offers Default yet has no current item.
    EXPECT_EQ(p.skins.ComboBox[3]->currentIndex(), -1);
    // Button2 closes without applying and gives the launcher back.
    p.skins.Button2Click();
    EXPECT_FALSE(p.skins.isVisible());
    EXPECT_TRUE(p.launcher.isEnabled());
}

TEST_F(SkinsTest, AnEmptyPlanesFolderOffersOnlyDefault)
{
    start("");
    EXPECT_EQ(items(1), QStringList{"Default"});
    EXPECT_EQ(shown(1), "Default");
    EXPECT_EQ(shown(2), "Default");
}

// Checks what applying loads and what it writes to skins.dat.
TEST_F(SkinsTest, ApplyingLoadsTheSkinsAndRecordsExactlyThreeLines)
{
    writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
    // sky.png is not offered as a background skin, so naming it on the third line selects nothing
    // in box 4.
    std::ofstream(folder / "skins" / "backgrounds" / "sky.png") << "not listed";
    Program& p = start("Default\r\nDefault\r\nsky.png\r\n");
    EXPECT_EQ(p.skins.ComboBox[4]->currentIndex(), -1) << "there, but not a background skin's name";
    // Noted so the test can show that applying with nothing chosen in box 3 leaves the general
    // pictures alone.
    const int images = p.game.Images.Items.Count();
    p.skins.ComboBox[2]->setCurrentText("Red.frwp");
    p.skins.Button1Click();
    EXPECT_EQ(p.game.P2Images.Items.Items(0).Name(), "red");
    EXPECT_EQ(p.game.Images.Items.Count(), images) << "nothing chosen in Остальное";
    // Exactly three \r\n lines: Default, Red.frwp, and an empty third line because box 4 had no
    // current item.
    EXPECT_EQ(readAll(folder / "skins" / "skins.dat"), "Default\r\nRed.frwp\r\n\r\n");
    EXPECT_FALSE(p.skins.isVisible());

    // The empty line reads as Default; "Default" after a skin keeps that skin for this run.
    p.skins.Open();
    EXPECT_EQ(shown(4), "Default");
    p.skins.ComboBox[2]->setCurrentText("Default");
    p.skins.Button1Click();
    // Choosing Default after a skin was loaded does not bring the built-in pictures back; player 2
    // still flies "red".
    EXPECT_EQ(p.game.P2Images.Items.Items(0).Name(), "red");
    // The third line is now Default, since reopening made box 4 show Default.
    EXPECT_EQ(readAll(folder / "skins" / "skins.dat"), "Default\r\nDefault\r\nDefault\r\n");
}

// Runs each player separately on a freshly started program, because start rewrites skins.dat each
// time.
TEST_F(SkinsTest, EachPlayersChoiceLoadsIntoThatPlayersPicturesOnly)
{
    writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
    for (const int player : {1, 2}) {
        SCOPED_TRACE(player);
        Program& p = start("Default\r\nDefault\r\nDefault\r\n");
        // The combo box index equals the player number.
        p.skins.ComboBox[player]->setCurrentText("Red.frwp");
        p.skins.Button1Click();
        // Comparing the two booleans demands "red" in the chosen player's list and in no other.
        EXPECT_EQ(p.game.P1Images.Items.Items(0).Name() == "red", player == 1);
        EXPECT_EQ(p.game.P2Images.Items.Items(0).Name() == "red", player == 2);
        EXPECT_EQ(readAll(folder / "skins" / "skins.dat"),
                  player == 1 ? "Red.frwp\r\nDefault\r\nDefault\r\n" : "Default\r\nRed.frwp\r\nDefault\r\n");
        // The old program is destroyed before the next start makes a new one over the same folder.
        program.reset();
    }
}

TEST_F(SkinsTest, EveryActivationBringsTheRecordedChoiceBack)
{
    writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
    // A single-line skins.dat still selects Default for player 1.
    Program& p = start("Default\r\n");
    p.skins.ComboBox[1]->setCurrentText("Red.frwp");
    // Sent straight to the manager, activation rereads skins.dat, so the unapplied Red.frwp choice
    // in box 1 falls back to the recorded Default.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&p.skins, &activate);
    EXPECT_EQ(shown(1), "Default");
}

TEST_F(SkinsTest, BrokenAndShortSkinsAreRefusedWithoutHarm)
{
    // Broken.frwp is not a picture collection at all, while Half.frwp is a valid collection of
    // only 4 pictures.
    std::ofstream(folder / "skins" / "planes" / "Broken.frwp") << "not a skin";
    writeSkin(folder / "skins" / "planes" / "Half.frwp", "half", 4);
    Program& p = start("Default\r\nDefault\r\nDefault\r\n");
    const int pictures = p.game.P1Images.Items.Count();
    // Each file is paired with a fragment that must appear in the single message its refusal
    // produces.
    for (const auto& [file, message] : {std::pair{"Broken.frwp", "Invalid stream format"},
                                        std::pair{"Half.frwp", "no plane skin: it holds 4 pictures, a plane needs 9"}}) {
        system.messages.clear();
        p.skins.ComboBox[1]->setCurrentText(file);
        // Clicking the button widget goes through the same apply path as calling Button1Click.
        p.skins.Button[1]->click();
        // ASSERT, so messages[0] is never read from an empty list.
        ASSERT_EQ(system.messages.size(), 1u) << file;
        EXPECT_NE(system.messages[0].find(message), std::string::npos) << system.messages[0];
        // A refusal leaves the player's pictures, skins.dat and the open manager exactly as they
        // were.
        EXPECT_EQ(p.game.P1Images.Items.Count(), pictures) << "the list as it was";
        EXPECT_EQ(readAll(folder / "skins" / "skins.dat"), "Default\r\nDefault\r\nDefault\r\n") << "not rewritten";
        EXPECT_TRUE(p.skins.isVisible());
    }
}

TEST_F(SkinsTest, DownloadLinkAndEditor)
{
    Program& p = start("");
    // The headless platform records the opened address instead of launching anything.
    p.skins.Button4Click();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{SkinsPage});
    EXPECT_TRUE(system.messages.empty());
    // With opening made to fail, the manager reports one message that names the address.
    system.failOpeningUrls = true;
    p.skins.Button[4]->click();
    EXPECT_EQ(system.messages, std::vector<std::string>{"Ferrowind: Не удалось открыть адрес " + std::string(SkinsPage) +
                                                        ": не нашлось программы, которая открывает такие адреса."});
    // Button3 opens the editor and disables the manager until the editor is closed.
    p.skins.Button3Click();
    EXPECT_FALSE(p.skins.isEnabled());
    EXPECT_TRUE(p.editor.isVisible());
    p.editor.close();
    EXPECT_TRUE(p.skins.isEnabled());
}

// Adds scripted answers to the editor's file dialogs on top of the manager fixture.
class EditorTest : public SkinsTest {
protected:
    // Answers the editor's file questions from a list, and records them.
    void answer(std::vector<QString> answers)
    {
        answers_ = std::move(answers);
        program->editor.ChooseFile = [this](const TEditor::FileQuestion& question) {
            questions.push_back(question);
            if (answers_.empty())
                return QString();
            QString next = answers_.front();
            answers_.erase(answers_.begin());
            return next;
        };
    }
    // Writes a 4×4 BMP of one colour into the folder, named after the colour's number, and returns
    // its path for use as an answer.
    QString bitmap(TColor color)
    {
        const fs::path path = folder / ("picture-" + std::to_string(color) + ".bmp");
        const std::vector<uint8_t> bytes = writeBmpFile(square(color));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return QString::fromStdString(path.string());
    }
    // Every question asked, in order, with its filter, save flag, overwrite flag and folder.
    std::vector<TEditor::FileQuestion> questions;

private:
    std::vector<QString> answers_;
};

// Saving from a fresh editor with nothing loaded only produces the error message.
TEST_F(EditorTest, NothingToSaveAtFirst)
{
    Program& p = start("");
    p.skins.Button3Click();
    p.editor.MenuItem6Click();
    EXPECT_EQ(system.messages, std::vector<std::string>{"Ошибка: Нечего сохранять!"});
}

TEST_F(EditorTest, ANewPlaneWithOnePictureReplacedIsSavedAsAPlaneSkin)
{
    Program& p = start("");
    p.skins.Button3Click();
    TEditor& editor = p.editor;
    // N2 starts a new plane: mode 1, the plane-type control shown, and a window 329 high.
    editor.N2Click();
    EXPECT_EQ(editor.EditorMode, 1);
    EXPECT_TRUE(editor.SkinType1->isVisibleTo(&editor));
    EXPECT_EQ(editor.height(), 329);
    EXPECT_EQ(editor.plane.Items(0).Name(), "") << "copied without names";
    const QString planes = QString::fromStdString((folder / "skins" / "planes").string());
    // The first answer is the bitmap for ImageClick(3); the next three are save names. Mine
    // becomes Mine.frwp, Loud.FRWP becomes Loud.FRWP.frwp, and Kept.frwp.old is kept as typed.
    answer({bitmap(clLime), planes + "/Mine", planes + "/Loud.FRWP", planes + "/Kept.frwp.old"});
    editor.ImageClick(3);
    editor.MenuItem6Click();
    editor.MenuItem6Click();
    editor.MenuItem6Click();
    // Four questions in all: one open and three saves.
    ASSERT_EQ(questions.size(), 4u);
    EXPECT_EQ(questions[0].filter.toStdString(), "Bitmap (bmp) (*.bmp)");
    EXPECT_TRUE(questions[1].save);
    EXPECT_TRUE(questions[1].confirmOverwrite) << "a plane asks before overwriting";
    // The suggested folder is the planes folder with a trailing slash.
    EXPECT_EQ(questions[1].folder.toStdString(), (folder / "skins" / "planes").string() + "/");
    for (const char* file : {"Mine.frwp", "Loud.FRWP.frwp", "Kept.frwp.old"})
        EXPECT_TRUE(fs::exists(folder / "skins" / "planes" / file)) << file;

    std::ifstream in(folder / "skins" / "planes" / "Mine.frwp", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<PictureItemRecord> items = readPictureCollection(bytes);
    ASSERT_EQ(items.size(), 9u);
    // The replaced picture is stored as a TBitmap, while the untouched ones stay TDIB.
    EXPECT_EQ(items[3].Picture.Class, PictureClass::TBitmap);
    EXPECT_EQ(items[3].Picture.Decode().Pixel(0, 0), clLime);
    EXPECT_EQ(items[2].Picture.Class, PictureClass::TDIB);
    // Pictures 1 to 8 are saved transparent; picture 0 is not checked.
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(items[i].Transparent) << i;

    // Back in the manager, the new skin is listed at once, and it flies for player 2.
    editor.close();
    // Activation rereads the planes folder, so the just-saved Mine.frwp can be selected.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&p.skins, &activate);
    p.skins.ComboBox[2]->setCurrentText("Mine.frwp");
    ASSERT_EQ(shown(2), "Mine.frwp");
    p.skins.Button1Click();
    EXPECT_EQ(p.game.P2Images.Items.Items(3).Picture.Class, PictureClass::TBitmap);
}

TEST_F(EditorTest, BackgroundsAndTheModeSurviveClosing)
{
    Program& p = start("");
    p.skins.Button3Click();
    TEditor& editor = p.editor;
    const QString backgrounds = QString::fromStdString((folder / "skins" / "backgrounds").string());
    // MenuItem3 starts a background: mode 2 and a window 260 high.
    editor.MenuItem3Click();
    EXPECT_EQ(editor.EditorMode, 2);
    EXPECT_EQ(editor.height(), 260);
    // The bitmap goes into the background; the save name Night is saved with .frwb added.
    answer({bitmap(clBlue), backgrounds + "/Night"});
    editor.backimageClick();
    editor.MenuItem6Click();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_FALSE(questions[1].confirmOverwrite) << "a background does not ask";
    EXPECT_TRUE(fs::exists(folder / "skins" / "backgrounds" / "Night.frwb"));
    editor.close();
    // Reopening finds the mode and the background picture as they were before closing.
    p.skins.Button3Click();
    EXPECT_EQ(editor.EditorMode, 2);
    EXPECT_EQ(editor.back.Items(0).Picture.Decode().Pixel(0, 0), clBlue);
}

TEST_F(EditorTest, OpeningABrokenOrShortPlaneChangesNothing)
{
    std::ofstream(folder / "skins" / "planes" / "Broken.frwp") << "not a skin";
    writeSkin(folder / "skins" / "planes" / "Half.frwp", "half", 4);
    writeSkin(folder / "skins" / "planes" / "Whole.frwp", "whole");
    Program& p = start("");
    p.skins.Button3Click();
    TEditor& editor = p.editor;
    const QString planes = QString::fromStdString((folder / "skins" / "planes").string());
    // The empty fourth answer cancels the fourth open.
    answer({planes + "/Broken.frwp", planes + "/Half.frwp", planes + "/Whole.frwp", QString()});
    for (int i = 0; i < 2; ++i) {
        // Run through platform::guarded; the two refused files together must leave exactly two
        // messages.
        platform::guarded([&] { editor.N7Click(); });
        // After each refusal the editor is still in mode 0 with an empty plane.
        EXPECT_EQ(editor.EditorMode, 0);
        EXPECT_EQ(editor.plane.Count(), 0);
    }
    EXPECT_EQ(system.messages.size(), 2u);
    editor.N7Click();
    EXPECT_EQ(editor.EditorMode, 1);
    EXPECT_EQ(editor.plane.Items(0).Name(), "whole");
    editor.N7Click(); // cancelled
    EXPECT_EQ(editor.plane.Items(0).Name(), "whole");
    // The open question offers only .frwp plane files.
    EXPECT_EQ(questions[0].filter.toStdString(), "Plane Model for Ferrowind (frwp) (*.frwp)");
}

} // namespace
