#include "Resources.h"

#include <QResource>
#include <QString>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {
// The loaded program file that holds all `size` bytes at `data`, as the resources compiled into
// the program are (read-only data that is never written); nullptr for ordinary memory.
const void* programFileOf(const uchar* data, qint64 size)
{
    Dl_info first{}, last{};
    if (size <= 0 || dladdr(data, &first) == 0 || dladdr(data + size - 1, &last) == 0 || first.dli_fbase != last.dli_fbase)
        return nullptr;
    return first.dli_fbase;
}

// The embedded files are read once, at start, and what is made of them is kept; their compressed
// bytes in the program file would stay mapped beside it for good. The whole pages of everything
// read so far are given back after each read (reading one file maps its neighbours' pages too):
// they are clean pages of the program file, so a later read maps them in again.
void releasePages(const uchar* data, qint64 size)
{
    static const void* readIn = nullptr; // the program file of the files read so far
    static uintptr_t readFrom = UINTPTR_MAX, readTo = 0;
    const void* file = programFileOf(data, size);
    if (!file)
        return;
    if (file != readIn) { // another file's pages are never spanned
        readIn = file;
        readFrom = UINTPTR_MAX;
        readTo = 0;
    }
    readFrom = std::min(readFrom, reinterpret_cast<uintptr_t>(data));
    readTo = std::max(readTo, reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(size));
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (readFrom + page - 1) / page * page;
    const uintptr_t end = readTo / page * page;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
} // namespace

std::optional<std::vector<uint8_t>> readResource(const std::string& path)
{
    const QResource resource(QString::fromStdString(":" + path));
    if (!resource.isValid() || !resource.data()) // a folder of resources has no bytes
        return std::nullopt;
    const QByteArray bytes = resource.uncompressedData();
    releasePages(resource.data(), resource.size());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace platform
