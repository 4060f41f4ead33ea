/*
 * Converts skins.dat text between Windows-1251 lines and three UTF-8 names, and screens a name
 * before it is joined to a skins folder.
 */
#include "SkinNames.h"

#include "platform/Windows1251.h"

#include <algorithm>

std::array<std::string, 3> ParseSkinsList(std::string_view text)
{
    // Any slot the text runs out before keeps "Default": the text a, CR LF, b gives the names a, b
    // and Default.
    std::array<std::string, 3> names{DefaultSkin, DefaultSkin, DefaultSkin};
    for (std::string& name : names) {
        if (text.empty())
            break;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        name = platform::cp1251ToUtf8(line);
        // With no LF left, the rest of the text was the whole line, so text becomes empty and the
        // next pass stops.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return names;
}

std::string SkinsListText(const std::array<std::string, 3>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += platform::utf8ToCp1251(name) + "\r\n";
    return text;
}

bool IsSkinFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127;
    });
}
