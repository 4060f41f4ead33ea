/*
 * Finds files by name ignoring case, reads whole regular files without blocking on FIFOs, creates
 * empty files, saves files atomically and chooses the folder for the player's files. resolvePath
 * rebuilds a path one component at a time through matchInFolder, and readWholeFile opens what it
 * returns. writeFileAtomically follows symbolic links with saveTarget, removes leftover
 * temporaries, then creates a temporary file and runs mkostemp, fchmod, write, fsync, close and
 * rename in that order. gameFolder keeps a writable program folder and otherwise builds a data
 * folder from XDG_DATA_HOME, HOME or the password database.
 */
#include "FileSystem.h"

#include "Names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

namespace platform {

namespace {
namespace fs = std::filesystem;

// The entry of `folder` whose name equals `name` ignoring case, or `name` itself.
std::string matchInFolder(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    // The exact name is tried first, which skips the directory scan when the case already matches;
    // an error counts as not existing.
    if (fs::exists(folder / name, error))
        return name;
    // resolvePath starts relative paths from an empty path, which means the current folder here.
    // The scan stops at the first error, and the first entry in directory order that matches
    // ignoring case wins.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (sameNameIgnoringCase(candidate, name))
            return candidate;
    }
    // With no match the name stays as written, so a file not yet created can still be made under
    // it.
    return name;
}
} // namespace

std::string resolvePath(const std::string& path)
{
    std::error_code error;
    // An existing path is returned as it is, with no scans. An empty path also returns here, which
    // keeps path.back() below valid.
    if (path.empty() || fs::exists(path, error))
        return path;
    fs::path resolved;
    for (const fs::path& part : fs::path(path)) {
        const std::string name = part.string();
        // Root, ".", ".." and the empty last component of a path ending in '/' are appended
        // without any lookup.
        if (name.empty() || name == "/" || name == "." || name == "..")
            resolved /= part;
        else
            resolved /= matchInFolder(resolved, name);
    }
    std::string result = resolved.string();
    // The input's trailing slash is kept, so "skins/" that resolves to "Skins" becomes "Skins/".
    if (path.back() == '/' && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* why, uint64_t maxBytes)
{
    // The reason is stored only when the caller passed a place for it.
    const auto fail = [why](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Non-blocking, so a FIFO put in a file's place cannot hang the open; the type is then checked
    // on what was opened, not on a name that may have changed since.
    const int fd = ::open(resolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail("not a file");
    }
    // The size is checked before allocating; the default limit LargestGameFile is 256 << 20 =
    // 268435456 bytes.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        return fail("file too large");
    }
    // The buffer is sized from fstat and the loop reads exactly that many bytes, so anything the
    // file gains afterwards is not read.
    std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
    std::string failure;
    for (size_t done = 0; failure.empty() && done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failure = std::strerror(errno);
        else if (n == 0)
            failure = "the file became shorter while it was read";
        else
            done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!failure.empty())
        return fail(failure);
    return bytes;
}

bool isFile(const std::string& path)
{
    std::error_code error;
    // The error_code overload turns any error into false instead of throwing.
    return fs::is_regular_file(path, error);
}

bool createFileIfMissing(const std::string& path)
{
    struct stat status {};
    // lstat counts anything at the name as existing, even a dangling link, and opens nothing.
    if (::lstat(path.c_str(), &status) == 0)
        return true;
    // O_EXCL creates only a missing file. If another process creates it first, EEXIST is reported
    // as success. The mode is 0666 less the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST;
    return ::close(fd) == 0;
}

namespace {
constexpr std::string_view SavingMarker = ".saving-";
// Temporaries are named name + ".saving-" + six characters from mkostemp;
// removeLeftoverTemporaries matches exactly that length.
constexpr size_t SavingSuffixLength = 6; // mkstemp's XXXXXX

// The file a save replaces: the end of a chain of symbolic links, so the links stay links.
// Nothing for a chain that loops or cannot be read.
std::optional<fs::path> saveTarget(const fs::path& path)
{
    fs::path target = path;
    // The 40-hop limit turns a looping chain into nothing instead of an endless loop.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        // A name that does not exist is not a link, so it is returned and becomes the file to
        // create.
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target;
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            return std::nullopt;
        // A relative link is resolved against the folder of the link itself: "save/a" linking to
        // "../b" gives "save/../b".
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return std::nullopt;
}

// Temporary files that an interrupted save of `name` left in `folder`.
void removeLeftoverTemporaries(const fs::path& folder, const std::string& name)
{
    const std::string prefix = name + std::string(SavingMarker);
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        // For "GAME.INI", "GAME.INI.saving-a1B2c3" is removed, while "GAME.INI.saving-old" and any
        // folder are kept.
        if (candidate.size() == prefix.size() + SavingSuffixLength && candidate.starts_with(prefix) &&
            it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}

mode_t defaultFileMode()
{
    // The umask can only be read by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    const auto target = saveTarget(path);
    if (!target)
        return false;
    // An existing file keeps its permission bits; one that may not be written is not replaced.
    struct stat old {};
    const bool exists = ::stat(target->c_str(), &old) == 0;
    // An existing target that is not a regular file, or that may not be written, is refused before
    // anything is touched.
    if (exists && (!S_ISREG(old.st_mode) || ::access(target->c_str(), W_OK) != 0))
        return false;
    const fs::path folder = target->parent_path();
    const std::string name = target->filename().string();
    // Cleaning runs before this save's own temporary exists, so only earlier leftovers can match.
    removeLeftoverTemporaries(folder, name);

    std::string temporary = (folder / (name + std::string(SavingMarker) + "XXXXXX")).string();
    // mkostemp fills in the six X characters of `temporary` in place and creates the file
    // exclusively.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file is created as 0600 here; it gets the old file's low 12 mode bits, or 0666 less the
    // umask for a new file.
    bool written = ::fchmod(fd, exists ? old.st_mode & 07777 : defaultFileMode()) == 0;
    // fsync comes before rename, so the renamed name never points at data that is not yet on disk.
    written = written && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failure, and before the && test, so the descriptor is never leaked.
    written = ::close(fd) == 0 && written;
    // The rename is done in the same folder and swaps the file in one step; on any failure the
    // temporary is removed and the target stays as it was.
    if (written && std::rename(temporary.c_str(), target->c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

namespace {
std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

bool isInstalledProgramFolder(const std::string& programFolder, const std::string& installedFolder)
{
    std::error_code error;
    // equivalent needs both folders to exist; an error gives false and falls through to the write
    // test.
    if (!installedFolder.empty() && std::filesystem::equivalent(programFolder, installedFolder, error))
        return true;
    // A folder that is missing is not a reason to move: reading and saving report it.
    return access(programFolder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

bool isInstalledProgramFolder(const std::string& programFolder)
{
    return isInstalledProgramFolder(programFolder, FERROWIND_INSTALLED_FOLDER);
}

std::string gameFolder(const std::string& programFolder, const std::string& installedFolder)
{
    // A copy the player may write to keeps its files beside the program.
    if (!isInstalledProgramFolder(programFolder, installedFolder))
        return programFolder;
    // Desktops treat a relative $XDG_DATA_HOME as unset, so the game does too.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    // Only an absolute XDG_DATA_HOME is used.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        // The password database is read only when HOME is not absolute.
        const passwd* account = home && home[0] == '/' ? nullptr : getpwuid(getuid());
        if (home && home[0] == '/')
            base = withoutTrailingSlashes(home) + "/.local/share";
        else if (account && account->pw_dir && account->pw_dir[0] == '/')
            base = withoutTrailingSlashes(account->pw_dir) + "/.local/share";
        else
            return programFolder; // nowhere else to go: saving will say what failed
    }
    // Trailing slashes are stripped before the subfolder is added, so XDG_DATA_HOME "/d/" gives a
    // folder under "/d".
    const std::string folder = withoutTrailingSlashes(base) + "/ferrowind/";
    std::error_code error;
    // A failure to create the folder is only reported; the path is still returned, so later saves
    // report their own errors.
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "ferrowind: cannot make the folder for your files, %s: %s\n", folder.c_str(),
                     error.message().c_str());
    return folder;
}

std::string gameFolder(const std::string& programFolder) { return gameFolder(programFolder, FERROWIND_INSTALLED_FOLDER); }

} // namespace platform
