/*
 * Reads "#key=value" settings out of a free-form information text and decides whether it names a
 * newer version. InfoValue searches a lowercased copy so keys match in any letter case, then
 * copies the value from the original, whose byte positions are the same. ParseUpdateInfo calls
 * InfoValue once per key, and IsNewer compares either the version strings or the reordered dates.
 */
#include "InfoFile.h"

#include <algorithm>
#include <cctype>

namespace {
std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

// "MM/DD/YYYY" as "YYYYMMDD"; other text is compared as it stands after the same cut.
std::string yearFirst(const std::string& date)
{
    if (date.size() < 10)
        return date;
    // Text of ten or more characters is cut at fixed positions. MM/DD/YYYY becomes YYYYMMDD, so
    // plain string comparison orders dates by year, then month, then day.
    return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2);
}
} // namespace

std::string InfoValue(std::string_view text, std::string_view key)
{
    const std::string haystack = lower(text);
    const std::string needle = "#" + lower(key) + "=";
    const size_t found = haystack.find(needle);
    if (found == std::string::npos)
        return {};
    const size_t begin = found + needle.size();
    size_t end = begin;
    // The value stops at the first control character. "#version=2.1\r\n" gives "2.1", and a value
    // at the very end runs to the end of the text.
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    return std::string(text.substr(begin, end - begin));
}

UpdateInfo ParseUpdateInfo(std::string_view text)
{
    UpdateInfo info;
    info.version = InfoValue(text, "version");
    info.date = InfoValue(text, "date");
    // The needle includes '=', so looking up "url" does not match "#url0=" or "#url2=".
    for (const char* key : {"url", "url0"})
        if (std::string url = InfoValue(text, key); !url.empty())
            info.urls.push_back(std::move(url));
    // Further addresses: "url" + the count so far plus one, until one is missing.
    for (;;) {
        // The count includes url and url0 when they are present. With both present the next key
        // tried is url3, and with neither it is url1.
        std::string url = InfoValue(text, "url" + std::to_string(info.urls.size() + 1));
        if (url.empty())
            break;
        info.urls.push_back(std::move(url));
    }
    const std::string haystack = lower(text);
    if (const size_t open = haystack.find("#message={"); open != std::string::npos) {
        // 10 is the length of "#message={". The message runs to the next '}' or to the end of the
        // text, line breaks included.
        const size_t begin = open + 10;
        const size_t close = text.find('}', begin);
        info.message = std::string(text.substr(begin, close == std::string_view::npos ? std::string_view::npos : close - begin));
    }
    // Only the first character of method counts: '1' means external setup, '2' means redirect, and
    // anything else means self upgrade. "#redirect=" is read only when method is missing or empty.
    if (const std::string method = InfoValue(text, "method"); !method.empty())
        info.method = method[0] == '1' ? TUpgradeMethod::umUseExternalSetup
                      : method[0] == '2' ? TUpgradeMethod::umRedirectToURL
                                         : TUpgradeMethod::umSelfUpgrade;
    else if (const std::string redirect = InfoValue(text, "redirect"); !redirect.empty() && (redirect[0] == 'y' || redirect[0] == 'Y'))
        info.method = TUpgradeMethod::umRedirectToURL;
    return info;
}

bool IsNewer(const UpdateInfo& info, TUpdateCheckerVersionControl control, const std::string& versionDate,
             const std::string& versionNumber)
{
    if (control == TUpdateCheckerVersionControl::byNumber)
        return info.version != versionNumber;
    // By number, any difference at all counts as newer. By date, the reordered strings are
    // compared character by character.
    return yearFirst(info.date) > yearFirst(versionDate);
}
