/*
 * Checks how TForm1 loads and saves its settings file through IniFile and parseSettingNumber. The
 * fixture installs the headless platform, silences printing of its messages and gives each test an
 * empty temporary folder. create builds a form whose program path lies in that folder. Each form
 * test writes a settings file, builds the form, checks the fields read and the messages collected,
 * then calls Close and reads back the saved bytes. Comparisons are on raw bytes, so Cyrillic
 * values are converted with utf8ToCp1251 first.
 */
#include "game/Form1.h"
#include "game/IniFile.h"
#include "platform/Windows1251.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CRLF line ends unchanged for the byte comparisons; a file that cannot be
// opened yields an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text)
{
    // Missing parent folders are made first, so tests can place files in subfolders such as
    // Profile.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsTest : public testing::Test {
protected:
    // The process id in the folder name keeps concurrent test processes apart, and a folder left
    // by an earlier run is removed before a fresh one is made.
    SettingsTest() : system(platform::installHeadless()), folder(fs::temp_directory_path() / ("settings-" + std::to_string(::getpid())))
    {
        // Messages are still collected in system.messages, which the tests inspect; only their
        // printing is turned off.
        system.printMessages = false;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SettingsTest() override { fs::remove_all(folder); }

    std::unique_ptr<TForm1> create(const std::string& argument = "")
    {
        // The settings file is looked for beside this program path; a non-empty argument names a
        // config subfolder, as the Profile test shows.
        return std::make_unique<TForm1>((folder / "ferrowind").string(), argument);
    }

    platform::HeadlessPlatform& system;
    fs::path folder;
};

TEST(IniFileTest, ReadsSectionsAndKeysIgnoringCase)
{
    // Names match ignoring case, spaces around keys and values are trimmed, quotes are dropped and
    // comments skipped; of two sections matching ignoring case the first wins, so speed reads 12,
    // not 99.
    const IniFile file("; comment\r\n[game]\r\n  speed = 12 \r\nName=\"quoted\"\n[Other]\nspeed=3\n[GAME]\nspeed=99\n");
    EXPECT_EQ(file.read("Game", "Speed"), "12");
    EXPECT_EQ(file.read("GAME", "name"), "quoted");
    EXPECT_EQ(file.read("other", "SPEED"), "3");
    EXPECT_EQ(file.read("Game", "missing"), std::nullopt);
    EXPECT_EQ(file.read("Missing", "speed"), std::nullopt);
}

TEST(IniFileTest, WritingEditsInPlace)
{
    // An existing key is rewritten in place under the caller's spelling, a new key goes after the
    // section's last key and before its blank line, and a missing section is appended at the end.
    IniFile file("; keep me\r\n[Game]\r\nspeed=1\r\nunknown=7\r\n\r\n[Skins]\r\nPlayer1=a.frwp\r\n");
    file.write("Game", "Speed", "8");
    file.write("Game", "Time", "120");
    file.write("Title", "Text", "x");
    EXPECT_EQ(file.text(), "; keep me\r\n[Game]\r\nSpeed=8\r\nunknown=7\r\nTime=120\r\n\r\n[Skins]\r\nPlayer1=a.frwp\r\n"
                           "[Title]\r\nText=x\r\n");
}

TEST(SettingsNumberTest, DecimalHexadecimalAndBrokenValues)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Broken values give the fallback, 99, which no valid value here spells.
    for (const Case& c : {Case{"16", 16}, {"0x10", 16}, {"$10", 16}, {"0X1f", 31}, {"-5", -5}, {"+7", 7},
                          {"-0x10", -16}, {"+$10", 16}, {"-$1", -1}, {"12abc", 99}, {"", 99}, {"abc", 99},
                          {"0x", 99}, {"$", 99}, {"- 5", 99}, {"0x-5", 99}, {"2147483647", 2147483647},
                          {"2147483648", 99}, {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1}, {"$FFFFFFFE", -2},
                          {"0x100000000", 99}, {"--5", 99}, {"1.5", 99}}) {
        // Decimal, 0x and $ hexadecimal are accepted with one sign before the prefix; hexadecimal
        // up to 32 bits wraps into int32, so $FFFFFFFF is -1. Decimals beyond int32, trailing
        // text, a bare prefix or a doubled sign give the fallback.
        EXPECT_EQ(parseSettingNumber(c.text, 99), c.expected) << c.text;
    }
    // The fallback is the caller's argument, not a fixed value: the same broken text gives 40
    // here.
    EXPECT_EQ(parseSettingNumber("12abc", 40), 40);
}

TEST_F(SettingsTest, FirstStartWritesEveryKeyButSkinsInOrder)
{
    // With no file present the form keeps its defaults and writes them all out.
    auto form = create();
    EXPECT_EQ(form->GameTime, 120);
    EXPECT_EQ(form->TitleText, "Ферровинд");
    EXPECT_EQ(form->KeyP1Rocket, 192);
    EXPECT_EQ(form->MenuBackColor, 11122);
    form->Close();
    // Game.ini was made at the start, and GAME.INI names the same file.
    ASSERT_TRUE(fs::exists(folder / "Game.ini"));
    // The folder holds exactly one entry, the settings file, with no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    const std::string written = readAll(folder / "Game.ini");
    const std::string expected =
        "[MENU]\r\nTitleColor=16777215\r\nBackColor=11122\r\nFontName=Impact\r\nFontSize=40\r\nItemColor=13871405\r\n"
        "ShadowSize=1\r\nShadowColor=0\r\nSelItemColor=16777215\r\nTitle=1\r\nPlane=1\r\nPlaneSpeed=10\r\n"
        "[Game]\r\nDeathTime=20\r\nClip=0\r\nSpeed=8\r\nHealth=100\r\nDeathDraw=1\r\nHealthDraw=2\r\nFireDamage=2\r\n"
        "Time=120\r\nTimeDraw=1\r\nPaint=2\r\nExplosionAnim=1\r\nBonus=1\r\nSuperBonus=30\r\nBonusDelay=500\r\n"
        "GameLevel=0\r\nAcceleration=150\r\nOptions=1\r\nKamikadzeProtect=0\r\n"
        "[Shoots]\r\nDistance=20\r\nSpeed=3\r\nPower=5\r\n"
        "[Player1]\r\nStartX=10\r\nStartY=700\r\nSpeed=8\r\n"
        "[Player2]\r\nStartX=950\r\nStartY=700\r\nSpeed=8\r\n"
        "[Sounds]\r\nMusic=1\r\nexplosion=1\r\nshoot=1\r\nvoice=1\r\nBonus=1\r\nMenu=1\r\nGameEnd=1\r\n"
        "[Mines]\r\nCount=5\r\nLeft=0\r\nTop=0\r\nWidth=993\r\nHeight=668\r\nexplosion=1\r\n"
        "[Clouds]\r\nSpeed=1\r\nEnabled=1\r\n"
        "[Controls]\r\nP1Left=65\r\nP1Up=87\r\nP1Down=83\r\nP1Right=68\r\nP1Fire=16\r\nP2Left=37\r\nP2Up=38\r\n"
        "P2Down=40\r\nP2Right=39\r\nP2Fire=17\r\nP1Rocket=192\r\nP2Rocket=191\r\n"
        "[Rockets]\r\nSpeed=2\r\nCount=3\r\nTime=40\r\nDelay=3\r\n"
        "[Damages]\r\nenabled=1\r\nHealthColor=950\r\nDelay=10\r\nSpeedPercent=20\r\n"
        "[Title]\r\nText=" + platform::utf8ToCp1251("Ферровинд") + "\r\nX=100\r\nY=35\r\nFontSize=60\r\nFontName=Impact\r\n"
        "FontColor=0\r\nEnabled=0\r\n"
        // The window's place and the pads' buttons, each in a section of their own, come last.
        "[Display]\r\nFullScreen=1\r\nWindowWidth=1024\r\nWindowHeight=768\r\n"
        "[Gamepads]\r\nFire=a\r\nFire2=righttrigger\r\nRocket=b\r\nRocket2=rightshoulder\r\nPause=start\r\n"
        "MenuSelect=a\r\nMenuBack=b\r\n";
    // The file is compared byte for byte, so section order, key order and key spelling such as
    // lowercase explosion and enabled are part of the format; no [Skins] section is written when
    // no skin is set.
    EXPECT_EQ(written, expected);
}

TEST_F(SettingsTest, ValuesAreReadAndEditsKept)
{
    // A lowercase section and keys, a hexadecimal time, a number followed by junk, an empty value
    // and a key the form doesn't know.
    writeAll(folder / "GAME.INI", "[game]\r\ntime=0x10\r\nspeed=12abc\r\nHealth=\r\nunknown=keep\r\n; a comment\r\n"
                                  "[Title]\r\nText=\r\n[Clouds]\r\nspeed=$4\r\n[Skins]\r\nPlayer1=none.frwp\r\n[MENU]\r\nFontName=" +
                                      platform::utf8ToCp1251("Шрифт") + "\r\n");
    auto form = create();
    // Time=0x10 reads as 16 and $4 as 4, while 12abc and an empty Health fall back to defaults; an
    // empty Text stays empty.
    EXPECT_EQ(form->GameTime, 16);
    EXPECT_EQ(form->GameSpeed, 8) << "not a number: the default";
    EXPECT_EQ(form->MaxHealth, 100) << "empty: the default";
    EXPECT_EQ(form->TitleText, "") << "an empty text stays empty";
    EXPECT_EQ(form->CloudSpeed, 4);
    // The cp1251 font name comes back as UTF-8.
    EXPECT_EQ(form->MenuFontName, "Шрифт");
    EXPECT_EQ(form->SkinPlayer1, "none.frwp");
    form->GameTime = 30;
    form->Close();
    const std::string written = readAll(folder / "GAME.INI");
    // The lowercase header is kept, keys take the form's spelling, defaults replace broken values
    // on their own lines, and the unknown key and comment stay where they were.
    EXPECT_NE(written.find("[game]\r\nTime=30\r\nSpeed=8\r\nHealth=100\r\nunknown=keep\r\n; a comment\r\n"), std::string::npos)
        << written;
    EXPECT_NE(written.find("[Skins]\r\nPlayer1=none.frwp\r\n"), std::string::npos);
    EXPECT_NE(written.find("FontName=" + platform::utf8ToCp1251("Шрифт")), std::string::npos);
    // The existing GAME.INI is saved in place and no file under the default name appears.
    EXPECT_EQ(fs::exists(folder / "Game.ini"), false) << "GAME.INI already stands for it";
}

TEST_F(SettingsTest, LongTextsAreCut)
{
    writeAll(folder / "GAME.INI", "[Title]\r\nText=" + std::string(3000, 'x') + "\r\n");
    // A 3000-character title is cut to 2047 characters.
    EXPECT_EQ(create()->TitleText.size(), 2047u);
}

TEST_F(SettingsTest, AFileInAnotherCaseIsTheSameFile)
{
    // A lowercase file name is found, read and saved to; no other spelling is created.
    writeAll(folder / "game.ini", "[Game]\r\nTime=77\r\n");
    auto form = create();
    EXPECT_EQ(form->GameTime, 77);
    form->Close();
    EXPECT_FALSE(fs::exists(folder / "GAME.INI"));
    EXPECT_FALSE(fs::exists(folder / "Game.ini"));
    EXPECT_NE(readAll(folder / "game.ini").find("Time=77"), std::string::npos);
}

TEST_F(SettingsTest, ConfigSubfolderHoldsTheSettingsAndSkins)
{
    // Skin paths are relative to the Profile subfolder, and player 2's skin names a file that
    // doesn't exist.
    writeAll(folder / "Profile" / "game.ini", "[Game]\r\nTime=5\r\n[Skins]\r\nPlayer1=skins\\red.frwp\r\nPlayer2=missing.frwp\r\n");
    {
        // A one-picture skin named red, from a 2 x 2 24-bit image, saved as RED.frwp, so the path
        // skins\red.frwp must match ignoring case.
        TPictureCollection skin;
        TPictureCollectionItem& item = skin.Add();
        item.SetName("red");
        DibImage image;
        image.Width = image.Height = 2;
        image.BitCount = 24;
        image.Pixels.assign(4, clRed);
        item.Picture = makeDibPicture(image);
        fs::create_directories(folder / "Profile" / "skins");
        skin.SaveToFile((folder / "Profile" / "skins" / "RED.frwp").string());
    }
    auto form = create("Profile");
    EXPECT_EQ(form->GameTime, 5);
    ASSERT_EQ(form->P1Images.Items.Count(), 1);
    EXPECT_EQ(form->P1Images.Items.Items(0).Name(), "red");
    EXPECT_NE(form->P2Images.Items.Count(), 1) << "a missing skin leaves the built-in pictures";
    form->GameTime = 6;
    form->Close();
    // The save goes to the subfolder's game.ini; the program folder gains Game.ini but no
    // GAME.INI.
    EXPECT_NE(readAll(folder / "Profile" / "game.ini").find("Time=6"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "GAME.INI"));
    EXPECT_TRUE(fs::exists(folder / "Game.ini"));
}

TEST_F(SettingsTest, UnreadableSkinKeepsThePicturesAndTheRestIsRead)
{
    // A form built with no settings file gives the built-in sky's width to compare against later.
    const int builtinSkyWidth = create()->BackGround.Items.Items(0).Width();
    writeAll(folder / "broken.frwp", "not a skin");
    writeAll(folder / "GAME.INI", "[Skins]\r\nBackGround=broken.frwp\r\n[Controls]\r\nP1Left=90\r\n");
    const auto form = create();
    EXPECT_EQ(form->KeyP1Left, 90);
    // Exactly one message names the unloadable skin by full path with the loader's error, and
    // P1Left is still applied.
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_NE(system.messages[0].find("скин " + (folder / "broken.frwp").string() + " не загружен: Invalid stream format"),
              std::string::npos)
        << system.messages[0];
    // The built-in sky is still there.
    ASSERT_EQ(form->BackGround.Items.Count(), 1);
    EXPECT_EQ(form->BackGround.Items.Items(0).Width(), builtinSkyWidth);
}

// A damaged file still gives a game: what it could not read is told, its defaults are used, the
// rest is read, and the close changes only the settings' own lines.
TEST_F(SettingsTest, ADamagedFileIsToldAndTheRestIsRead)
{
    struct Case {
        const char* what;
        std::string text;
        std::string told; // empty: nothing is told
        int32_t time;
        std::string kept; // damaged bytes that the close keeps (a setting's own line it rewrites)
    };
    // The eleven bytes are given by length because they contain a zero byte, where a C-string
    // constructor would stop.
    const std::string garbage("\x01\x02\0\xff\x1b[Game]", 11);
    const Case cases[] = {
        {"a number that is none", "[Game]\r\nTime=abc\r\nHealth=50\r\n", "\n[Game] Time=abc — не число", 120, ""},
        {"an empty value is a default, as ever", "[Game]\r\nTime=\r\nHealth=50\r\n", "", 120},
        {"a hexadecimal number", "[Game]\r\nTime=0x10\r\nHealth=50\r\n", "", 16},
        {"binary bytes on line 2", "[Game]\r\n" + garbage + "\r\nTime=77\r\nHealth=50\r\n", "\nповреждённые строки 2", 77, garbage},
        {"seven damaged lines", "[Game]\r\nHealth=50\r\n" + std::string(7, '\x01') + "Time=1\r\n" + "\x02\n\x02\n\x02\n\x02\n\x02\n\x02\n",
         "\nповреждённые строки 3, 4, 5, 6, 7 и ещё 2", 120, std::string(7, '\x01') + "Time=1"},
    };
    for (const Case& c : cases) {
        writeAll(folder / "GAME.INI", c.text);
        // Cleared per case so each case counts only its own message.
        system.messages.clear();
        auto form = create();
        EXPECT_EQ(form->GameTime, c.time) << c.what;
        EXPECT_EQ(form->MaxHealth, 50) << c.what << ": the rest is read";
        if (c.told.empty()) {
            EXPECT_TRUE(system.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(system.messages.size(), 1u) << c.what;
        // rfind at position 0 checks the message begins with the program name, the file's path and
        // the told lines, ending in a newline.
        EXPECT_EQ(system.messages[0].rfind("Ferrowind: Не всё в файле настроек " + (folder / "GAME.INI").string() +
                                               " удалось прочитать:" + c.told + "\n",
                                           0),
                  0u)
            << c.what << ": " << system.messages[0];
        form->Close();
        if (!c.kept.empty())
            EXPECT_NE(readAll(folder / "GAME.INI").find(c.kept), std::string::npos)
            << c.what << ": the damaged bytes are kept";
    }
}

// [Display] is the window's place on the desktop: read into the window before it shows, and
// written back as the player left the window.
TEST_F(SettingsTest, DisplaySectionIsReadClampedAndGivenToTheWindow)
{
    using platform::WindowPlacement;
    struct Case {
        const char* what;
        std::string section;
        WindowPlacement expected;
        std::string told; // the damaged-settings message's lines; empty: nothing is told
    };
    // Sizes are clamped to 320 x 240 at least and 16384 at most, 0x258 reads as 600, and any
    // nonzero FullScreen means full screen. A garbled value keeps its own default while its
    // neighbours are read, so width stays 1024 beside a height of 600.
    const Case cases[] = {
        {"no section: full screen at 1024 x 768", "", {true, {1024, 768}}, ""},
        {"a window", "[display]\r\nfullscreen=0\r\nWindowWidth=800\r\nWindowHeight=0x258\r\n", {false, {800, 600}}, ""},
        {"any number but 0 is full screen", "[Display]\r\nFullScreen=7\r\n", {true, {1024, 768}}, ""},
        {"empty values are defaults", "[Display]\r\nFullScreen=\r\nWindowWidth=\r\n", {true, {1024, 768}}, ""},
        {"the smallest window, just", "[Display]\r\nWindowWidth=320\r\nWindowHeight=240\r\n", {true, {320, 240}}, ""},
        {"below the smallest window", "[Display]\r\nWindowWidth=319\r\nWindowHeight=-5\r\n", {true, {320, 240}}, ""},
        {"far above any screen", "[Display]\r\nWindowWidth=2147483647\r\nWindowHeight=16385\r\n", {true, {16384, 16384}}, ""},
        {"garbled values keep their defaults and are told",
         "[Display]\r\nFullScreen=no\r\nWindowWidth=800px\r\nWindowHeight=600\r\n",
         {true, {1024, 600}},
         "\n[Display] FullScreen=no — не число\n[Display] WindowWidth=800px — не число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A Time=60 line before each section lets the test check the rest of the file is still
        // read.
        writeAll(folder / "GAME.INI", "[Game]\r\nTime=60\r\n" + c.section);
        system.messages.clear();
        auto form = create();
        EXPECT_EQ(form->Placement, c.expected);
        EXPECT_EQ(form->Window().placement(), c.expected) << "given to the window before it shows";
        EXPECT_EQ(form->GameTime, 60) << "the other settings are read as before";
        if (c.told.empty()) {
            EXPECT_TRUE(system.messages.empty()) << (system.messages.empty() ? "" : system.messages[0]);
        } else {
            ASSERT_EQ(system.messages.size(), 1u);
            EXPECT_NE(system.messages[0].find("удалось прочитать:" + c.told + "\n"), std::string::npos) << system.messages[0];
        }
    }
}

TEST_F(SettingsTest, DisplaySectionIsWrittenAsTheWindowIsAndEveryOtherByteKept)
{
    const std::string before = "; mine\r\n[Game]\r\nTime=60\r\n\r\n[display]\r\n; my window\r\nWindowWidth=800\r\n"
                               "Extra=keep\r\n\r\n[Gamepads]\r\nPad=1\r\n";
    writeAll(folder / "GAME.INI", before);
    auto form = create();
    // Changes the window's placement after loading, so the save must take it from the window, not
    // from the values read.
    form->Window().setPlacement({false, {1280, 960}}); // as the player left it
    form->Close();
    const std::string written = readAll(folder / "GAME.INI");
    EXPECT_EQ(written.rfind("; mine\r\n[Game]\r\nTime=60\r\n", 0), 0u) << written;
    // The width is rewritten where it stood, the missing FullScreen and WindowHeight go after the
    // section's last line and before its blank line, and every comment, unknown key and other
    // section is kept.
    EXPECT_NE(written.find("\r\n[display]\r\n; my window\r\nWindowWidth=1280\r\nExtra=keep\r\nFullScreen=0\r\n"
                           "WindowHeight=960\r\n\r\n[Gamepads]\r\nPad=1\r\n"),
              std::string::npos)
        << written;

    // The next start comes back as that window.
    EXPECT_EQ(create()->Window().placement(), (platform::WindowPlacement{false, {1280, 960}}));
}

TEST_F(SettingsTest, SaveThatCannotWriteKeepsTheOldFile)
{
    writeAll(folder / "GAME.INI", "[Game]\r\nTime=50\r\n");
    auto form = create();
    // A folder where the new file should be renamed to makes the save fail.
    form->ConfigSubfolder = "blocked";
    fs::create_directories(folder / "blocked" / "game.ini");
    form->Close();
    ASSERT_EQ(system.messages.size(), 1u);
    // The message names the path the save could not reach.
    EXPECT_EQ(system.messages[0], "Ferrowind: Unable to write to " + (folder / "blocked" / "game.ini").string());
    // The file that was read is not written to in its place.
    EXPECT_EQ(readAll(folder / "GAME.INI"), "[Game]\r\nTime=50\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "blocked"), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(SettingsTest, EveryDefaultHoldsWhenTheStartFailsMidway)
{
    // A program folder that is gone: "Game.ini" cannot be made, which is reported.
    const auto form = std::make_unique<TForm1>((folder / "gone" / "ferrowind").string(), "");
    // The one reported failure leaves every section's default values in place, from game rules to
    // keys and start positions.
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_NE(system.messages[0].find("Cannot create file"), std::string::npos) << system.messages[0];
    EXPECT_EQ(form->GameTime, 120);
    EXPECT_EQ(form->MaxHealth, 100);
    EXPECT_EQ(form->KeyP1Fire, 16);
    EXPECT_EQ(form->KeyP2Rocket, 191);
    EXPECT_EQ(form->Player2StartX, 950);
}

} // namespace
