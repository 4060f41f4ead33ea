// ferrowind-sim: runs the game window headless, with a fixed seed and a clock that moves 25 ms
// per frame tick, applies a script of timed key events and virtual gamepads, and prints the game
// state and writes frames on request. Tests, benchmarks and bug reports use it.
#include "SimScript.h"

#include "game/Form1.h"
#include "platform/FileSystem.h"
#include "platform/headless/Headless.h"
#include "platform/openal/OpenAlAudio.h"

#include <QGuiApplication>
#include <QImage>

#include <charconv>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <type_traits>

namespace {
// Each loop step advances the headless clock by this many milliseconds, so 40 ticks make one
// second of game time (40 × 25 = 1000). With --realtime, each step also sleeps this long.
constexpr uint32_t TickMilliseconds = 25;

// main prints this after the message of any UsageError.
const char* const Usage =
    "usage: ferrowind-sim [--dir FOLDER] [--arg TEXT] [--seed N] [--ticks N] [--script FILE] [--sound] [--realtime]\n"
    "script lines: TICK down VK | TICK up VK | TICK pad N add | TICK pad N remove\n"
    "              | TICK pad N button NAME down|up | TICK pad N axis NAME VALUE\n"
    "              | TICK locks NUM CAPS SCROLL | TICK state | TICK png FILE\n";

// Holds the command-line settings that parseOptions fills in. A field keeps its default when its
// option is absent, and a repeated option keeps the last value.
struct Options {
    std::string dir = ".";
    std::string arg;
    uint32_t seed = 1;
    // The tick at which the loop stops. With the default 0, only the tick-0 commands run, and no
    // frame is advanced at all.
    int64_t ticks = 0;
    std::string script;
    bool sound = false;    // the real sound device instead of the silent one
    bool realtime = false; // ticks 25 ms of real time apart, to be heard or recorded
};

// Marks a bad command line, so that main follows the message with Usage. Both this and a script
// error exit with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the whole value with from_chars into Number. Trailing text ("12x"), an empty value, a
// leading '+' and out-of-range values all fail. The `< 0` test is what refuses "--ticks -3" for
// the signed type.
template <typename Number>
Number numberOption(const std::string& name, const std::string& value)
{
    Number number{};
    const char* end = value.data() + value.size();
    const auto result = std::from_chars(value.data(), end, number);
    if (result.ec != std::errc() || result.ptr != end || number < 0)
        throw UsageError(name + " needs a number, not \"" + value + "\"");
    return number;
}

// The two flags take no value. Every other word takes the next argument as its value, even one
// starting with "--", so "--dir --sound" sets dir to "--sound". An unknown option is only reported
// once its value is taken, so a lone "--foo" last gives "missing value for --foo".
Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--sound" || name == "--realtime") {
            (name == "--sound" ? options.sound : options.realtime) = true;
            continue;
        }
        if (i + 1 >= argc)
            throw UsageError("missing value for " + name);
        const std::string value = argv[++i];
        if (name == "--dir")
            options.dir = value;
        else if (name == "--arg")
            options.arg = value;
        else if (name == "--seed")
            options.seed = numberOption<uint32_t>(name, value);
        else if (name == "--ticks")
            options.ticks = numberOption<int64_t>(name, value);
        else if (name == "--script")
            options.script = value;
        else
            throw UsageError("unknown option " + name);
    }
    return options;
}

// The failure here is a plain runtime_error, not a UsageError. main reports it after the script
// path and exits with 2 without printing Usage.
std::string readScript(const std::string& path)
{
    std::string why;
    const auto bytes = platform::readWholeFile(path, &why);
    if (!bytes)
        throw std::runtime_error("cannot read the script: " + why);
    return std::string(bytes->begin(), bytes->end());
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// A list of numbers as a JSON array.
std::string jsonArray(std::initializer_list<int64_t> numbers)
{
    // A comma goes before each number except the first: once anything follows "[", the size is
    // above 1. For example, {3, 4} gives "[3,4]".
    std::string json = "[";
    for (const int64_t number : numbers)
        json += (json.size() > 1 ? "," : "") + std::to_string(number);
    return json + "]";
}

// Records become arrays in a fixed field order, so readers pick fields by position; a rectangle is
// [left, top, right, bottom].
std::string jsonValue(const TRect& rect) { return jsonArray({rect.Left, rect.Top, rect.Right, rect.Bottom}); }
std::string jsonValue(const Shot& shot) { return jsonArray({shot.Direction, shot.X, shot.Y, shot.Travelled}); }
std::string jsonValue(const Mine& mine) { return jsonArray({mine.X, mine.Y, mine.Alive}); }
// Any arithmetic value, bool included, goes through int64_t. So true prints as 1, and a floating
// value loses its fraction (2.7 gives 2).
template <typename Number>
std::enable_if_t<std::is_arithmetic_v<Number>, std::string> jsonValue(Number number)
{
    return std::to_string(static_cast<int64_t>(number));
}
// A table as an array of its entries: shots as [direction, x, y, travelled], mines as [x, y, alive].
template <typename Entry, size_t Count>
std::string jsonValue(const std::array<Entry, Count>& table)
{
    std::string json = "[";
    for (const Entry& entry : table)
        json += (json.size() > 1 ? "," : "") + jsonValue(entry);
    return json + "]";
}

// One line of JSON: the tick count, then every state variable and setting under its own name.
std::string stateJson(TForm1& form, platform::LockKeys& locks, int64_t tick)
{
    std::string json = "{\"tick\":" + std::to_string(tick);
    visitGameState(static_cast<GameState&>(form), [&json](const char* name, const auto& value) {
        json += ",\"";
        json += name;
        json += "\":";
        json += jsonValue(value);
    });
    // The lock keys are read from the same LockKeys that the Locks script command writes, so a
    // "locks" line shows up here at once.
    for (const auto& [name, key] : {std::pair{"NumLock", vk::NumLock}, {"CapsLock", vk::Capital}, {"ScrollLock", vk::Scroll}})
        json += ",\"" + std::string(name) + "\":" + (locks.isOn(key) ? "1" : "0");
    visitSettings(static_cast<GameSettings&>(form), [&json](const char* name, int32_t* number, Flag* flag, std::string* text) {
        json += ",\"";
        json += name;
        json += "\":";
        if (number)
            json += std::to_string(*number);
        else if (flag)
            json += std::to_string(*flag);
        else
            json += jsonString(*text);
    });
    return json + "}";
}

// The QImage wraps the surface's own buffer rather than copying it, and it is saved before the
// function returns.
void writePng(TForm1& form, const std::string& path)
{
    TDirectDrawSurface* surface = form.Display.Surface();
    // A missing surface ends the whole run with exit code 1, as any exception from run does.
    if (!surface)
        throw std::runtime_error("no picture to write to " + path + ": the display is not initialised");
    surface->Canvas().Release();
    const platform::PixelBuffer& pixels = surface->Pixels();
    // The bytes per line are pitch() × 2, since Format_RGB16 stores two bytes per pixel; a pitch
    // of 640 gives 1280 bytes per line.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(), pixels.height(),
                       pixels.pitch() * 2, QImage::Format_RGB16);
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

// Plugs, unplugs and works a virtual pad; a pad command SDL refuses ends the run.
void runPadCommand(platform::SdlGamepads& pads, const SimCommand& command)
{
    std::string why;
    bool done = false;
    switch (command.kind) {
    case SimCommand::Kind::PadAdd:
        done = pads.addVirtualPad(command.pad, why);
        break;
    case SimCommand::Kind::PadRemove:
        done = pads.removeVirtualPad(command.pad, why);
        break;
    case SimCommand::Kind::PadButton:
        done = pads.setVirtualButton(command.pad, command.button, command.down, why);
        break;
    case SimCommand::Kind::PadAxis:
        done = pads.setVirtualAxis(command.pad, command.axis, command.value, why);
        break;
    default:
        return;
    }
    if (!done)
        throw std::runtime_error("tick " + std::to_string(command.tick) + ": pad " + std::to_string(command.pad) + ": " + why);
}

// The headless platform is installed with the seed before the form is built, so the form is
// created on it. A missing trailing '/' is added to the folder, so "--dir saves" gives
// "saves/ferrowind", and an empty --dir gives "/ferrowind".
void run(const Options& options, const std::vector<SimCommand>& commands)
{
    platform::HeadlessPlatform& system = platform::installHeadless(options.seed);
    system.gamepads().onVirtualRumble = [](int pad) { std::cout << "rumble: pad " << pad << std::endl; };
    if (options.sound)
        system.useAudio(std::make_unique<platform::OpenAlAudio>());
    std::string folder = options.dir;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    TForm1 form(folder + "ferrowind", options.arg);
    form.Show();

    // This relies on commands being sorted by tick. next only moves forward, and the commands of
    // one tick run in their order before that tick's frame.
    auto next = commands.begin();
    // The commands of tick N see the state after N frames. With --ticks 3, commands for ticks 0 to
    // 3 run and the clock advances three times (75 ms).
    for (int64_t tick = 0;; ++tick) {
        for (; next != commands.end() && next->tick == tick; ++next) {
            uint16_t key = next->key;
            switch (next->kind) {
            case SimCommand::Kind::KeyDown:
                form.Window().handlers.keyDown(key, 0);
                break;
            case SimCommand::Kind::KeyUp:
                form.Window().handlers.keyUp(key, 0);
                break;
            case SimCommand::Kind::State:
                std::cout << stateJson(form, system.lockKeys(), tick) << std::endl;
                break;
            case SimCommand::Kind::Locks:
                system.lockKeys().states[vk::NumLock] = next->numLock;
                system.lockKeys().states[vk::Capital] = next->capsLock;
                system.lockKeys().states[vk::Scroll] = next->scrollLock;
                break;
            case SimCommand::Kind::Png:
                writePng(form, next->file);
                break;
            case SimCommand::Kind::PadAdd:
            case SimCommand::Kind::PadRemove:
            case SimCommand::Kind::PadButton:
            case SimCommand::Kind::PadAxis:
                runPadCommand(system.gamepads(), *next);
                break;
            }
        }
        // The loop stops before advancing, so the last tick's commands see exactly options.ticks
        // frames.
        if (tick == options.ticks)
            break;
        // The fixed sleep comes on top of the time the frame itself takes.
        if (options.realtime)
            std::this_thread::sleep_for(std::chrono::milliseconds(TickMilliseconds));
        // The clock moves first, so the idle work run by runIdle sees 25 ms more time on each
        // step.
        system.clock().advance(TickMilliseconds);
        system.application().runIdle();
    }
    // Commands past the last tick are only warned about: the run still returns normally and exits
    // with 0.
    if (next != commands.end())
        std::cerr << "ferrowind-sim: commands after tick " << options.ticks << " did not run\n";
    form.Close();
}
} // namespace

// Exit codes: 2 for a bad command line or an unreadable or malformed script, 1 for a failure
// during the run, 0 otherwise.
int main(int argc, char** argv)
{
    Options options;
    std::vector<SimCommand> commands;
    try {
        options = parseOptions(argc, argv);
        if (!options.script.empty())
            commands = parseSimScript(readScript(options.script));
    } catch (const UsageError& error) {
        std::cerr << "ferrowind-sim: " << error.what() << "\n" << Usage;
        return 2;
    } catch (const std::exception& error) {
        // Only script reading or parsing reaches here, so the message starts with the script's
        // path.
        std::cerr << "ferrowind-sim: " << options.script << ": " << error.what() << "\n";
        return 2;
    }

    // Fonts and pictures need a Qt application; no window system is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt sees only the program name, so the sim's own options are never parsed by Qt. qtArgc lives
    // as long as the application, which QGuiApplication needs for its argc.
    int qtArgc = 1;
    // The environment variable is set before this constructor because Qt picks its platform plugin
    // when the application is built.
    QGuiApplication application(qtArgc, argv);
    try {
        run(options, commands);
    } catch (const std::exception& error) {
        std::cerr << "ferrowind-sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
