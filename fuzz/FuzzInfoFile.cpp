// Any bytes make an information file that parses: every address is one that was in the text,
// no address is empty, and the decision never fails.
#include "upgrade/InfoFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UpdateInfo info = ParseUpdateInfo(text);
    for (const std::string& url : info.urls)
        if (url.empty() || text.find(url) == std::string_view::npos)
            abort();
    if (info.message.size() > text.size())
        abort();
    IsNewer(info, TUpdateCheckerVersionControl::byDate, "12/12/2002", "1");
    IsNewer(info, TUpdateCheckerVersionControl::byNumber, "12/12/2002", "1");
    return 0;
}
