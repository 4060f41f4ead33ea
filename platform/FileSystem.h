#pragma once
// The game's files come from a system whose file names ignore case. Paths are built with '/',
// and looking up an existing file or folder ignores case when the exact name is missing.
#include <cstdint>
#include <optional>
#include <vector>
#include <span>
#include <string>

namespace platform {

// The path of the existing file or folder that `path` names ignoring case, component by
// component. Components that exist in no case are kept as written, so the result is also the
// right path for creating a new file.
std::string resolvePath(const std::string& path);

// The bytes of the regular file `path` (names that differ only in case found too). Nothing when
// it cannot be read, is not a regular file (a device would never end) or is larger than the
// game's files ever are; `why` then says so.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* why = nullptr);

// Whether `path` names an existing regular file.
bool isFile(const std::string& path);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so a crash or a full
// disk never leaves half a file: false when that failed, and then `path` is as it was.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

} // namespace platform
