/*
 * Turns one command-line item of the form BMPFILE:NAME=VALUE:... into a SkinItemArgument.
 * parseSkinItem keeps the text before the first colon as the bitmap path and cuts the rest at
 * colons. It hands each option to parseOption, which sets one PictureItemRecord field. Numbers go
 * through parseNumber, which accepts only a whole, non-empty number, and colours go through
 * parseSkinColor. Each failure is a SkinItemError, and parseSkinItem rethrows any option's error
 * prefixed with the whole item.
 */
#include "SkinItem.h"

#include "platform/Windows1251.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Succeeds only when from_chars uses every character: "12a" stops at 'a' and gives nullopt, and so
// does an empty view. from_chars takes no "0x" prefix, so callers strip it first.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text, int base = 10)
{
    Number number{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// "WxH" with two numbers of 0 or more.
void parsePattern(std::string_view text, PictureItemRecord& item)
{
    // The first x or X splits width from height, so "16x24" gives 16 and 24. Without an x the
    // height stays nullopt and the pattern is refused. A minus sign parses for int32_t, so
    // negatives are caught only by the check below.
    const size_t x = text.find_first_of("xX");
    const auto width = parseNumber<int32_t>(text.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int32_t>(text.substr(x + 1));
    if (!width || !height || *width < 0 || *height < 0)
        throw SkinItemError("pattern must be WIDTHxHEIGHT, not " + quoted(text));
    item.PatternWidth = *width;
    item.PatternHeight = *height;
}

void parseOption(std::string_view option, PictureItemRecord& item)
{
    // Only the first '=' splits, so a value may itself contain '='.
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos)
        throw SkinItemError("expected NAME=VALUE, not " + quoted(option));
    const std::string_view name = option.substr(0, equals);
    const std::string_view value = option.substr(equals + 1);
    if (name == "name") {
        item.Name = platform::utf8ToCp1251(value);
    } else if (name == "pattern") {
        parsePattern(value, item);
    } else if (name == "key") {
        item.TransparentColor = parseSkinColor(value);
    } else if (name == "transparent") {
        if (value != "0" && value != "1")
            throw SkinItemError("transparent must be 0 or 1, not " + quoted(value));
        item.Transparent = value == "1";
    } else {
        throw SkinItemError("unknown option " + quoted(name));
    }
}

} // namespace

// The form is chosen by the first characters. "0x1F" and "$1F" are both hexadecimal 1F, "255" is
// decimal, and anything else goes to identToColor. A bare "0x" or "$" leaves an empty number and
// fails.
TColor parseSkinColor(std::string_view text)
{
    std::optional<TColor> color;
    if (text.starts_with("0x") || text.starts_with("0X"))
        color = parseNumber<TColor>(text.substr(2), 16);
    else if (text.starts_with("$"))
        color = parseNumber<TColor>(text.substr(1), 16);
    else if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        color = parseNumber<TColor>(text);
    else
        color = identToColor(text);
    if (!color)
        throw SkinItemError("not a colour: " + quoted(text));
    return *color;
}

SkinItemArgument parseSkinItem(std::string_view text)
{
    SkinItemArgument argument;
    size_t colon = text.find(':');
    argument.BmpFile = text.substr(0, colon);
    if (argument.BmpFile.empty())
        throw SkinItemError("item " + quoted(text) + " names no bitmap file");
    std::vector<std::string_view> given; // each option once: a second would silently override the first
    while (colon != std::string_view::npos) {
        const size_t next = text.find(':', colon + 1);
        // Each option runs to the next colon, or to the end for the last one. An empty option,
        // from "::" or a trailing colon, reaches parseOption without '=' and is refused.
        const std::string_view option = text.substr(colon + 1, next == std::string_view::npos ? next : next - colon - 1);
        const std::string_view name = option.substr(0, option.find('='));
        try {
            if (std::find(given.begin(), given.end(), name) != given.end())
                throw SkinItemError(std::string(name) + " is given twice");
            parseOption(option, argument.Item);
        } catch (const SkinItemError& error) {
            // The whole item is prefixed so the message says which item failed.
            throw SkinItemError("item " + quoted(text) + ": " + error.what());
        }
        given.push_back(name);
        colon = next;
    }
    return argument;
}
