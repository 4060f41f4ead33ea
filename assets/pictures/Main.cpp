// ferrowind-draw-pictures [FOLDER]: draws the game's built-in pictures into FOLDER (assets/builtin
// by default): one picture-collection file per picture list of the game window, and the bitmaps
// of the launcher's face and of the update wizard's side panel. Every run writes the same bytes.
#include "Drawings.h"

#include "engine/FormatsCollection.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pictures;

PictureItemRecord item(std::string name, int pattern, TColor key, const DibImage& image, bool transparent = true)
{
    PictureItemRecord record;
    record.Name = std::move(name);
    record.PatternWidth = pattern;
    record.PatternHeight = pattern;
    record.Transparent = transparent;
    record.TransparentColor = key;
    record.Picture = makeDibPicture(image);
    return record;
}

PictureItemRecord itemWithoutPicture(TColor key)
{
    PictureItemRecord record;
    record.TransparentColor = key;
    return record;
}

// Heading k of the game (1 up, 2 up-right, ... 8 up-left) in degrees clockwise from "up".
float headingDegrees(int k)
{
    return 45.0f * static_cast<float>(k - 1);
}

// The menu flies the plane of item i at 45 * i degrees counter-clockwise from "right": item 0
// flies right, 1 up-right, 2 up, 3 up-left, 4 left, 5 down-left, 6 down, 7 down-right. The
// players' lists show the same attitudes as items 2, 1, 0, 7, 6, 5, 4, 3 for headings 1 to 8.
float menuPlaneDegrees(int item)
{
    return 90.0f - 45.0f * static_cast<float>(item);
}

constexpr TColor tileKey = 0xCEAD7B;       // 123, 173, 206: the tile is opaque
constexpr TColor backgroundKey = 0x764830; // 48, 72, 118: the background is opaque

std::vector<PictureItemRecord> imagesList()
{
    return {
        item("Logo", 0, clWhite, keyedIndexedDib(drawLogo(), clWhite)),
        itemWithoutPicture(clBlack),
        item("", 0, clWhite, keyedDib(drawShot(), clWhite)),
        item("", 0, clWhite, keyedDib(drawMine(), clWhite)),
        item("", 0, tileKey, opaqueDib(drawSkyTile()), false),
        item("Boom", 64, clBlack, keyedDib(drawExplosionStrip(), clBlack)),
        item("HBonus", 64, clBlack, keyedDib(drawBonusBoxStrip(), clBlack)),
        item("Health", 0, clBlack, keyedDib(drawHeart(), clBlack)),
        item("brona", 0, clBlack, keyedDib(drawShield(), clBlack)),
        item("bp", 64, clBlack, keyedDib(drawSwirlStrip(), clBlack)),
    };
}

std::vector<PictureItemRecord> planeList()
{
    const char* names[8] = {"L", "U", "R", "D", "", "", "", ""};
    std::vector<PictureItemRecord> list;
    for (int i = 0; i < 8; ++i)
        list.push_back(item(names[i], 0, clBlack, keyedDib(drawPlane(Livery::White, menuPlaneDegrees(i)), clBlack)));
    return list;
}

std::vector<PictureItemRecord> playerList(Livery livery)
{
    std::vector<PictureItemRecord> list{item("", 0, clWhite, keyedDib(drawWreck(), clWhite))};
    for (int k = 1; k <= 8; ++k)
        list.push_back(item("", 0, clBlack, keyedDib(drawPlane(livery, headingDegrees(k)), clBlack)));
    return list;
}

std::vector<PictureItemRecord> skyList()
{
    return {
        item("", 0, clBlack, keyedDib(drawCloud(235, 113, 11), clBlack)),
        item("", 0, clBlack, keyedDib(drawCloud(235, 97, 23), clBlack)),
    };
}

std::vector<PictureItemRecord> backgroundList()
{
    return {item("", 0, backgroundKey, ditheredOpaqueDib(drawSkyBackground()), false)};
}

std::vector<PictureItemRecord> rocketList()
{
    std::vector<PictureItemRecord> list{item("Rocket", 0, clRed, keyedDib(drawRocketIcon(), clRed))};
    for (int k = 1; k <= 8; ++k)
        list.push_back(item("", 0, clWhite, keyedIndexedDib(drawFlyingRocket(headingDegrees(k)), clWhite)));
    return list;
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: ferrowind-draw-pictures [FOLDER]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const std::filesystem::path folder = argc == 2 ? argv[1] : "assets/builtin";
    try {
        std::filesystem::create_directories(folder);
        writeFile(folder / "Images.pictures", writePictureCollection(imagesList()));
        writeFile(folder / "Plane.pictures", writePictureCollection(planeList()));
        writeFile(folder / "P1Images.pictures", writePictureCollection(playerList(Livery::Red)));
        writeFile(folder / "P2Images.pictures", writePictureCollection(playerList(Livery::Blue)));
        writeFile(folder / "sky.pictures", writePictureCollection(skyList()));
        writeFile(folder / "BackGround.pictures", writePictureCollection(backgroundList()));
        writeFile(folder / "Rocket.pictures", writePictureCollection(rocketList()));
        writeFile(folder / "launcher.bmp", writeBmpFile(keyedDib(drawLauncherFace(), clRed)));
        writeFile(folder / "updater.bmp", writeBmpFile(opaqueDib(drawUpdaterPanel())));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
