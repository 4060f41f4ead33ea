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

// The largest file the game reads when the caller names no other limit.
inline constexpr uint64_t LargestGameFile = 256u << 20;

// The bytes of the regular file `path` (names that differ only in case found too). Nothing when
// it cannot be read, is not a regular file (a FIFO or a device would block or never end) or is
// larger than `maxBytes`; `why` then says so. Opening never blocks.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* why = nullptr,
                                                  uint64_t maxBytes = LargestGameFile);

// Whether `path` names an existing regular file.
bool isFile(const std::string& path);

// Creates `path` empty unless something of that name exists already. Never opens an existing
// file, so a FIFO or another user's file in its place cannot block or fail it. False when the
// file was missing and could not be created.
bool createFileIfMissing(const std::string& path);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so a crash or a full
// disk never leaves half a file: false when that failed, and then `path` is as it was.
// Through a symbolic link the link's target is replaced and the link stays; an existing file
// keeps its permission bits, and one that is not a regular file or may not be written is not
// replaced. Temporary files that an interrupted save left beside the file are removed.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Where the game keeps the player's files (GAME.INI, skins/, skins.dat), with a trailing slash.
// A copy of the game in a folder the player may write to (unpacked or built) keeps them beside
// the program, in `programFolder`. An installed game, one whose folder the player cannot write
// to or that is `installedFolder` (so an administrator's game never writes into the system's
// folders either), keeps them in the player's data folder: $XDG_DATA_HOME/ferrowind/, by default
// ~/.local/share/ferrowind/, made on first use. The one-argument form names the folder this
// build installs its programs in.
std::string gameFolder(const std::string& programFolder);
std::string gameFolder(const std::string& programFolder, const std::string& installedFolder);
// Whether the program in `programFolder` is an installed game, by the rule above.
bool isInstalledProgramFolder(const std::string& programFolder);
bool isInstalledProgramFolder(const std::string& programFolder, const std::string& installedFolder);

} // namespace platform
