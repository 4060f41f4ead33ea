#include "FileSystem.h"

#include <QString>

#include <filesystem>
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

} // namespace platform
