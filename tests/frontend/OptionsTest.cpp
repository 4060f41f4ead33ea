// The options dialog over the real game window, headless: what it shows of the settings record,
// what it writes back, and the key capture.
#include "app/Program.h"
#include "platform/headless/Headless.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class OptionsTest : public testing::Test {
protected:
    OptionsTest() : system(platform::installHeadless()), folder(fs::temp_directory_path() / ("options-" + std::to_string(::getpid())))
    {
        system.printMessages = false;
        fs::remove_all(folder);
        fs::create_directories(folder);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~OptionsTest() override
    {
        program.reset();
        fs::remove_all(folder);
    }

    // The game started with these GAME.INI lines, showing its main menu.
    Program& start(const std::string& settings = "")
    {
        std::ofstream(folder / "GAME.INI", std::ios::binary) << settings;
        program = std::make_unique<Program>((folder / "ferrowind").string(), "");
        program->launcher.show();
        program->launcher.Label1Click();
        return *program;
    }
    TOptions& open()
    {
        program->options.Open(true, true);
        return program->options;
    }
    void press(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(box, &event);
    }

    platform::HeadlessPlatform& system;
    fs::path folder;
    std::unique_ptr<Program> program;
};

TEST_F(OptionsTest, MenuEntryOpensTheDialogOverTheGame)
{
    Program& p = start("[Game]\r\nGameLevel=1\r\n");
    const int cursor = system.cursorCount;
    uint16_t down = vk::Down, enter = vk::Return;
    p.game.FormKeyDown(down, 0);
    p.game.FormKeyDown(enter, 0);
    TOptions& options = p.options;
    ASSERT_TRUE(options.isVisible());
    EXPECT_EQ(options.geometry(), QRect(0, 170, 1024, 598)) << "the menu's top band stays visible";
    EXPECT_EQ(options.Button2->x(), 1024 - options.Button2->width() - 16);
    EXPECT_EQ(options.GroupBox[8]->x(), options.Button2->x());
    EXPECT_FALSE(options.GroupBox[1]->isEnabled()) << "GameLevel below 3";
    EXPECT_TRUE(options.GroupBox[8]->isEnabled());
    EXPECT_FALSE(p.game.Window().enabled());
    EXPECT_EQ(system.cursorCount, cursor + 1);
    options.Button2Click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_TRUE(p.game.Window().enabled());
    EXPECT_EQ(system.cursorCount, cursor);
}

TEST_F(OptionsTest, ShowingAndApplyingFollowTheControlsRanges)
{
    Program& p = start("[Game]\r\nTime=90\r\nDeathDraw=3\r\nPaint=2\r\nDeathTime=777\r\n[Shoots]\r\nSpeed=1\r\n");
    TOptions& options = open();
    EXPECT_EQ(options.SpinEdit[9]->Value(), 1) << "90 seconds are one whole minute";
    EXPECT_EQ(options.SpinEdit[2]->Value(), 2) << "the shot speed range starts at 2";
    EXPECT_EQ(options.SpinEdit[8]->Value(), 777) << "no limits";
    EXPECT_EQ(options.ComboBox[1]->currentText(), QString::fromUtf8("Вверху")) << "the design text for 3";
    EXPECT_TRUE(options.RadioButton2->isChecked());
    EXPECT_FALSE(options.CheckBox[9]->isEnabled());
    options.RadioButton1->click();
    EXPECT_TRUE(options.CheckBox[9]->isEnabled());
    options.ComboBox[3]->setCurrentText(QString::fromUtf8("Где-то"));
    options.Button1Click();
    GameSettings& settings = p.game;
    EXPECT_EQ(settings.GameTime, 60);
    EXPECT_EQ(settings.ShootSpeed, 2);
    EXPECT_EQ(settings.DeathDraw, 1);
    EXPECT_EQ(settings.HealthDraw, 2) << "an unknown word leaves the setting";
    EXPECT_EQ(settings.PaintMode, 1);
    EXPECT_EQ(settings.DeathTime, 777);
    EXPECT_FALSE(options.isVisible());
}

TEST_F(OptionsTest, KeysAreCapturedWithTheirNames)
{
    Program& p = start();
    TOptions& options = open();
    press(options.Edit[5], Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(options.Edit[5]->text(), "NUM 1");
    EXPECT_EQ(options.Edit[11]->text(), "97");
    press(options.Edit[18], Qt::Key_F1);
    EXPECT_EQ(options.Edit[18]->text(), "UNKNOWN");
    EXPECT_EQ(options.Edit[24]->text(), "112");
    EXPECT_EQ(options.Edit[1]->text(), "A") << "as the record had it";
    options.Button1Click();
    EXPECT_EQ(p.game.KeyP1Fire, 97);
    EXPECT_EQ(p.game.KeyP2Rocket, 112);
    EXPECT_EQ(p.game.KeyP1Left, 65);
}

TEST_F(OptionsTest, KeyNames)
{
    struct Case {
        uint16_t code;
        const char* name;
    };
    for (const Case& c : {Case{65, "A"}, {90, "Z"}, {96, "Num 0"}, {105, "Num 9"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"},
                          {32, "Space"}, {33, "PgUp"}, {34, "PgDn"}, {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"},
                          {39, "Right"}, {40, "Down"}, {45, "Insert"}, {46, "Delete"}, {107, "Num +"}, {109, "Num -"},
                          {191, "?"}, {192, "~"}, {49, "UNKNOWN"}, {112, "UNKNOWN"}, {18, "UNKNOWN"}, {27, "UNKNOWN"}, {8, "UNKNOWN"}})
        EXPECT_EQ(TOptions::KeyToStr(c.code), c.name) << c.code;
}

TEST_F(OptionsTest, CancelLeavesTheRecordAsItWas)
{
    Program& p = start();
    TOptions& options = open();
    const std::string before = [&] {
        std::string all;
        visitSettings(p.game, [&all](const char* name, int32_t* n, Flag* f, std::string* t) {
            all += std::string(name) + "=" + (n ? std::to_string(*n) : f ? std::to_string(*f) : *t) + ";";
        });
        return all;
    }();
    for (QCheckBox* box : options.CheckBox)
        if (box)
            box->setChecked(!box->isChecked());
    options.SpinEdit[1]->SetValue(77);
    press(options.Edit[1], Qt::Key_Q);
    options.Button2Click();
    std::string after;
    visitSettings(p.game, [&after](const char* name, int32_t* n, Flag* f, std::string* t) {
        after += std::string(name) + "=" + (n ? std::to_string(*n) : f ? std::to_string(*f) : *t) + ";";
    });
    EXPECT_EQ(after, before);
}

TEST_F(OptionsTest, ApplyingWithMusicOnStartsItAgain)
{
    Program& p = start();
    TOptions& options = open();
    const int plays = system.silentAudio().plays;
    options.CheckBox[5]->setChecked(true);
    options.Button1Click();
    EXPECT_EQ(system.silentAudio().plays, plays + 1);
    open();
    options.CheckBox[5]->setChecked(false);
    options.Button1Click();
    EXPECT_EQ(system.silentAudio().plays, plays + 1) << "turning it off is the frame loop's";
    EXPECT_EQ(p.game.SoundMusic, 0);
}

TEST_F(OptionsTest, WithoutGameOptionsTheSevenGroupsAreHidden)
{
    start();
    TOptions& options = program->options;
    options.Open(true, false);
    for (int group = 1; group <= 7; ++group)
        EXPECT_FALSE(options.GroupBox[group]->isVisible()) << group;
    EXPECT_TRUE(options.GroupBox[8]->isVisible());
}

} // namespace
