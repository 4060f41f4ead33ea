/*
 * Turns script text into SimCommand records, one for each line that is neither blank nor a
 * comment, and sorts them by tick for the runner. Each line is split on whitespace. The first word
 * is the tick, the second picks the command, and parsePad reads the pad forms. A malformed line
 * throws SimScriptError with its line number and text, so a script is either taken whole or not at
 * all.
 */
#include "SimScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {
// The whole word must parse into Number's type, and an out-of-range value fails. This is what
// refuses a key code of 70000 for uint16_t and an axis value of 40000 for int16_t.
template <typename Number>
bool parseNumber(const std::string& word, Number& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}
// TICK pad N add | remove | button NAME down|up | axis NAME VALUE
template <typename Fail>
void parsePad(const std::vector<std::string>& parts, SimCommand& command, const Fail& fail)
{
    const std::string usage = "expected TICK pad N add, remove, button NAME down|up or axis NAME VALUE, N from 1 to " +
                              std::to_string(platform::MaxPads);
    // The size test comes first, so parts[2] and parts[3] are only read once four words exist. The
    // pad number must be from 1 to MaxPads.
    if (parts.size() < 4 || !parseNumber(parts[2], command.pad) || command.pad < 1 || command.pad > platform::MaxPads)
        fail(usage);
    const std::string& action = parts[3];
    // add and remove take exactly four words, so "3 pad 1 add x" fails with the usage text.
    if ((action == "add" || action == "remove") && parts.size() == 4) {
        command.kind = action == "add" ? SimCommand::Kind::PadAdd : SimCommand::Kind::PadRemove;
    } else if (action == "button" && parts.size() == 6) {
        command.kind = SimCommand::Kind::PadButton;
        const auto button = platform::padButtonNamed(parts[4]);
        if (!button)
            fail("unknown pad button \"" + parts[4] + "\"");
        // Only the exact words "down" and "up" are taken; "Down" fails.
        if (parts[5] != "down" && parts[5] != "up")
            fail(usage);
        command.button = *button;
        command.down = parts[5] == "down";
    } else if (action == "axis" && parts.size() == 6) {
        command.kind = SimCommand::Kind::PadAxis;
        const auto axis = platform::padAxisNamed(parts[4]);
        if (!axis)
            fail("unknown pad axis \"" + parts[4] + "\"");
        if (!parseNumber(parts[5], command.value))
            fail("a pad axis goes from -32768 to 32767");
        command.axis = *axis;
    } else {
        fail(usage);
    }
}
} // namespace

std::vector<SimCommand> parseSimScript(const std::string& text)
{
    std::vector<SimCommand> commands;
    std::istringstream lines(text);
    std::string line;
    // number counts every line, blank and comment lines included, so error messages match the
    // script's own line numbers. A trailing '\r' is dropped, so scripts with CRLF line ends parse
    // the same.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        // parts[0] is never empty, since >> yields only non-empty words. A comment needs '#' to
        // start the first word, so "# note" is skipped, but "5 state # note" is a four-word state
        // line and fails.
        if (parts.empty() || parts[0][0] == '#')
            continue;

        const auto fail = [&](const std::string& why) {
            throw SimScriptError("line " + std::to_string(number) + ": " + why + ": " + line);
        };
        // A new command defaults to State, so the "state" branch does not set a kind.
        SimCommand command;
        if (!parseNumber(parts[0], command.tick) || command.tick < 0)
            fail("the tick must be a number of ticks, 0 or more");
        // A line holding only a tick gets an empty verb and fails as an unknown command.
        const std::string verb = parts.size() > 1 ? parts[1] : "";
        if (verb == "down" || verb == "up") {
            command.kind = verb == "down" ? SimCommand::Kind::KeyDown : SimCommand::Kind::KeyUp;
            if (parts.size() != 3 || !parseNumber(parts[2], command.key))
                fail("expected TICK " + verb + " VK with a key code from 0 to 65535");
        } else if (verb == "state") {
            if (parts.size() != 2)
                fail("expected TICK state");
        } else if (verb == "png") {
            command.kind = SimCommand::Kind::Png;
            if (parts.size() != 3)
                fail("expected TICK png FILE");
            command.file = parts[2];
        } else if (verb == "locks") {
            command.kind = SimCommand::Kind::Locks;
            bool* const states[] = {&command.numLock, &command.capsLock, &command.scrollLock};
            if (parts.size() != 5)
                fail("expected TICK locks NUM CAPS SCROLL, each 0 or 1");
            for (size_t i = 0; i < 3; ++i) {
                if (parts[2 + i] != "0" && parts[2 + i] != "1")
                    fail("expected TICK locks NUM CAPS SCROLL, each 0 or 1");
                *states[i] = parts[2 + i] == "1";
            }
        } else if (verb == "pad") {
            parsePad(parts, command, fail);
        } else {
            fail("unknown command (down, up, pad, locks, state or png)");
        }
        commands.push_back(command);
    }
    // The stable sort keeps file order within a tick. For the lines "10 state", "2 down 37" and
    // "10 png f", the result is 2 down, then 10 state, then 10 png.
    std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
    return commands;
}
