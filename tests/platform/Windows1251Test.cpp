#include "platform/Windows1251.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::cp1251ToUtf8;
using platform::utf8ToCp1251;

TEST(Windows1251Test, KnownCharactersBothWays)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Game.ini 1\r\n", "Game.ini 1\r\n"},
        {"\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5", "Внимание"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9\x88\x85\x96\x97", "№€…–—"},
        {"\x80\x90\xA5\xB4\xAA\xBA\xB2\xB3\xAF\xBF", "ЂђҐґЄєІіЇї"},
        {"\xA0\xAD\xAB\xBB\xA9\xB0", "\u00A0\u00AD«»©°"},
        {"\x98", "\u0098"}, // no character of its own: kept as the control character of the same number
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [cp1251, utf8] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(cp1251ToUtf8(cp1251), utf8);
        EXPECT_EQ(utf8ToCp1251(utf8), cp1251);
    }
}

TEST(Windows1251Test, EveryByteSurvivesTheRoundTrip)
{
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string utf8 = cp1251ToUtf8(everyByte);
    EXPECT_EQ(QString::fromUtf8(utf8).size(), 256); // well-formed: one character per byte
    EXPECT_EQ(utf8ToCp1251(utf8), everyByte);
}

TEST(Windows1251Test, WhatCannotBeHeldBecomesAQuestionMark)
{
    const std::pair<std::string, std::string> cases[] = {
        {"caf\u00E9", "caf?"},            // a Latin letter outside the code page
        {"\u65E5\u672Cx", "??x"},         // three-byte characters
        {"\U0001F600", "?"},              // a four-byte character
        {"\x80", "?"},                    // a lone continuation byte
        {"\xD0", "?"},                    // cut short at the end
        {"\xD0" "A", "?A"},               // cut short before an ASCII character
        {"\xE2\x82" "A", "?A"},           // a cut-short sequence counts once
        {"\xC0\xAF", "??"},               // an overlong '/'
        {"\xED\xA0\x80", "???"},          // a surrogate
        {"\xF4\x90\x80\x80", "????"},     // beyond U+10FFFF
        {"\xFF\xFE", "??"},               // bytes that never start a character
    };
    for (const auto& [utf8, cp1251] : cases) {
        SCOPED_TRACE(cp1251);
        EXPECT_EQ(utf8ToCp1251(utf8), cp1251);
    }
}

} // namespace
