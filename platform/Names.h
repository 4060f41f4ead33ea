#pragma once
// Names that ignore letter case, as the game's files, pictures and sounds are named on the system
// they come from. Latin and Cyrillic letters alike.
#include <string>

namespace platform {

// `name` (UTF-8) with every letter in lower case.
std::string lowerCaseName(const std::string& name);

// Whether two UTF-8 names are equal ignoring letter case.
bool sameNameIgnoringCase(const std::string& a, const std::string& b);

} // namespace platform
