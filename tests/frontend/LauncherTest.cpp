// The launcher: its shape from the face picture, and its six entries, with the real game window
// behind it, headless.
#include "app/Program.h"
#include "engine/Pictures.h"
#include "platform/Windows1251.h"
#include "platform/headless/Headless.h"
#include "tests/platform/RunEvents.h"
#include "tests/upgrade/TestHttpServer.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Builds an RGB32 image from text rows, one character per pixel, sized by the first row. Any
// character but 'r' gives the same dark, non-red colour, so only 'r' is see-through when red is
// the key.
QImage picture(const std::vector<std::string>& rows)
{
    // '#' a face pixel, 'r' pure red.
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x] == 'r' ? qRgb(255, 0, 0) : qRgb(20, 30, 40));
    return image;
}

TEST(PictureRegionTest, RunsOfPixelsThatAreNotRed)
{
    EXPECT_EQ(PictureRegion(picture({"####", "####"}), qRgb(255, 0, 0)), QRegion(0, 0, 4, 2)) << "no red: a rectangle";
    EXPECT_TRUE(PictureRegion(picture({"rrrr"}), qRgb(255, 0, 0)).isEmpty()) << "a red row adds nothing";
    // Red cells are cut out: the top row keeps its middle two pixels, the middle row nothing, and
    // the bottom row its two corners as separate runs.
    const QRegion region = PictureRegion(picture({"r##r", "rrrr", "#rr#"}), qRgb(255, 0, 0));
    EXPECT_EQ(region, QRegion(1, 0, 2, 1) + QRegion(0, 2, 1, 1) + QRegion(3, 2, 1, 1));
    // A colour one step from red is not see-through.
    QImage nearly = picture({"r"});
    nearly.setPixel(0, 0, qRgb(254, 0, 0));
    EXPECT_EQ(PictureRegion(nearly, qRgb(255, 0, 0)), QRegion(0, 0, 1, 1));
}

TEST(BitmapFormSkinTest, ShapesItsWindowAndOnlyAWindow)
{
    QWidget window;
    QWidget* child = new QWidget(&window);
    child->setGeometry(0, 0, 1, 1);
    TBitmapFormSkin skin(&window);
    skin.SetOptions(soSkin | soAutoSize | soClientDrag);
    skin.SetSkin(picture({"r##r", "####"}));
    skin.SetActive(true);
    EXPECT_EQ(window.size(), QSize(4, 2)) << "the picture's size";
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "and it cannot be resized";
    // 'r##r' over '####' gives the top row's middle run plus the whole second row; soAutoSize gave
    // the window the picture's 4×2 size.
    EXPECT_EQ(window.mask(), QRegion(1, 0, 2, 1) + QRegion(0, 1, 4, 1));
    // With soControls the red corner at (0, 0), where the child control lies, stays in the mask.
    skin.SetOptions(soSkin | soAutoSize | soControls);
    EXPECT_TRUE(window.mask().contains(QPoint(0, 0))) << "the controls belong to the shape";
    skin.SetActive(false);
    EXPECT_TRUE(window.mask().isEmpty()) << "the normal outline again";

    // A skin owned by a child widget rather than a top-level window refuses to activate and
    // throws.
    TBitmapFormSkin onAControl(child);
    try {
        onAControl.SetActive(true);
        FAIL() << "a control is no window";
    } catch (const EFormSkinException& error) {
        EXPECT_STREQ(error.what(), "Owner of TCustomFormSkin must be derived from TForm.");
    }
}

class LauncherTest : public testing::Test {
protected:
    // The folder is named after the process id, so test processes running side by side do not
    // share it; it is wiped before and after each test.
    LauncherTest() : system(platform::installHeadless()), folder(fs::temp_directory_path() / ("launcher-" + std::to_string(::getpid())))
    {
        system.printMessages = false;
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Keeps Qt from quitting when the launcher hides and no other window is left shown.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~LauncherTest() override
    {
        // The program is destroyed before its folder is removed.
        program.reset();
        fs::remove_all(folder);
    }

    Program& start()
    {
        // Each call makes a fresh Program and destroys the one the fixture held, so a loop can
        // start again inside one test.
        program = std::make_unique<Program>((folder / "ferrowind").string(), "");
        program->launcher.show();
        return *program;
    }
    void writeList(const std::string& text)
    {
        // The planes and backgrounds folders are made along with the list, so a test that wants
        // one gone must remove it after writing.
        fs::create_directories(folder / "skins" / "planes");
        fs::create_directories(folder / "skins" / "backgrounds");
        std::ofstream(folder / "skins" / "skins.dat", std::ios::binary) << text;
    }
    // A plane skin: nine pictures, the first named.
    void writeSkin(const fs::path& path, const std::string& name)
    {
        // Each of the nine items holds a 2×2, 24-bit picture filled with clRed; only the first
        // gets the name, which tests compare with the game's first picture.
        TPictureCollection skin;
        for (int i = 0; i < 9; ++i) {
            TPictureCollectionItem& item = skin.Add();
            if (i == 0)
                item.SetName(name);
            DibImage image;
            image.Width = image.Height = 2;
            image.BitCount = 24;
            image.Pixels.assign(4, clRed);
            item.Picture = makeDibPicture(image);
        }
        skin.SaveToFile(path.string());
    }
    void click(QWidget* entry)
    {
        // Only a button release is sent, at (5, 5) inside the entry; the entries act on it with no
        // press before it.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), entry->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(entry, &release);
    }
    std::string readAll(const fs::path& path)
    {
        // Binary mode keeps the \r\n line ends so they compare exactly.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    platform::HeadlessPlatform& system;
    fs::path folder;
    std::unique_ptr<Program> program;
};

TEST_F(LauncherTest, TheFaceShapesTheWindowAndThePanelsLieOverTheirLabels)
{
    Program& p = start();
    EXPECT_EQ(p.launcher.size(), QSize(223, 191));
    EXPECT_TRUE(p.launcher.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(p.launcher.windowTitle(), QString::fromUtf8("Ферровинд"));
    const QRegion shape = p.launcher.BitmapFormSkin1.Region();
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the red corner is cut out";
    EXPECT_TRUE(shape.contains(QPoint(111, 95)));
    const char* captions[] = {"Начать игру", "Поиск обновлений", "Написать письмо", "Посетить сайт", "Выход", "Скины"};
    for (size_t i = 0; i < 6; ++i) {
        // Each panel covers its label exactly and carries the caption; all labels share x 10 and
        // width 205, and differ only in vertical place and height.
        EXPECT_EQ(p.launcher.Panels[i]->geometry(), p.launcher.Labels[i]->geometry()) << i;
        EXPECT_EQ(p.launcher.Panels[i]->text(), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(p.launcher.Labels[i]->x(), 10);
        EXPECT_EQ(p.launcher.Labels[i]->width(), 205);
    }
    EXPECT_EQ(p.launcher.Labels[0]->geometry(), QRect(10, 38, 205, 17));
    EXPECT_EQ(p.launcher.Labels[5]->geometry(), QRect(10, 64, 205, 13));
}

// The window is mapped with the opening's first step already as its shape, opens step by step once
// it is painted, and ends whole.
TEST_F(LauncherTest, TheLauncherAppearsWithItsOpeningAndEndsWhole)
{
    Program& p = start();
    const QRegion shape = p.launcher.BitmapFormSkin1.Region();
    p.launcher.show();
    const QRegion first = p.launcher.mask();
    EXPECT_EQ(first, p.launcher.openingShape(0)) << "shaped before it is first on screen";
    EXPECT_TRUE(first.contains(QPoint(111, 95)));
    EXPECT_FALSE(first.contains(QPoint(20, 95))) << "the first step is a small part of the face";
    EXPECT_TRUE(p.launcher.opening());

    // Each step holds the one before and lies within the face; early on it is neither.
    for (int step = 1; step <= TForm3::OpeningSteps; ++step) {
        const QRegion before = p.launcher.openingShape(step - 1), now = p.launcher.openingShape(step);
        // (now & shape) == now means the step lies inside the face; (now & before) == before means
        // it contains the step before it.
        EXPECT_TRUE((now & shape) == now && (now & before) == before) << "step " << step;
    }
    const QRegion early = p.launcher.openingShape(TForm3::OpeningSteps / 4);
    EXPECT_TRUE(early != first && early != shape);
    EXPECT_EQ(p.launcher.openingShape(TForm3::OpeningSteps), shape);

    // Events are processed until the opening ends; false means it did not end within the helper's
    // wait.
    ASSERT_TRUE(runEventsUntil([&] { return !p.launcher.opening(); }));
    EXPECT_EQ(p.launcher.mask(), shape) << "whole after the opening";
}

TEST_F(LauncherTest, FirstStartMakesTheFoldersAndTheListAndPlaysTheBuiltInPictures)
{
    Program& p = start();
    const int builtin = p.game.P1Images.Items.Count();
    // Clicking the start entry in an empty folder creates the skins tree and a list of three
    // Default lines: player 1, player 2 and the background.
    click(p.launcher.Panels[0]);
    for (const char* sub : {"skins", "skins/planes", "skins/backgrounds", "skins/other"})
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    EXPECT_EQ(readAll(folder / "skins" / "skins.dat"), "Default\r\nDefault\r\nDefault\r\n");
    EXPECT_FALSE(p.launcher.isVisible());
    EXPECT_TRUE(p.game.Window().visible());
    // With Default everywhere the game keeps its built-in pictures and nothing is reported.
    EXPECT_EQ(p.game.P1Images.Items.Count(), builtin);
    EXPECT_TRUE(system.messages.empty());
}

TEST_F(LauncherTest, TheListChoosesSkinsThatExistIgnoringCase)
{
    struct Case {
        std::string list;
        bool skinsWithoutPlanes;
        std::string player1, player2;
    };
    // Lines are read in order as player 1 then player 2. A name with no file in planes, or a
    // missing line, falls back to Default, and names match files regardless of letter case.
    const Case cases[] = {
        {"Red.frwp\r\n", false, "Red.frwp", "Default"},                          // one line
        {"Missing.frwp\r\nRed.frwp\r\nDefault\r\n", false, "Default", "Red.frwp"}, // a name that is not there
        {"RED.FRWP\r\n", false, "RED.FRWP", "Default"},                          // another letter case
        {"Red.frwp\r\nRed.frwp\r\n", true, "Default", "Default"},                 // no planes folder
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "skins");
        writeList(c.list);
        // Removing planes after writeList leaves skins.dat with nothing its names could match.
        if (c.skinsWithoutPlanes)
            fs::remove_all(folder / "skins" / "planes");
        else
            writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
        Program& p = start();
        // Label1Click starts the game directly, without a mouse event.
        p.launcher.Label1Click();
        EXPECT_EQ(p.launcher.Player1SkinName, c.player1) << c.list;
        EXPECT_EQ(p.launcher.Player2SkinName, c.player2) << c.list;
        EXPECT_EQ(p.launcher.BackgroundSkinName, "Default");
        // The first picture is named red only when a real skin was loaded for that player.
        EXPECT_EQ(p.game.P1Images.Items.Items(0).Name() == "red", c.player1 != "Default") << c.list;
        EXPECT_EQ(p.game.P2Images.Items.Items(0).Name() == "red", c.player2 != "Default") << c.list;
        EXPECT_FALSE(fs::exists(folder / "skins" / "planes") && c.skinsWithoutPlanes) << "nothing is created";
    }
}

// Whatever is wrong with the skins, the game starts: the player is told what could not be used
// and plays with the built-in pictures in its place, while the skins that could be read are used.
TEST_F(LauncherTest, SkinsThatCannotBeUsedAreToldAndTheGameStartsWithoutThem)
{
    // The expected messages contain the folder path as text, so it is taken once.
    const std::string folderText = folder.string();
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string told; // a part of the message
        bool player1Red, player2Red;
    };
    // Each case damages the skins tree one way, names part of the expected message and says which
    // players still get the red skin. The garbled list is built with an explicit length of 27 so
    // its embedded NUL byte stays in the text.
    const Case cases[] = {
        {"player 1's skin broken",
         [&] {
             writeList("Broken.frwp\r\nRed.frwp\r\n");
             std::ofstream(folder / "skins" / "planes" / "Broken.frwp", std::ios::binary) << "not a skin";
         },
         "Скин " + folderText + "/skins/planes/Broken.frwp не загружен: Invalid stream format", false, true},
        {"player 2's skin too short",
         [&] {
             writeList("Red.frwp\r\nShort.frwp\r\n");
             // A collection with a single empty item: readable, but short of the nine pictures a
             // plane skin needs.
             TPictureCollection one;
             one.Add();
             one.SaveToFile((folder / "skins" / "planes" / "Short.frwp").string());
         },
         "Short.frwp is no plane skin: it holds 1 pictures, a plane needs 9", true, false},
        {"the background broken",
         [&] {
             writeList("Red.frwp\r\nRed.frwp\r\nSky.frwb\r\n");
             // A background file whose contents cannot be loaded as pictures.
             std::ofstream(folder / "skins" / "backgrounds" / "Sky.frwb", std::ios::binary) << "DXG";
         },
         "Sky.frwb не загружен", true, true},
        {"skins.dat garbled",
         [&] { writeList(std::string("Red.frwp\r\n\x01\x02\0\xff\r\n../../GAME.INI\r\n", 27)); },
         "В строке 2 файла " + folderText + "/skins/skins.dat нет имени файла скина.", true, false},
        {"skins.dat a folder",
         [&] {
             writeList("");
             // skins.dat is replaced by a folder of that name, so the list exists but cannot be
             // read as a file.
             fs::remove(folder / "skins" / "skins.dat");
             fs::create_directory(folder / "skins" / "skins.dat");
         },
         "skins.dat", false, false},
        {"skins a file", [&] { std::ofstream(folder / "skins") << "a file where the folder should be"; }, "/skins", false,
         false},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "skins");
        c.damage();
        // Red.frwp is written only where a planes folder exists. Where skins was made a file there
        // is none, so both players fall back.
        if (fs::is_directory(folder / "skins" / "planes"))
            writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
        system.messages.clear();
        Program& p = start();
        // Read right after start, before any skin is loaded, so this is the built-in picture's
        // name.
        const std::string builtin = p.game.P1Images.Items.Items(0).Name();
        const int builtinCount = p.game.P1Images.Items.Count();
        click(p.launcher.Panels[0]);
        // Each start gives exactly one message, however much is wrong, naming both the fault and
        // the fallback to built-in pictures.
        ASSERT_EQ(system.messages.size(), 1u) << c.what;
        EXPECT_NE(system.messages[0].find(c.told), std::string::npos) << c.what << ": " << system.messages[0];
        EXPECT_NE(system.messages[0].find("Вместо этого в игре будут встроенные картинки."), std::string::npos) << c.what;
        EXPECT_FALSE(p.launcher.isVisible()) << c.what;
        EXPECT_TRUE(p.game.Window().visible()) << c.what;
        EXPECT_EQ(p.game.P1Images.Items.Items(0).Name(), c.player1Red ? "red" : builtin) << c.what;
        EXPECT_EQ(p.game.P2Images.Items.Items(0).Name(), c.player2Red ? "red" : builtin) << c.what;
        // A player without a usable skin keeps the whole built-in set, never a partly replaced
        // one.
        EXPECT_EQ(p.game.P1Images.Items.Count(), c.player1Red ? 9 : builtinCount) << c.what << ": no half-empty list";
    }
}

// A skin loaded by an earlier start is not kept when its file breaks: the built-in pictures are.
TEST_F(LauncherTest, ASkinBrokenSinceTheLastStartGivesTheBuiltInPictures)
{
    writeList("Red.frwp\r\n");
    writeSkin(folder / "skins" / "planes" / "Red.frwp", "red");
    Program& p = start();
    const std::string builtin = p.game.P1Images.Items.Items(0).Name();
    p.launcher.Label1Click();
    ASSERT_EQ(p.game.P1Images.Items.Items(0).Name(), "red");
    // Overwrites the skin that loaded a moment ago.
    std::ofstream(folder / "skins" / "planes" / "Red.frwp", std::ios::binary) << "broken now";
    // Hiding the game and showing the launcher lets the start entry be used again in the same
    // Program.
    p.game.Window().hide();
    p.launcher.show();
    p.launcher.Label1Click();
    EXPECT_EQ(p.game.P1Images.Items.Items(0).Name(), builtin);
    EXPECT_EQ(system.messages.size(), 1u);
}

TEST_F(LauncherTest, AnotherScreenWidthIsWarnedAbout)
{
    // Only a width other than 1024 is warned about. 1280×1024 warns, while 1024×600 later says
    // nothing although its height differs.
    system.screen = {1280, 1024};
    Program& p = start();
    p.launcher.Label1Click();
    ASSERT_GE(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0], "Рекомендуемое расширение: 1024x768: При запуске игры c расширением экрана 1280x1024 могут "
                                  "возникнуть проблемы с прорисовкой спрайтов!");
    EXPECT_TRUE(p.game.Window().visible()) << "after OK the start goes on";
    // A fresh Program follows, so the next start sees the new screen size.
    program.reset();
    system.messages.clear();
    system.screen = {1024, 600};
    start().launcher.Label1Click();
    EXPECT_TRUE(system.messages.empty());
}

TEST_F(LauncherTest, PanelsDoWhatTheirLabelsDo)
{
    Program& p = start();
    click(p.launcher.Panels[2]);
    click(p.launcher.Labels[2]);
    click(p.launcher.Panels[3]);
    // The panel and the label of one entry open the same address; the headless platform records
    // each opening instead of launching anything.
    EXPECT_EQ(system.openedUrls, (std::vector<std::string>{MakerMail, MakerMail, MakerHomePage}));
    EXPECT_EQ(std::string(MakerMail).rfind("mailto:", 0), 0u);
    EXPECT_NE(std::string(MakerMail).find("?subject=Ferrowind"), std::string::npos);
    EXPECT_TRUE(system.messages.empty());

    // Without a mail program or a browser, each link says so with its address.
    system.failOpeningUrls = true;
    // The mail entry is clicked by its panel and the site entry by its label, and each reports the
    // failure with its own address.
    click(p.launcher.Panels[2]);
    click(p.launcher.Labels[3]);
    const std::string why = ": не нашлось программы, которая открывает такие адреса.";
    EXPECT_EQ(system.messages, (std::vector<std::string>{"Ferrowind: Не удалось открыть адрес " + std::string(MakerMail) + why,
                                                         "Ferrowind: Не удалось открыть адрес " + std::string(MakerHomePage) + why}));
    system.messages.clear();

    // The skins entry is gated by the progress against the computer.
    p.game.GameLevel = 1;
    click(p.launcher.Panels[5]);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0], "Внимание: Чтобы получить доступ к этому меню\r\n"
                                  "(выбор, создание, редактирование скинов; загрузка скинов из интернета; смена фона и др.)\r\n"
                                  "необходимо выиграть у компьютера хотя бы на среднем уровне сложности!");
    p.game.GameLevel = 2;
    click(p.launcher.Labels[5]);
    EXPECT_EQ(system.messages.size(), 1u);
}

// The launcher's update entry with the launcher's own settings (its version date, the messages it
// shows, the address from FERROWIND_UPDATE_URL), against a local server.
TEST_F(LauncherTest, TheUpdateEntryChecksWithTheLaunchersSettings)
{
    TestHttpServer server;
    struct Case {
        std::string address;
        QByteArray info;
        std::string said; // "message N" or "question"
        std::string browsed;
    };
    const Case cases[] = {
        {server.url("/info"), "#date=12/12/2002\r\n#url=http://127.0.0.1/game.zip\r\n#method=2\r\n", "message 24", ""},
        {server.url("/info"), "#date=12/13/2002\r\n#url=127.0.0.1/game.zip\r\n#method=2\r\n", "question", "http://127.0.0.1/game.zip"},
        {server.url("/missing"), "", "message 25", ""},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/info", "", "message 26", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " " + c.info.toStdString());
        server.answers["/info"] = {200, c.info};
        // The address is set only while the Program is built and removed right after, so the
        // checker must read it at construction.
        setenv("FERROWIND_UPDATE_URL", c.address.c_str(), 1);
        Program& p = start();
        unsetenv("FERROWIND_UPDATE_URL");
        TUpdateChecker& checker = p.launcher.UpdateChecker1;
        std::vector<std::string> said;
        // A message is recorded by number only when title and text both match the checker's own
        // texts 24, 25 or 26 for the local host; any other message leaves said empty and the case
        // fails.
        checker.ui.message = [&](const std::string& title, const std::string& text, bool) {
            for (int n : {24, 25, 26})
                if (title == checker.Text(0) && text == checker.Text(n, {"'http://127.0.0.1'"}))
                    said.push_back("message " + std::to_string(n));
        };
        checker.ui.question = [&](const std::string&, const std::string&, const std::string&, const std::string&) {
            said.push_back("question");
            // Answering yes lets the checker go on to open the download address.
            return true;
        };
        click(p.launcher.Panels[1]);
        EXPECT_EQ(p.launcher.cursor().shape(), Qt::BusyCursor) << "while the information file comes";
        // Waits until some answer has come and the checker is no longer busy, with 20000 as the
        // helper's limit.
        ASSERT_TRUE(runEventsUntil([&] { return !said.empty() && !checker.Busy(); }, 20000));
        EXPECT_EQ(said, std::vector<std::string>{c.said});
        EXPECT_EQ(system.openedUrls, c.browsed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.browsed});
        EXPECT_EQ(p.launcher.cursor().shape(), Qt::ArrowCursor) << "the normal cursor again";
        system.openedUrls.clear();
        // Destroys the program so the next case is built with its own environment value.
        program.reset();
    }
}

} // namespace
