#pragma once
// Windows-1251 text, as the game's files store it, and UTF-8, as the rest of the program uses it.
// Conversion happens only where such a file is read or written.
#include <string>
#include <string_view>

namespace platform {

// Every byte becomes one character. Byte 0x98, which has no character of its own, becomes
// U+0098, so that converting back gives the same bytes.
std::string cp1251ToUtf8(std::string_view text);

// Every character becomes one byte; a character that Windows-1251 cannot hold, and every
// malformed UTF-8 sequence, becomes '?'.
std::string utf8ToCp1251(std::string_view text);

} // namespace platform
