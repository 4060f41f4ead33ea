#pragma once
// The information file the maker publishes about the latest version: "#key=value" lines found
// anywhere in the text, and the decision whether the running program is out of date.
#include <string>
#include <string_view>
#include <vector>

enum class TUpgradeMethod { umSelfUpgrade = 0, umUseExternalSetup = 1, umRedirectToURL = 2 };
enum class TUpdateCheckerVersionControl { byDate, byNumber };

struct UpdateInfo {
    std::string version;           // "version"
    std::string date;              // "date", MM/DD/YYYY
    std::vector<std::string> urls; // "url", "url0", then "url" + k
    std::string message;           // "#message={...}"
    TUpgradeMethod method = TUpgradeMethod::umSelfUpgrade;
};

// The value of "#key=" (the key found ignoring letter case, the first occurrence), up to the
// first character below 32; empty when the key is missing.
std::string InfoValue(std::string_view text, std::string_view key);

UpdateInfo ParseUpdateInfo(std::string_view text);

// Whether the information names a newer version than the running one: by number (any other
// text), or by date (MM/DD/YYYY compared as YYYYMMDD).
bool IsNewer(const UpdateInfo& info, TUpdateCheckerVersionControl control, const std::string& versionDate,
             const std::string& versionNumber);
