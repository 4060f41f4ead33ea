#include "FileSystem.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
