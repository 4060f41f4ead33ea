#pragma once
// Files embedded in the program (the built-in pictures and sounds).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The bytes of the embedded file at `path` ("/builtin/Images.pictures"), or nothing when the
// program holds no such file.
std::optional<std::vector<uint8_t>> readResource(const std::string& path);

} // namespace platform
