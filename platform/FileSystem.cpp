#include "FileSystem.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

namespace platform {

namespace {
namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case, or `name` itself.
std::string matchInFolder(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (fs::exists(folder / name, error))
        return name;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (sameIgnoringCase(candidate, name))
            return candidate;
    }
    return name;
}
} // namespace

std::string resolvePath(const std::string& path)
{
    std::error_code error;
    if (path.empty() || fs::exists(path, error))
        return path;
    fs::path resolved;
    for (const fs::path& part : fs::path(path)) {
        const std::string name = part.string();
        if (name.empty() || name == "/" || name == "." || name == "..")
            resolved /= part;
        else
            resolved /= matchInFolder(resolved, name);
    }
    std::string result = resolved.string();
    if (path.back() == '/' && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* why)
{
    constexpr uintmax_t Largest = 256u << 20;
    const auto fail = [why](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const std::string found = resolvePath(path);
    std::error_code error;
    if (!fs::is_regular_file(found, error))
        return fail(fs::exists(found, error) ? "not a file" : "no such file");
    const uintmax_t size = fs::file_size(found, error);
    if (error || size > Largest)
        return fail(error ? error.message() : "file too large");
    std::FILE* file = std::fopen(found.c_str(), "rb");
    if (!file)
        return fail(std::strerror(errno));
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || read != bytes.size())
        return fail("read error");
    return bytes;
}

bool isFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // New files get the usual permissions, not mkstemp's private ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    written = written && ::chmod(temporary.c_str(), 0666 & ~mask) == 0;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

} // namespace platform
