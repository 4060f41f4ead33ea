/*
 * Locates the skins folders under the program folder, reads, checks and rewrites skins.dat, lists
 * skin files by extension and loads skin files into image lists. Each failure raised here is an
 * EInOutError with a formatted message. ReadSkinsList creates a missing list, and CheckSkinNames
 * is meant to run on its result so that damaged names, or names of files that are not there,
 * become "Default". WriteSkinsList replaces the whole file in one atomic write.
 */
#include "SkinsList.h"

#include "engine/Errors.h"
#include "engine/Pictures.h"
#include "platform/FileSystem.h"
#include "platform/Names.h"
#include "platform/Windows1251.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace fs = std::filesystem;

// Members are built in declaration order, so skins is ready before planes, backgrounds, other and
// list are formed from it.
SkinsFolders::SkinsFolders(const std::string& appFolder)
    : skins(platform::resolvePath(appFolder + "skins/")), planes(platform::resolvePath(skins + "planes/")),
      backgrounds(platform::resolvePath(skins + "backgrounds/")), other(platform::resolvePath(skins + "other/")),
      list(platform::resolvePath(skins + "skins.dat"))
{
}

void EnsureFolder(const std::string& folder)
{
    std::error_code error;
    // An existing folder returns at once. create_directory makes only the last level of the path,
    // which is why FormShow makes folders.skins before its subfolders.
    if (fs::is_directory(folder, error))
        return;
    fs::create_directory(folder, error);
    if (error)
        throw EInOutError(formatMessage("Unable to create directory \"%s\". %s", {folder, error.message()}));
}

std::array<std::string, 3> ReadSkinsList(const SkinsFolders& folders)
{
    std::string why;
    std::optional<std::vector<uint8_t>> text = platform::readWholeFile(folders.list, &why);
    // A read failure on a file that exists is an error; only a missing file is replaced by three
    // "Default" lines.
    if (!text) {
        std::error_code error;
        if (fs::exists(folders.list, error))
            throw EInOutError(formatMessage("Cannot open file \"%s\". %s", {folders.list, why}));
        WriteSkinsList(folders, {DefaultSkin, DefaultSkin, DefaultSkin});
        return {DefaultSkin, DefaultSkin, DefaultSkin};
    }
    return ParseSkinsList(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

void CheckSkinNames(const SkinsFolders& folders, std::array<std::string, 3>& names)
{
    // Index i of the names goes with the folder its file lives in: two plane names, then the
    // background.
    const std::string* const places[] = {&folders.planes, &folders.planes, &folders.backgrounds};
    for (size_t i = 0; i < 3; ++i)
        if (!IsSkinFileName(names[i]) || !platform::isFile(platform::resolvePath(*places[i] + names[i])))
            names[i] = DefaultSkin;
}

void WriteSkinsList(const SkinsFolders& folders, const std::array<std::string, 3>& names)
{
    const std::string text = SkinsListText(names);
    if (!platform::writeFileAtomically(folders.list, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        throw EInOutError(formatMessage("Cannot create file \"%s\"", {folders.list}));
}

std::vector<std::string> ListSkinFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    std::error_code error;
    // An error from the iterator, or from is_regular_file, ends the listing with the files
    // gathered so far; a missing folder gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string suffix = "." + extension;
        // For "frwp" the suffix is ".frwp" (5 characters): ".frwp" alone is skipped, "a.frwp"
        // passes, and so does "A.FRWP", because the match ignores case.
        if (name.empty() || name.front() == '.' || !it->is_regular_file(error) || name.size() <= suffix.size() ||
            !platform::sameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix))
            continue;
        files.push_back(name);
    }
    // Comparing lower-case names puts "A.frwp" before "b.frwp".
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return platform::lowerCaseName(a) < platform::lowerCaseName(b);
    });
    return files;
}

void LoadSkin(TDXImageList& list, const std::string& path) { list.Items.LoadFromFile(path); }

void LoadPlaneSkin(TDXImageList& list, const std::string& path)
{
    // Checked on a copy first: a list with fewer pictures, or a heading without a picture, would
    // break the game later.
    TPictureCollection skin;
    skin.LoadFromFile(path);
    // Picture 0 is only counted; pictures 1 to 8, the headings, must each have a width and a
    // height.
    if (skin.Count() < 9)
        throw EInOutError(formatMessage("%s is no plane skin: it holds %s pictures, a plane needs 9",
                                        {path, std::to_string(skin.Count())}));
    for (int32_t i = 1; i < 9; ++i)
        if (skin.Items(i).Width() <= 0 || skin.Items(i).Height() <= 0)
            throw EInOutError(formatMessage("%s is no plane skin: picture %s has no size", {path, std::to_string(i)}));
    // The target list changes only after every check has passed, so a rejected file leaves it
    // untouched.
    list.Items.Assign(skin);
}
