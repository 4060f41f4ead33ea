#pragma once
// The game's files come from a system whose file names ignore case. Paths are built with '/',
// and looking up an existing file or folder ignores case when the exact name is missing.
#include <string>

namespace platform {

// The path of the existing file or folder that `path` names ignoring case, component by
// component. Components that exist in no case are kept as written, so the result is also the
// right path for creating a new file.
std::string resolvePath(const std::string& path);

} // namespace platform
