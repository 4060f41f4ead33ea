// ferrowind-skin: inspects, exports and builds skin files (picture-collection files) from the
// command line, for people who make skins.
#include "SkinItem.h"

#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Formats.h"
#include "game/Form1.h"
#include "platform/FileSystem.h"
#include "platform/Windows1251.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed for a sole --help or -h, and after any usage error.
const char* const Usage =
    "usage: ferrowind-skin info FILE\n"
    "       ferrowind-skin export FILE DIR\n"
    "       ferrowind-skin build OUT ITEM...\n"
    "       ferrowind-skin builtin\n"
    "       ferrowind-skin export-builtin NAME OUT\n"
    "ITEM is BMPFILE[:name=N][:pattern=WxH][:key=COLOUR][:transparent=0|1]\n";

// Marks a bad command line: main exits with 2 and prints Usage. Other failures exit with 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything read here is a skin file or goes into one, so no file larger than the game reads.
std::vector<uint8_t> readWholeFile(const std::string& path)
{
    std::string why;
    auto bytes = platform::readWholeFile(path, &why, MaxCollectionFileBytes);
    if (!bytes)
        throw std::runtime_error(path + ": " + why);
    return std::move(*bytes);
}

// The engine's Exception is rethrown with the path in front, so main's std::exception handler
// prints which file failed.
std::vector<PictureItemRecord> readSkin(const std::string& path)
{
    try {
        return readPictureCollection(readWholeFile(path));
    } catch (const Exception& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

// Names come from files: control characters are shown as \xNN so that each item stays one line.
std::string printableName(const std::string& cp1251)
{
    if (cp1251.empty())
        return "-";
    std::string shown;
    for (const char c : platform::cp1251ToUtf8(cp1251)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escape[5];
            // Five bytes hold the four characters of \xNN and the terminator.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

// None and any value outside the listed ones print as "none".
const char* className(PictureClass pictureClass)
{
    switch (pictureClass) {
    case PictureClass::TDIB: return "TDIB";
    case PictureClass::TBitmap: return "TBitmap";
    case PictureClass::None: break;
    }
    return "none";
}

// A colour that colorToIdent knows is printed by its name; any other is printed as a decimal
// number.
std::string colorText(TColor color)
{
    if (const auto ident = colorToIdent(color))
        return std::string(*ident);
    return std::to_string(color);
}

// Gives one line per item of space-separated key=value fields, shared by info and builtin so both
// print the same layout.
std::string itemLine(size_t index, const PictureItemRecord& item)
{
    const PictureData& picture = item.Picture;
    return std::to_string(index) + " name=" + printableName(item.Name) + " pattern=" + std::to_string(item.PatternWidth) +
           "x" + std::to_string(item.PatternHeight) + " skip=" + std::to_string(item.SkipWidth) + "x" +
           std::to_string(item.SkipHeight) + " picture=" + className(item.Picture.Class) +
           " size=" + std::to_string(picture.Width) + "x" + std::to_string(picture.Height) +
           " bits=" + std::to_string(picture.BitCount) + " transparent=" + (item.Transparent ? "1" : "0") +
           " key=" + colorText(item.TransparentColor);
}

// Indices start at 0 and match the PNG names that export writes.
void info(const std::string& file)
{
    const std::vector<PictureItemRecord> items = readSkin(file);
    for (size_t index = 0; index < items.size(); ++index)
        std::cout << itemLine(index, items[index]) << '\n';
}

// isNull() catches a picture Qt cannot allocate. Each pixel is split from 0x00BBGGRR, so
// 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QImage toQImage(const DibImage& image)
{
    QImage result(image.Width, image.Height, QImage::Format_RGB32);
    if (result.isNull())
        throw std::runtime_error("a picture of " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                                 " is too large to export");
    for (int32_t y = 0; y < image.Height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int32_t x = 0; x < image.Width; ++x) {
            const TColor color = image.Pixel(x, y); // 0x00BBGGRR
            row[x] = qRgb(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
        }
    }
    return result;
}

// The folder is created if needed, and an existing one is fine. Empty pictures are skipped but
// keep their index, so items 0 and 2 with 1 empty give 0.png and 2.png.
void exportPictures(const std::string& file, const std::string& folder)
{
    const std::vector<PictureItemRecord> items = readSkin(file);
    const std::string target = platform::resolvePath(folder);
    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (error)
        throw std::runtime_error(folder + ": " + error.message());
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].Picture.Empty())
            continue;
        const DibImage image = items[index].Picture.Decode();
        const std::string png = (std::filesystem::path(target) / (std::to_string(index) + ".png")).string();
        if (!toQImage(image).save(QString::fromStdString(png), "PNG"))
            throw std::runtime_error(png + ": cannot write the picture");
    }
}

// Every item argument is parsed before any BMP is read, so a typo in the last item fails as a
// usage error before any file is touched. Items keep their command-line order.
void build(const std::string& out, const std::vector<std::string>& itemTexts)
{
    std::vector<SkinItemArgument> requested;
    try {
        for (const std::string& text : itemTexts)
            requested.push_back(parseSkinItem(text));
    } catch (const SkinItemError& error) {
        throw UsageError(error.what());
    }
    std::vector<PictureItemRecord> items;
    for (SkinItemArgument& argument : requested) {
        try {
            argument.Item.Picture = makeBitmapPicture(readWholeFile(argument.BmpFile));
        } catch (const Exception& error) {
            throw std::runtime_error(argument.BmpFile + ": " + error.what());
        }
        items.push_back(std::move(argument.Item));
    }
    // Written beside the old file and renamed over it, so a failure never leaves half a file.
    if (!platform::writeFileAtomically(platform::resolvePath(out), writePictureCollection(items)))
        throw std::runtime_error(out + ": cannot write the file");
}

// The game's own picture lists, each under a "LIST NAME" line, then its sounds.
void builtin()
{
    for (const GamePictureList& list : GamePictureLists) {
        std::cout << "LIST " << list.Name << '\n';
        // Built-in lists go through the same reader as skin files, so their lines match the output
        // of info.
        const std::vector<PictureItemRecord> items = readPictureCollection(BuiltinFile(std::string(list.Name) + ".pictures"));
        for (size_t index = 0; index < items.size(); ++index)
            std::cout << itemLine(index, items[index]) << '\n';
    }
    std::cout << "WAVES\n";
    TWaveCollection waves;
    LoadBuiltinWaves(waves, GameWaveNames);
    for (int32_t index = 0; index < waves.Count(); ++index) {
        const TWaveCollectionItem& wave = waves.Items(index);
        const platform::SoundFormat format = wave.Wave.SoundFormat();
        // bytes is the size of the sample data, and an unnamed wave prints as "-".
        std::cout << index << " name=" << (wave.Name().empty() ? "-" : wave.Name()) << " rate=" << format.sampleRate
                  << " bits=" << format.bitsPerSample << " bytes=" << wave.Wave.Samples().size()
                  << " looped=" << (wave.Looped() ? 1 : 0) << '\n';
    }
}

// Saves one built-in list as a skin file, to start a skin from.
void exportBuiltin(const std::string& name, const std::string& out)
{
    // An unknown name fails with the known names listed, separated by commas.
    const auto known = std::find_if(std::begin(GamePictureLists), std::end(GamePictureLists),
                                    [&name](const GamePictureList& list) { return name == list.Name; });
    if (known == std::end(GamePictureLists)) {
        std::string names;
        for (const GamePictureList& list : GamePictureLists)
            names += names.empty() ? list.Name : std::string(", ") + list.Name;
        throw UsageError("no built-in list is called \"" + name + "\" (there are " + names + ")");
    }
    // The built-in file's bytes are written as BuiltinFile returns them, with no re-encoding here.
    if (!platform::writeFileAtomically(platform::resolvePath(out), BuiltinFile(name + ".pictures")))
        throw std::runtime_error(out + ": cannot write the file");
}

// Commands are dispatched on the first word and an exact argument count; build needs OUT and at
// least one ITEM. A known command with the wrong count gets its own message instead of "unknown
// command".
void run(const std::vector<std::string>& arguments)
{
    const std::string command = arguments.empty() ? "" : arguments[0];
    if (command == "info" && arguments.size() == 2)
        info(arguments[1]);
    else if (command == "export" && arguments.size() == 3)
        exportPictures(arguments[1], arguments[2]);
    else if (command == "build" && arguments.size() >= 3)
        build(arguments[1], {arguments.begin() + 2, arguments.end()});
    else if (command == "builtin" && arguments.size() == 1)
        builtin();
    else if (command == "export-builtin" && arguments.size() == 3)
        exportBuiltin(arguments[1], arguments[2]);
    else if (command == "info" || command == "export" || command == "build" || command == "builtin" ||
             command == "export-builtin")
        throw UsageError("wrong number of arguments for " + command);
    else if (command.empty())
        throw UsageError("no command given");
    else
        throw UsageError("unknown command \"" + command + "\"");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // --help and -h count only as the sole argument; anywhere else they fall through to run as an
    // unknown command.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    try {
        run(arguments);
    } catch (const UsageError& error) {
        std::cerr << "ferrowind-skin: " << error.what() << "\n" << Usage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << "\n";
        return 1;
    }
    // After the flush, a failed write to standard output leaves cout in a failed state, and that
    // turns into exit code 1.
    std::cout.flush();
    return std::cout ? 0 : 1;
}
