// The built-in pictures: the generator redraws the lists that ship, and those files hold every
// picture list item by item as the game looks them up (positions, names, pattern sizes, colour
// keys, picture sizes and depths).
#include "engine/FormatsCollection.h"
#include "platform/PixelBuffer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string committedFolder = FERROWIND_BUILTIN_DIR;

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<PictureItemRecord> readList(const std::string& file)
{
    return readPictureCollection(readFile(committedFolder + "/" + file));
}

const std::vector<std::string> generatedFiles = {
    "Images.pictures", "Plane.pictures", "P1Images.pictures", "P2Images.pictures", "sky.pictures",
    "BackGround.pictures", "Rocket.pictures", "launcher.bmp", "updater.bmp",
};

// The drawing goes through Qt's rasteriser and FreeType, whose pixels differ a little between
// versions, so the redrawn files are compared with the committed ones in everything but their
// pixels: the same items with the same names, pattern sizes, keys and picture sizes.
TEST(PicturesGenerator, RedrawsTheCommittedLists)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess generator;
    generator.start(FERROWIND_DRAW_PICTURES, {folder.path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    for (const std::string& file : generatedFiles) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> drawn = readFile(folder.filePath(QString::fromStdString(file)).toStdString());
        const std::vector<uint8_t> committed = readFile(committedFolder + "/" + file);
        if (file.ends_with(".bmp")) {
            const DibImage drawnImage = readBmpFile(drawn), committedImage = readBmpFile(committed);
            EXPECT_EQ(drawnImage.Width, committedImage.Width);
            EXPECT_EQ(drawnImage.Height, committedImage.Height);
            EXPECT_EQ(drawnImage.BitCount, committedImage.BitCount);
            continue;
        }
        const std::vector<PictureItemRecord> drawnItems = readPictureCollection(drawn);
        const std::vector<PictureItemRecord> committedItems = readPictureCollection(committed);
        ASSERT_EQ(drawnItems.size(), committedItems.size());
        for (size_t i = 0; i < drawnItems.size(); ++i) {
            const PictureItemRecord& a = drawnItems[i];
            const PictureItemRecord& b = committedItems[i];
            SCOPED_TRACE("item " + std::to_string(i));
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.PatternWidth, b.PatternWidth);
            EXPECT_EQ(a.PatternHeight, b.PatternHeight);
            EXPECT_EQ(a.SkipWidth, b.SkipWidth);
            EXPECT_EQ(a.SkipHeight, b.SkipHeight);
            EXPECT_EQ(a.Transparent, b.Transparent);
            EXPECT_EQ(a.TransparentColor, b.TransparentColor);
            EXPECT_EQ(a.SystemMemory, b.SystemMemory);
            EXPECT_EQ(a.Picture.Class, b.Picture.Class);
            EXPECT_EQ(a.Picture.Width, b.Picture.Width);
            EXPECT_EQ(a.Picture.Height, b.Picture.Height);
            EXPECT_EQ(a.Picture.BitCount, b.Picture.BitCount);
        }
    }
}

struct ExpectedItem {
    std::string Name;
    int Pattern; // width and height
    bool Transparent;
    TColor Key;
    int Width; // 0: no picture
    int Height;
    int Bits;
};

struct ExpectedList {
    std::string File;
    std::vector<ExpectedItem> Items;
};

std::vector<ExpectedItem> planes(const std::vector<std::string>& names)
{
    std::vector<ExpectedItem> items;
    for (const std::string& name : names)
        items.push_back({name, 0, true, clBlack, 64, 64, 24});
    return items;
}

std::vector<ExpectedItem> playerPlanes()
{
    std::vector<ExpectedItem> items{{"", 0, true, clWhite, 147, 111, 24}};
    for (const ExpectedItem& plane : planes({"", "", "", "", "", "", "", ""}))
        items.push_back(plane);
    return items;
}

std::vector<ExpectedItem> rockets()
{
    std::vector<ExpectedItem> items{{"Rocket", 0, true, clRed, 30, 30, 24}};
    for (int k = 1; k <= 8; ++k)
        items.push_back({"", 0, true, clWhite, 20, 20, 8});
    return items;
}

const std::vector<ExpectedList> catalogue = {
    {"Images.pictures",
     {
         {"Logo", 0, true, clWhite, 679, 135, 8},
         {"", 0, true, clBlack, 0, 0, 0},
         {"", 0, true, clWhite, 6, 6, 24},
         {"", 0, true, clWhite, 31, 32, 24},
         {"", 0, false, 13544827, 12, 12, 24},
         {"Boom", 64, true, clBlack, 1920, 64, 24},
         {"HBonus", 64, true, clBlack, 1024, 64, 24},
         {"Health", 0, true, clBlack, 41, 39, 24},
         {"brona", 0, true, clBlack, 42, 43, 24},
         {"bp", 64, true, clBlack, 1024, 64, 24},
     }},
    {"Plane.pictures", planes({"L", "U", "R", "D", "", "", "", ""})},
    {"P1Images.pictures", playerPlanes()},
    {"P2Images.pictures", playerPlanes()},
    {"sky.pictures", {{"", 0, true, clBlack, 235, 113, 24}, {"", 0, true, clBlack, 235, 97, 24}}},
    {"BackGround.pictures", {{"", 0, false, 7751728, 450, 334, 24}}},
    {"Rocket.pictures", rockets()},
};

TEST(PicturesGenerator, EveryListHoldsItsItemsInOrder)
{
    for (const ExpectedList& list : catalogue) {
        const std::vector<PictureItemRecord> items = readList(list.File);
        ASSERT_EQ(items.size(), list.Items.size()) << list.File;
        for (size_t i = 0; i < items.size(); ++i) {
            const PictureItemRecord& item = items[i];
            const ExpectedItem& expected = list.Items[i];
            SCOPED_TRACE(list.File + " item " + std::to_string(i));
            EXPECT_EQ(item.Name, expected.Name);
            EXPECT_EQ(item.PatternWidth, expected.Pattern);
            EXPECT_EQ(item.PatternHeight, expected.Pattern);
            EXPECT_EQ(item.SkipWidth, 0);
            EXPECT_EQ(item.SkipHeight, 0);
            EXPECT_EQ(item.Transparent, expected.Transparent);
            EXPECT_EQ(item.TransparentColor, expected.Key);
            EXPECT_FALSE(item.SystemMemory);
            if (expected.Width == 0) {
                EXPECT_EQ(item.Picture.Class, PictureClass::None);
                continue;
            }
            EXPECT_EQ(item.Picture.Class, PictureClass::TDIB);
            EXPECT_EQ(item.Picture.Width, expected.Width);
            EXPECT_EQ(item.Picture.Height, expected.Height);
            EXPECT_EQ(item.Picture.BitCount, expected.Bits);
            EXPECT_EQ(item.Picture.Decode().ColorTable.size(), expected.Bits == 8 ? 256u : 0u);
        }
    }
}

// The game keys pictures as 16-bit pixels, so a colour only near the key would still be cut out:
// every pixel that turns into the key's 16-bit value must be the key itself (meant as see-through).
TEST(PicturesGenerator, KeyedPicturesHaveNoAccidentalHoles)
{
    for (const ExpectedList& list : catalogue)
        for (const PictureItemRecord& item : readList(list.File)) {
            if (!item.Transparent || item.Picture.Empty())
                continue;
            const DibImage image = item.Picture.Decode();
            const uint16_t key = platform::rgb565FromColor(item.TransparentColor);
            size_t holes = 0, seeThrough = 0;
            for (const TColor pixel : image.Pixels) {
                if (platform::rgb565FromColor(pixel) == key)
                    ++(pixel == item.TransparentColor ? seeThrough : holes);
            }
            EXPECT_EQ(holes, 0u) << list.File << " item " << item.Name;
            EXPECT_LT(seeThrough, image.Pixels.size()) << list.File << " item " << item.Name << " is all key";
        }
}

// How bright a colour looks, from 0 to 255.
double brightness(TColor color)
{
    return 0.299 * (color & 0xFF) + 0.587 * (color >> 8 & 0xFF) + 0.114 * (color >> 16 & 0xFF);
}

// What a pattern of a keyed picture shows: its pixels that are not the key.
struct Shown {
    int Pixels = 0;
    double MeanBrightness = 0;
};

Shown shownIn(const DibImage& image, TColor key, int left, int width)
{
    Shown shown;
    double sum = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = left; x < left + width; ++x)
            if (const TColor pixel = image.Pixel(x, y); pixel != key) {
                ++shown.Pixels;
                sum += brightness(pixel);
            }
    shown.MeanBrightness = shown.Pixels > 0 ? sum / shown.Pixels : 0;
    return shown;
}

// With the usual downed time of 20 ticks player 1 sees patterns 1 to 10 (half a pattern a tick)
// and player 2 patterns 0 to 19 (one a tick): each must see the flash and the fireball go to
// dark smoke, and no pattern may be empty, however long a downed time shows them.
TEST(PicturesGenerator, ExplosionRunsFromFireballToSmokeWithinWhatBothPlayersSee)
{
    const PictureItemRecord boom = readList("Images.pictures")[5];
    const DibImage strip = boom.Picture.Decode();
    std::vector<Shown> patterns;
    for (int f = 0; f < 30; ++f)
        patterns.push_back(shownIn(strip, boom.TransparentColor, f * 64, 64));

    for (int f = 0; f < 30; ++f)
        EXPECT_GE(patterns[f].Pixels, 40) << "pattern " << f << " is (almost) blank";
    // Fireball (2 to 5) well above smoke (8 to 10), both halves of the arc inside 1 to 10; by 8
    // the fire has gone to grey smoke (fire glows above 120, smoke stays below 100).
    for (int fire = 2; fire <= 5; ++fire)
        for (int smoke = 8; smoke <= 10; ++smoke)
            EXPECT_GT(patterns[fire].MeanBrightness, patterns[smoke].MeanBrightness + 50) << fire << " against " << smoke;
    for (int smoke = 8; smoke <= 10; ++smoke)
        EXPECT_LT(patterns[smoke].MeanBrightness, 100) << "pattern " << smoke << " still burns";
    for (int f = 0; f <= 1; ++f)
        EXPECT_GT(patterns[f].MeanBrightness, 200) << "the flash, pattern " << f;
    // The smoke thins out after pattern 10 rather than stopping there.
    EXPECT_GT(patterns[10].Pixels, 2 * patterns[29].Pixels);
}

// Shots and flying rockets are small and cross both sky and clouds: each has a light core and is
// ringed in dark, every pixel next to the see-through ones being dark.
TEST(PicturesGenerator, ShotsAndRocketsHaveALightCoreAndADarkEdge)
{
    std::vector<PictureItemRecord> sprites{readList("Images.pictures")[2]};
    const std::vector<PictureItemRecord> rockets = readList("Rocket.pictures");
    sprites.insert(sprites.end(), rockets.begin() + 1, rockets.end());
    for (size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("shot") : "rocket heading " + std::to_string(i));
        const DibImage image = sprites[i].Picture.Decode();
        const TColor key = sprites[i].TransparentColor;
        const auto isKey = [&](int x, int y) {
            return x < 0 || y < 0 || x >= image.Width || y >= image.Height || image.Pixel(x, y) == key;
        };
        int light = 0, warm = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                if (isKey(x, y))
                    continue;
                const TColor pixel = image.Pixel(x, y);
                light += brightness(pixel) > 200;
                warm += (pixel & 0xFF) > 240 && (pixel >> 8 & 0xFF) > 180 && (pixel & 0xFF) > (pixel >> 16 & 0xFF) + 30;
                if (isKey(x - 1, y) || isKey(x + 1, y) || isKey(x, y - 1) || isKey(x, y + 1)) {
                    EXPECT_LT(brightness(pixel), 80) << "edge pixel " << x << "," << y;
                }
            }
        EXPECT_GE(light, 4);
        // The shot's core and the rocket's flame burn yellow-white.
        EXPECT_GE(warm, 3);
    }
}

// The match draws its white scores and clock over the sky background stretched to 1024 x 768: under
// each of them (areas in screen pixels) the sky and its clouds stay well darker than white.
TEST(PicturesGenerator, SkyBackgroundStaysDarkerThanWhiteUnderTheScoresAndTheClock)
{
    const DibImage sky = readList("BackGround.pictures")[0].Picture.Decode();
    const struct {
        const char* Name;
        int Left, Top, Right, Bottom;
    } areas[] = {
        {"top left score", 20, 10, 70, 66},      {"top right score", 934, 10, 1010, 66},
        {"clock", 457, 10, 575, 66},             {"bottom left score", 20, 698, 110, 754},
        {"bottom right score", 934, 698, 1010, 754},
    };
    for (const auto& area : areas) {
        double brightest = 0;
        for (int y = area.Top * sky.Height / 768; y <= area.Bottom * sky.Height / 768; ++y)
            for (int x = area.Left * sky.Width / 1024; x <= area.Right * sky.Width / 1024; ++x)
                brightest = std::max(brightest, brightness(sky.Pixel(x, y)));
        EXPECT_LE(brightest, 215) << area.Name;
    }
}

// Both cloud sprites are lit from above and shaded beneath: along their outline, the top edge of
// each column is clearly brighter than its bottom edge.
TEST(PicturesGenerator, CloudSpritesHaveLitTopsAndShadedUndersides)
{
    for (const PictureItemRecord& cloud : readList("sky.pictures")) {
        const DibImage image = cloud.Picture.Decode();
        double tops = 0, bottoms = 0;
        int columns = 0;
        for (int x = 0; x < image.Width; ++x) {
            int top = 0, bottom = image.Height - 1;
            while (top < image.Height && image.Pixel(x, top) == cloud.TransparentColor)
                ++top;
            if (top == image.Height)
                continue;
            while (image.Pixel(x, bottom) == cloud.TransparentColor)
                --bottom;
            tops += brightness(image.Pixel(x, top));
            bottoms += brightness(image.Pixel(x, bottom));
            ++columns;
        }
        ASSERT_GT(columns, image.Width / 2) << "a cloud fills most of its picture's width";
        EXPECT_GT(tops / columns, bottoms / columns + 40) << image.Width << " x " << image.Height;
    }
}

// The menu shifts each row of the logo sideways in a wave, which tears small see-through holes
// (the insides of the letters, the gaps between them) into combs: the lettering sits on one dark
// plate, and every see-through pixel is reached from the picture's edge.
TEST(PicturesGenerator, LogoHasNoSeeThroughHolesInsideTheLettering)
{
    const PictureItemRecord logo = readList("Images.pictures")[0];
    const DibImage image = logo.Picture.Decode();
    std::vector<bool> reached(image.Pixels.size(), false);
    std::vector<std::pair<int, int>> open;
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.Width || y >= image.Height)
            return;
        const size_t at = static_cast<size_t>(y) * image.Width + x;
        if (reached[at] || image.Pixels[at] != logo.TransparentColor)
            return;
        reached[at] = true;
        open.emplace_back(x, y);
    };
    for (int x = 0; x < image.Width; ++x) {
        visit(x, 0);
        visit(x, image.Height - 1);
    }
    for (int y = 0; y < image.Height; ++y) {
        visit(0, y);
        visit(image.Width - 1, y);
    }
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        visit(x - 1, y);
        visit(x + 1, y);
        visit(x, y - 1);
        visit(x, y + 1);
    }
    size_t holes = 0;
    for (size_t i = 0; i < image.Pixels.size(); ++i)
        holes += image.Pixels[i] == logo.TransparentColor && !reached[i];
    EXPECT_EQ(holes, 0u);
}

TEST(PicturesGenerator, LauncherFaceIsCutByPureRedAndKeepsTheEntriesInside)
{
    const std::vector<uint8_t> file = readFile(committedFolder + "/launcher.bmp");
    EXPECT_EQ(file.size(), 128406u);
    const DibImage face = readBmpFile(file);
    ASSERT_EQ(face.Width, 223);
    ASSERT_EQ(face.Height, 191);
    EXPECT_EQ(face.BitCount, 24);
    for (const auto& [x, y] : {std::pair{0, 0}, {222, 0}, {0, 190}, {222, 190}})
        EXPECT_EQ(face.Pixel(x, y), clRed) << x << "," << y;
    // The six entries: left 10, width 205, from the top of the first to the bottom of the last.
    for (int y = 38; y < 185; ++y)
        for (int x = 10; x < 215; ++x)
            ASSERT_NE(face.Pixel(x, y), clRed) << x << "," << y;

    const DibImage updater = readBmpFile(readFile(committedFolder + "/updater.bmp"));
    EXPECT_EQ(updater.Width, 118);
    EXPECT_EQ(updater.Height, 218);
    EXPECT_EQ(updater.BitCount, 24);
}

} // namespace
