/*
 * Reads and writes the settings file through one table of keys. Each key ties an INI section and
 * key, by member pointer, to a GameSettings field, with its default and its place in the written
 * file. ReadSettings sets every default first, then reads the file's values over them, loads skins
 * after the skin keys and gathers every unusable value into a single message. WriteSettings puts
 * the same keys, skins left out, into the file's current text in their write order.
 * UnreadableSettingsFile links the two, so a file that could not be read is not written over.
 */
#include "Settings.h"

#include "DisplaySettings.h"
#include "Form1.h"
#include "IniFile.h"

#include "engine/Errors.h"
#include "platform/Platform.h"
#include "platform/FileSystem.h"
#include "platform/Windows1251.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <variant>
#include <vector>

namespace {

using IntField = int32_t GameSettings::*;
using FlagField = Flag GameSettings::*;
using TextField = std::string GameSettings::*;

// Defaults that come from the built-in pictures rather than from a number.
enum class Computed { No, Player2StartX, MineAreaWidth };

// One key of GAME.INI. The table lists the keys in the order they are read; `writePosition`
// gives the order they are written in (0: never written).
struct SettingKey {
    const char* section;
    const char* key;
    const char* name; // the record field's name
    // The alternative held decides how a value is read and written: as a number, as 0 or 1, or as
    // text.
    std::variant<IntField, FlagField, TextField> field;
    // Number and flag keys need an int32_t here and text keys a text; readKey and computedDefault
    // rely on this pairing through std::get.
    std::variant<int32_t, const char*> fallback;
    // Only the three skin keys have 0, and isSkinKey tells skins by this value; the other values
    // only set the order of writing.
    int writePosition;
    Computed computed = Computed::No;
};

using G = GameSettings;

// Read order matters: the skin keys sit together, and the first key after them triggers the skin
// loads. GameOptions is read after MenuShowPlane but written at position 72.
const SettingKey Keys[] = {
    {"MENU", "TitleColor", "MenuTitleColor", &G::MenuTitleColor, 16777215, 1},
    {"MENU", "BackColor", "MenuBackColor", &G::MenuBackColor, 11122, 2},
    {"MENU", "FontName", "MenuFontName", &G::MenuFontName, "Impact", 3},
    {"MENU", "FontSize", "MenuFontSize", &G::MenuFontSize, 40, 4},
    {"MENU", "ItemColor", "MenuItemColor", &G::MenuItemColor, 13871405, 5},
    {"MENU", "ShadowSize", "MenuShadowSize", &G::MenuShadowSize, 1, 6},
    {"MENU", "ShadowColor", "MenuShadowColor", &G::MenuShadowColor, 0, 7},
    {"MENU", "SelItemColor", "MenuSelItemColor", &G::MenuSelItemColor, 16777215, 8},
    {"MENU", "Title", "MenuShowTitle", &G::MenuShowTitle, 1, 9},
    {"MENU", "Plane", "MenuShowPlane", &G::MenuShowPlane, 1, 10},
    {"Game", "Options", "GameOptions", &G::GameOptions, 1, 72},
    {"MENU", "PlaneSpeed", "MenuPlaneSpeed", &G::MenuPlaneSpeed, 10, 11},
    {"Game", "DeathTime", "DeathTime", &G::DeathTime, 20, 12},
    {"Game", "Clip", "Clip", &G::Clip, 0, 13},
    {"Shoots", "Distance", "ShootDistance", &G::ShootDistance, 20, 14},
    {"Shoots", "Speed", "ShootSpeed", &G::ShootSpeed, 3, 15},
    {"Player1", "StartX", "Player1StartX", &G::Player1StartX, 10, 16},
    {"Player1", "StartY", "Player1StartY", &G::Player1StartY, 700, 17},
    {"Player1", "Speed", "Player1Speed", &G::Player1Speed, 8, 18},
    {"Player2", "StartX", "Player2StartX", &G::Player2StartX, 0, 19, Computed::Player2StartX},
    {"Player2", "StartY", "Player2StartY", &G::Player2StartY, 700, 20},
    {"Player2", "Speed", "Player2Speed", &G::Player2Speed, 8, 21},
    {"Game", "Speed", "GameSpeed", &G::GameSpeed, 8, 22},
    {"Game", "Health", "MaxHealth", &G::MaxHealth, 100, 23},
    {"Shoots", "Power", "ShootPower", &G::ShootPower, 5, 24},
    {"Game", "DeathDraw", "DeathDraw", &G::DeathDraw, 1, 25},
    {"Game", "HealthDraw", "HealthDraw", &G::HealthDraw, 2, 26},
    {"Game", "FireDamage", "FireDamage", &G::FireDamage, 2, 27},
    {"Game", "Time", "GameTime", &G::GameTime, 120, 28},
    {"Game", "TimeDraw", "TimeDraw", &G::TimeDraw, 1, 29},
    {"Sounds", "Music", "SoundMusic", &G::SoundMusic, 1, 30},
    {"Sounds", "explosion", "SoundExplosion", &G::SoundExplosion, 1, 31},
    {"Sounds", "shoot", "SoundShoot", &G::SoundShoot, 1, 32},
    {"Sounds", "voice", "SoundVoice", &G::SoundVoice, 1, 33},
    {"Mines", "Count", "MineCount", &G::MineCount, 5, 34},
    {"Mines", "Left", "MineAreaLeft", &G::MineAreaLeft, 0, 35},
    {"Mines", "Top", "MineAreaTop", &G::MineAreaTop, 0, 36},
    {"Mines", "Width", "MineAreaWidth", &G::MineAreaWidth, 0, 37, Computed::MineAreaWidth},
    {"Mines", "Height", "MineAreaHeight", &G::MineAreaHeight, 668, 38},
    {"Mines", "explosion", "MineExplosion", &G::MineExplosion, 1, 39},
    {"Clouds", "Speed", "CloudSpeed", &G::CloudSpeed, 1, 40},
    {"Clouds", "Enabled", "CloudsEnabled", &G::CloudsEnabled, 1, 41},
    {"Game", "Paint", "PaintMode", &G::PaintMode, 2, 42},
    {"Game", "ExplosionAnim", "ExplosionAnim", &G::ExplosionAnim, 1, 43},
    {"Game", "Bonus", "BonusEnabled", &G::BonusEnabled, 1, 44},
    {"Sounds", "Bonus", "SoundBonus", &G::SoundBonus, 1, 45},
    {"Sounds", "Menu", "SoundMenu", &G::SoundMenu, 1, 46},
    {"Sounds", "GameEnd", "SoundGameEnd", &G::SoundGameEnd, 1, 47},
    {"Game", "BonusDelay", "BonusDelay", &G::BonusDelay, 500, 65},
    {"Game", "SuperBonus", "SuperBonus", &G::SuperBonus, 30, 64},
    {"Game", "GameLevel", "GameLevel", &G::GameLevel, 0, 66},
    {"Damages", "enabled", "DamagesEnabled", &G::DamagesEnabled, 1, 67},
    {"Damages", "HealthColor", "DamagesHealthColor", &G::DamagesHealthColor, 950, 68},
    {"Damages", "Delay", "DamagesDelay", &G::DamagesDelay, 10, 69},
    {"Damages", "SpeedPercent", "DamagesSpeedPercent", &G::DamagesSpeedPercent, 20, 70},
    {"Game", "Acceleration", "Acceleration", &G::Acceleration, 150, 71},
    {"Game", "KamikadzeProtect", "KamikadzeProtect", &G::KamikadzeProtect, 0, 73},
    {"Title", "Text", "TitleText", &G::TitleText, "Ферровинд", 74},
    {"Title", "X", "TitleX", &G::TitleX, 100, 75},
    {"Title", "Y", "TitleY", &G::TitleY, 35, 76},
    {"Title", "FontSize", "TitleFontSize", &G::TitleFontSize, 60, 77},
    {"Title", "FontName", "TitleFontName", &G::TitleFontName, "Impact", 78},
    {"Title", "FontColor", "TitleFontColor", &G::TitleFontColor, 0, 79},
    {"Title", "Enabled", "TitleEnabled", &G::TitleEnabled, 0, 80},
    {"Skins", "Player1", "SkinPlayer1", &G::SkinPlayer1, "", 0},
    {"Skins", "Player2", "SkinPlayer2", &G::SkinPlayer2, "", 0},
    {"Skins", "BackGround", "SkinBackGround", &G::SkinBackGround, "", 0},
    {"Controls", "P1Left", "KeyP1Left", &G::KeyP1Left, 65, 48},
    {"Controls", "P1Up", "KeyP1Up", &G::KeyP1Up, 87, 49},
    {"Controls", "P1Down", "KeyP1Down", &G::KeyP1Down, 83, 50},
    {"Controls", "P1Right", "KeyP1Right", &G::KeyP1Right, 68, 51},
    {"Controls", "P1Fire", "KeyP1Fire", &G::KeyP1Fire, 16, 52},
    {"Controls", "P2Left", "KeyP2Left", &G::KeyP2Left, 37, 53},
    {"Controls", "P2Up", "KeyP2Up", &G::KeyP2Up, 38, 54},
    {"Controls", "P2Down", "KeyP2Down", &G::KeyP2Down, 40, 55},
    {"Controls", "P2Right", "KeyP2Right", &G::KeyP2Right, 39, 56},
    {"Controls", "P2Fire", "KeyP2Fire", &G::KeyP2Fire, 17, 57},
    {"Controls", "P2Rocket", "KeyP2Rocket", &G::KeyP2Rocket, 191, 59},
    {"Controls", "P1Rocket", "KeyP1Rocket", &G::KeyP1Rocket, 192, 58},
    {"Rockets", "Speed", "RocketSpeed", &G::RocketSpeed, 2, 60},
    {"Rockets", "Count", "RocketCount", &G::RocketCount, 3, 61},
    {"Rockets", "Time", "RocketTime", &G::RocketTime, 40, 62},
    {"Rockets", "Delay", "RocketDelay", &G::RocketDelay, 3, 63},
};

// Longer text values are cut to this many bytes before conversion.
constexpr size_t MaxTextBytes = 2047; // the longest text a key gives

// Filled with the path and the read error. It is shown when the file exists but cannot be read,
// and the run keeps the defaults.
constexpr const char* UnreadableSettingsMessage =
    "Не удалось прочитать файл настроек %s (%s). Игра запущена с настройками по умолчанию, "
    "а этот файл останется как есть: при выходе он не будет перезаписан.";

// Filled with the path and the list of problems, each of which begins with a newline.
constexpr const char* DamagedSettingsMessage =
    "Не всё в файле настроек %s удалось прочитать:%s\nВместо этого игра взяла значения по умолчанию. "
    "Файл останется как есть, при выходе в нём изменятся только сами настройки.";

// True only for the three skin keys, the only ones at write position 0.
bool isSkinKey(const SettingKey& key) { return key.writePosition == 0; }

// A value as the message shows it: what a player can read, and not too much of it.
std::string shown(std::string_view value)
{
    constexpr size_t Longest = 40;
    std::string text = platform::cp1251ToUtf8(value.substr(0, Longest));
    // The cut comes before conversion, and since each Windows-1251 character is one byte, no
    // character is split. Control bytes become '?' so that one value cannot break the message's
    // lines. A 50-byte value shows its first 40 bytes and then "...".
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return value.size() > Longest ? text + "..." : text;
}

// The damaged-settings message's line for a key whose value is no number.
std::string notANumber(std::string_view section, std::string_view key, std::string_view value)
{
    return formatMessage("[%s] %s=%s — не число", {std::string(section), std::string(key), shown(value)});
}

// The lines no editor writes: any control character but a tab (a file overwritten by other data,
// or cut off by a crash). Told by their numbers, the first few of them.
std::vector<std::string> damagedLines(std::string_view text)
{
    std::vector<int> numbers;
    int number = 1;
    bool damaged = false;
    for (size_t at = 0; at <= text.size(); ++at) {
        // A newline added after the last byte closes the last line, so a damaged last line without
        // a newline is still counted.
        const char c = at < text.size() ? text[at] : '\n';
        if (c == '\n') {
            if (damaged)
                numbers.push_back(number);
            ++number;
            damaged = false;
        } else if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\r') {
            damaged = true;
        }
    }
    if (numbers.empty())
        return {};
    std::string list;
    for (size_t i = 0; i < std::min<size_t>(numbers.size(), 5); ++i)
        list += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > 5)
        list += " и ещё " + std::to_string(numbers.size() - 5);
    return {"повреждённые строки " + list};
}

// The settings file's text: empty when there is no file (the defaults apply, and the close
// creates it); nothing when a file is there but cannot be read, and `why` says why.
std::optional<std::string> readSettingsText(const std::string& path, std::string& why)
{
    std::error_code error;
    // Only a path that surely does not exist gives empty text. When existence cannot be checked,
    // the read is tried anyway, and its failure fills why.
    if (!std::filesystem::exists(path, error) && !error)
        return std::string();
    const auto bytes = platform::readWholeFile(path, &why);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

int32_t computedDefault(const SettingKey& key, TForm1& form)
{
    // From the built-in pictures, before any skin replaces them.
    switch (key.computed) {
    case Computed::Player2StartX:
        // A 60-wide player 2 picture gives a start X of 1014 - 60 = 954.
        return 1014 - form.P2Images.Items.Items(1).Width();
    case Computed::MineAreaWidth:
        return 1024 - form.Images.Items.Items(3).Width();
    case Computed::No:
        break;
    }
    // Keys that are not computed use their number default. A text key must not reach here, which
    // is why readKey handles text first.
    return std::get<int32_t>(key.fallback);
}

// Sets the key's field from the file's value, or to its default when there is none.
void readKey(const SettingKey& key, const std::optional<std::string>& value, TForm1& form)
{
    // The form converts to its GameSettings part, and the member pointers write into that.
    GameSettings& settings = form;
    if (const auto* text = std::get_if<TextField>(&key.field)) {
        // Without a value the text default applies. A value is cut to MaxTextBytes and converted
        // from Windows-1251 to UTF-8.
        settings.*(*text) = value ? platform::cp1251ToUtf8(std::string_view(*value).substr(0, MaxTextBytes))
                                  : std::string(std::get<const char*>(key.fallback));
        return;
    }
    const int32_t fallback = computedDefault(key, form);
    // The default is both the value of a missing key and the fallback handed to
    // parseSettingNumber.
    const int32_t number = value ? parseSettingNumber(*value, fallback) : fallback;
    if (const auto* integer = std::get_if<IntField>(&key.field))
        settings.*(*integer) = number;
    else
        settings.*std::get<FlagField>(key.field) = number != 0 ? 1 : 0;
}

// Replaces a list's pictures with a skin file's. A file that is missing is skipped quietly; one
// that cannot be read keeps the built-in pictures and is added to `unusable`.
void loadSkin(TForm1& form, const std::string& value, TDXImageList& list, std::vector<std::string>& unusable)
{
    // An empty value keeps the pictures the list already has.
    if (value.empty())
        return;
    std::string relative = value;
    // Backslashes become slashes, so values written with either separator name the same file.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // The path is relative to the program folder, or to its config subfolder when one is set;
    // AppFolder is joined without a separator, so it must end in one.
    const std::string folder = form.ConfigSubfolder.empty() ? form.AppFolder : form.AppFolder + form.ConfigSubfolder + "/";
    const std::string path = platform::resolvePath(folder + relative);
    if (!platform::isFile(path))
        return;
    try {
        list.Items.LoadFromFile(path);
    } catch (const std::exception& error) {
        unusable.push_back("скин " + path + " не загружен: " + error.what());
    }
}

std::string formatValue(const SettingKey& key, const GameSettings& settings)
{
    // Text goes back to Windows-1251, the encoding it is read in; flags are written as "1" or "0".
    if (const auto* text = std::get_if<TextField>(&key.field))
        return platform::utf8ToCp1251(settings.*(*text));
    if (const auto* integer = std::get_if<IntField>(&key.field))
        return std::to_string(settings.*(*integer));
    return settings.*std::get<FlagField>(key.field) ? "1" : "0";
}

} // namespace

void visitSettings(GameSettings& settings, const std::function<void(const char*, int32_t*, Flag*, std::string*)>& visit)
{
    for (const SettingKey& key : Keys) {
        // Walks every key in table order, skins included, and passes exactly one non-null pointer,
        // chosen by the key's field type, with the field's name.
        if (const auto* integer = std::get_if<IntField>(&key.field))
            visit(key.name, &(settings.*(*integer)), nullptr, nullptr);
        else if (const auto* flag = std::get_if<FlagField>(&key.field))
            visit(key.name, nullptr, &(settings.*(*flag)), nullptr);
        else
            visit(key.name, nullptr, nullptr, &(settings.*std::get<TextField>(key.field)));
    }
}

std::string SettingsPath(const TForm1& form)
{
    // Without a subfolder the file is GAME.INI beside the program; with one it is game.ini inside
    // the subfolder.
    const std::string path = form.ConfigSubfolder.empty() ? form.AppFolder + "GAME.INI"
                                                          : form.AppFolder + form.ConfigSubfolder + "/game.ini";
    return platform::resolvePath(path);
}

void ReadSettings(TForm1& form)
{
    // Every default first, so that nothing below can leave a setting unset.
    for (const SettingKey& key : Keys)
        readKey(key, std::nullopt, form);

    const std::string path = SettingsPath(form);
    std::string why;
    const std::optional<std::string> text = readSettingsText(path, why);
    // The path is kept only when the read failed, so WriteSettings leaves that file alone; a
    // successful read clears it.
    form.UnreadableSettingsFile = text ? std::string() : path;
    // An unreadable file still lets the game start: the text below is empty, so every key keeps
    // its default.
    if (!text)
        platform::current().showError(EInOutError(formatMessage(UnreadableSettingsMessage, {path, why})));

    const IniFile file(text.value_or(std::string()));
    // Damaged lines come first in the problem list, before the problems with single values.
    std::vector<std::string> unusable = damagedLines(text.value_or(std::string()));
    bool afterSkins = false;
    for (const SettingKey& key : Keys) {
        // The skins are loaded once [Skins] has been read, before [Controls] and [Rockets].
        if (afterSkins && !isSkinKey(key)) {
            loadSkin(form, form.SkinPlayer1, form.P1Images, unusable);
            loadSkin(form, form.SkinPlayer2, form.P2Images, unusable);
            loadSkin(form, form.SkinBackGround, form.BackGround, unusable);
        }
        afterSkins = isSkinKey(key);
        const std::optional<std::string> value = file.read(key.section, key.key);
        readKey(key, value, form);
        // Empty values and text keys are never reported. A number key whose value
        // readSettingNumber rejects is listed with its section and key.
        if (value && !value->empty() && !std::holds_alternative<TextField>(key.field) && !readSettingNumber(*value))
            unusable.push_back(notANumber(key.section, key.key, *value));
    }
    // Display and gamepad settings read from the same text and add to the same list, so one
    // message reports every problem.
    ReadDisplaySettings(file, form.Placement,
                        [&unusable](auto section, auto key, auto value) { unusable.push_back(notANumber(section, key, value)); });
    for (const auto& [key, value] : ReadGamepadSettings(file, form.PadSettings))
        unusable.push_back(formatMessage("[Gamepads] %s=%s — нет такой кнопки", {key, shown(value)}));
    if (!unusable.empty()) {
        std::string list;
        for (const std::string& problem : unusable)
            list += "\n" + problem;
        platform::current().showError(EInOutError(formatMessage(DamagedSettingsMessage, {path, list})));
    }

    // "Game.ini" beside the program is created empty when missing, whichever file is read.
    const std::string marker = platform::resolvePath(form.AppFolder + "Game.ini");
    // Unlike the read problems above, which are only shown, a failure here throws.
    if (!platform::createFileIfMissing(marker))
        throw EInOutError(formatMessage("Cannot create file \"%s\"", {marker}));
}

void WriteSettings(TForm1& form)
{
    const std::string path = SettingsPath(form);
    if (path == form.UnreadableSettingsFile)
        return; // never written over: it holds settings this run could not read
    std::string why;
    std::optional<std::string> text = readSettingsText(path, why);
    // A file that exists but cannot be read now stops the write with an error; a missing file
    // gives empty text, and the write creates it.
    if (!text)
        throw EInOutError(formatMessage("Unable to write to %s", {path}));
    // Writing starts from the file's current text rather than from an empty one.
    IniFile file(std::move(*text));
    std::vector<const SettingKey*> order;
    for (const SettingKey& key : Keys)
        if (!isSkinKey(key))
            order.push_back(&key);
    // Sorted by writePosition, so GameOptions at 72 is written after Acceleration at 71 and not
    // where the table lists it.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->writePosition < b->writePosition; });
    for (const SettingKey* key : order)
        file.write(key->section, key->key, formatValue(*key, form));
    WriteDisplaySettings(file, form.Placement);
    WriteGamepadSettings(file, form.PadSettings);
    const std::string newText = file.text();
    // A failed save throws with the path.
    if (!platform::writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(newText.data()), newText.size())))
        throw EInOutError(formatMessage("Unable to write to %s", {path}));
}
