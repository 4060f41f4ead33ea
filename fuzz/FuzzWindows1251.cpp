// Any bytes converted from UTF-8 give one byte per character at most, Windows-1251 text survives
// the trip to UTF-8 and back unchanged, and converting twice changes nothing more.
#include "platform/Windows1251.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string cp1251 = platform::utf8ToCp1251(bytes);
    if (cp1251.size() > bytes.size()) {
        abort();
    }
    if (platform::utf8ToCp1251(platform::cp1251ToUtf8(bytes)) != bytes) {
        abort();
    }
    if (platform::utf8ToCp1251(platform::cp1251ToUtf8(cp1251)) != cp1251) {
        abort();
    }
    return 0;
}
