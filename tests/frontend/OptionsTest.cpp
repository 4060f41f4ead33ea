// The options dialog over the real game window, headless: what it shows of the settings record,
// what it writes back, and the key capture.
#include "app/Program.h"
#include "platform/headless/Headless.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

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
        // GAME.INI is written before the Program is built, so the settings record comes from these
        // lines; the default leaves the file empty.
        std::ofstream(folder / "GAME.INI", std::ios::binary) << settings;
        program = std::make_unique<Program>((folder / "ferrowind").string(), "");
        program->launcher.show();
        // Starting the game from the launcher brings up the main menu the dialog opens over.
        program->launcher.Label1Click();
        return *program;
    }
    TOptions& open()
    {
        // The second flag decides whether the seven game-option groups are shown, as the last test
        // of the first group checks.
        program->options.Open(true, true);
        return program->options;
    }
    void press(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only a key press is sent; the key boxes capture on the press.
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
    // Down then Enter on the main menu opens the options dialog.
    uint16_t down = vk::Down, enter = vk::Return;
    p.game.FormKeyDown(down, 0);
    p.game.FormKeyDown(enter, 0);
    TOptions& options = p.options;
    ASSERT_TRUE(options.isVisible());
    // The dialog takes rows 170 to 767 of the 768-row screen, 598 in all.
    EXPECT_EQ(options.geometry(), QRect(0, 170, 1024, 598)) << "the menu's top band stays visible";
    // The cancel button sits 16 pixels from the right edge, and group 8 lines up with it.
    EXPECT_EQ(options.Button2->x(), 1024 - options.Button2->width() - 16);
    EXPECT_EQ(options.GroupBox[8]->x(), options.Button2->x());
    EXPECT_FALSE(options.GroupBox[1]->isEnabled()) << "GameLevel below 3";
    EXPECT_TRUE(options.GroupBox[8]->isEnabled());
    EXPECT_FALSE(p.game.Window().enabled());
    // cursorCount rises by one while the dialog is open and returns once it closes.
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
    // Time is stored in seconds and shown in whole minutes, rounded down, so applying writes 60
    // back, not 90.
    EXPECT_EQ(options.SpinEdit[9]->Value(), 1) << "90 seconds are one whole minute";
    // A stored value below the control's range is shown at its minimum, and applying writes that
    // 2.
    EXPECT_EQ(options.SpinEdit[2]->Value(), 2) << "the shot speed range starts at 2";
    EXPECT_EQ(options.SpinEdit[8]->Value(), 777) << "no limits";
    EXPECT_EQ(options.ComboBox[1]->currentText(), QString::fromUtf8("Вверху")) << "the design text for 3";
    EXPECT_TRUE(options.RadioButton2->isChecked());
    EXPECT_FALSE(options.CheckBox[9]->isEnabled());
    // Switching to PaintMode 1 enables CheckBox[9], which mode 2 disabled.
    options.RadioButton1->click();
    EXPECT_TRUE(options.CheckBox[9]->isEnabled());
    // A word that is no item of the list; applying keeps HealthDraw as it was.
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
    // Keypad 1 shows as NUM 1, and its Windows virtual-key code 97 goes into the box six further
    // on; F1 below does the same with 112.
    press(options.Edit[5], Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(options.Edit[5]->text(), "NUM 1");
    EXPECT_EQ(options.Edit[11]->text(), "97");
    press(options.Edit[18], Qt::Key_F1);
    EXPECT_EQ(options.Edit[18]->text(), "UNKNOWN");
    EXPECT_EQ(options.Edit[24]->text(), "112");
    // Applying writes codes, not names; the untouched left key keeps 65.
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
    // 96 to 105 are the keypad digits; codes with no name, such as 49 for the digit 1 or 112 for
    // F1, give UNKNOWN.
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
    // Every setting is flattened into one string of name=value pairs, numbers, flags and texts
    // alike, so any change shows in a single comparison.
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
    // Cancel after changing check boxes, a spin box and a key box.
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
    // Turning music on and applying plays it once more.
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

namespace {

// A control's text and the width the dialog's style gives it, in the font it really uses.
struct ShownText {
    // The text as it is drawn, with no accelerator mark.
    QString text;
    // Pixels the style leaves for the text inside the control.
    int room;
};

// Line edits leave a margin of 2 pixels beside their text (inside their frame).
constexpr int LineEditMargins = 2 * 2;

// Gives each text a widget may show and the width its style leaves for it. Labels use their
// contents rect and buttons the style's contents sub-element. Group boxes use their title rect cut
// at the box's edge, spin and combo boxes their edit field less the line-edit margins, and plain
// line edits their contents rect less text margins. Other widgets give nothing.
std::vector<ShownText> shownTexts(QWidget* widget)
{
    QStyle* style = widget->style();
    const auto plain = [](QString text) { return text.remove('&'); }; // the accelerator mark is not drawn
    if (auto* label = qobject_cast<QLabel*>(widget))
        return {{label->text(), label->contentsRect().width()}};
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                            : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                 : QStyle::SE_PushButtonContents;
        return {{plain(button->text()), style->subElementRect(contents, &option, button).width()}};
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // A title wider than its box is clipped by the box, so the room is the smaller of the
        // label rect and the space from its x to the box's right.
        return {{group->title(), std::min(label.width(), group->width() - label.x())}};
    }
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.frame = true;
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const int room = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin).width() - LineEditMargins;
        std::vector<ShownText> texts{{spin->text(), room}};
        // A spin box whose minimum is INT_MIN is checked for its current text only, not its range
        // ends.
        if (spin->minimum() != INT_MIN) // a range's widest values
            texts.insert(texts.end(), {{QString::number(spin->minimum()), room}, {QString::number(spin->maximum()), room}});
        return texts;
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.subControls = QStyle::SC_All;
        const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - LineEditMargins;
        std::vector<ShownText> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back({list->itemText(i), room});
        return texts;
    }
    auto* box = qobject_cast<QLineEdit*>(widget);
    // Line edits inside spin and combo boxes are skipped, because their owners are measured above.
    if (!box || qobject_cast<QAbstractSpinBox*>(box->parent()) || qobject_cast<QComboBox*>(box->parent()))
        return {};
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    const int room = style->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - margins.left() - margins.right();
    return {{box->text(), room - LineEditMargins}};
}

// In a window the dialog lies over the window's picture, scaled with it, whatever the screen.
TEST_F(OptionsTest, InAWindowTheDialogLiesOverTheWindowsPicture)
{
    system.screen = {1920, 1080};
    start("[Display]\r\nFullScreen=0\r\nWindowWidth=800\r\nWindowHeight=600\r\n");
    TOptions& options = open();
    // An 800×600 window on a 1920×1080 screen gets the same place and font as a whole 800×600
    // screen in the next test.
    EXPECT_EQ(options.geometry(), QRect(0, 132, 800, 468));
    EXPECT_EQ(options.font().pixelSize(), 8);
}

TEST_F(OptionsTest, EveryTextFitsItsControlAndTheDialogScalesWithThePicture)
{
    struct Case {
        platform::Size screen;
        QRect window;  // where the dialog lies: over the picture, below the menu's top band
        int fontPixels;
        QRect button1; // a design place scaled as the picture is
    };
    // The design is 1024 wide, and places scale with the picture's width. Button1's x of 16
    // becomes 16 × 1440 / 1024 = 22.5, shown as 23, and 16 × 800 / 1024 = 12.5, shown as 13. On
    // 1920×1080 the picture is 1440×1080, centred with 240 pixels to each side.
    const Case cases[] = {
        {{1024, 768}, {0, 170, 1024, 598}, 11, {16, 528, 433, 33}},
        {{1920, 1080}, {240, 239, 1440, 841}, 15, {23, 743, 609, 46}},
        {{800, 600}, {0, 132, 800, 468}, 8, {13, 413, 338, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        system.screen = c.screen;
        start();
        TOptions& options = open();
        // The widest name a key box shows.
        for (const int box : {1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18})
            press(options.Edit[box], Qt::Key_F1);
        QApplication::processEvents(); // the groups lay out their rows
        EXPECT_EQ(options.geometry(), c.window);
        EXPECT_EQ(options.font().pixelSize(), c.fontPixels);
        EXPECT_EQ(options.Button1->geometry(), c.button1);
        // Button2 mirrors Button1: its right edge lies as far from the right as Button1's x lies
        // from the left.
        EXPECT_EQ(options.Button2->geometry().right(), c.window.width() - 1 - c.button1.x()) << "as far from the right edge";
        EXPECT_EQ(options.GroupBox[8]->x(), options.Button2->x());
        EXPECT_LE(options.Button2->geometry().bottom(), c.window.height()) << "the buttons stay on the screen";

        int checked = 0;
        for (QWidget* widget : options.findChildren<QWidget*>())
            for (const ShownText& shown : shownTexts(widget)) {
                ++checked;
                // The text's advance in the widget's own font must not exceed the room, for every
                // widget found under the dialog.
                EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(shown.text), shown.room)
                    << widget->metaObject()->className() << " \"" << shown.text.toStdString() << "\"";
            }
        // More than 90 checked texts shows the search reached the dialog's controls.
        EXPECT_GT(checked, 90) << "every label, box and button";
        EXPECT_EQ(options.Edit[18]->text(), "UNKNOWN");
        // Destroyed before the next screen size, so each case builds a new Program.
        program.reset();
    }
}

TEST_F(OptionsTest, EachKeyRowChangesItsOwnPlayersBindingOnly)
{
    // Name box, setting: player 1's six rows, then player 2's.
    const std::pair<int, int32_t GameSettings::*> rows[] = {
        {1, &GameSettings::KeyP1Left},   {2, &GameSettings::KeyP1Right},  {3, &GameSettings::KeyP1Up},
        {4, &GameSettings::KeyP1Down},   {5, &GameSettings::KeyP1Fire},   {6, &GameSettings::KeyP1Rocket},
        {13, &GameSettings::KeyP2Left},  {14, &GameSettings::KeyP2Right}, {15, &GameSettings::KeyP2Up},
        {16, &GameSettings::KeyP2Down},  {17, &GameSettings::KeyP2Fire},  {18, &GameSettings::KeyP2Rocket},
    };
    Program& p = start();
    std::vector<int32_t> before;
    for (const auto& row : rows)
        before.push_back(p.game.*row.second);
    // Each round binds one row to Q and checks that only that setting became 'Q'. Restoring it
    // afterwards lets the next round compare every row with the starting values.
    for (size_t changed = 0; changed < std::size(rows); ++changed) {
        SCOPED_TRACE(rows[changed].first);
        TOptions& options = open();
        press(options.Edit[rows[changed].first], Qt::Key_Q);
        options.Button1Click();
        for (size_t row = 0; row < std::size(rows); ++row)
            EXPECT_EQ(p.game.*rows[row].second, row == changed ? 'Q' : before[row]) << "setting of box " << rows[row].first;
        p.game.*rows[changed].second = before[changed];
    }
}

} // namespace
