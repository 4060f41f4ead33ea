// ferrowind-skin: its item syntax, and the real program run on skin files built byte by byte the
// way other programs write them.
#include "engine/Formats.h"
#include "tests/ByteFixtures.h"
#include "tools/SkinItem.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- The item syntax ----

TEST(SkinItemTest, OptionsFillTheItem)
{
    // Options follow the BMP path, each written as name=value after a colon; the pattern is
    // WIDTHxHEIGHT, key is a colour, and transparent is 0 or 1.
    const SkinItemArgument argument = parseSkinItem("planes/up.bmp:name=Самолёт:pattern=64x32:key=clFuchsia:transparent=0");
    EXPECT_EQ(argument.BmpFile, "planes/up.bmp");
    EXPECT_EQ(argument.Item.Name, "\xD1\xE0\xEC\xEE\xEB\xB8\xF2"); // "Самолёт" as the file stores it
    EXPECT_EQ(argument.Item.PatternWidth, 64);
    EXPECT_EQ(argument.Item.PatternHeight, 32);
    EXPECT_EQ(argument.Item.TransparentColor, clFuchsia);
    EXPECT_FALSE(argument.Item.Transparent);

    // A bare path leaves every field at its default.
    const SkinItemArgument plain = parseSkinItem("a.bmp");
    EXPECT_EQ(plain.BmpFile, "a.bmp");
    EXPECT_EQ(plain.Item, PictureItemRecord{}); // unnamed, 0x0, transparent, key clBlack
}

// Colour names match regardless of case; numbers may be decimal, hex with 0x or 0X, or hex with $,
// and reach the full 32-bit range.
TEST(SkinItemTest, ColoursAsIdentifiersOrNumbers)
{
    const std::pair<std::string_view, TColor> cases[] = {
        {"clFuchsia", clFuchsia}, {"CLWHITE", clWhite}, {"clBtnFace", clBtnFace}, {"clNone", clNone},
        {"13544827", 13544827},   {"0", 0},             {"0xFF00FF", 0xFF00FF},   {"0X7b", 0x7B},
        {"$ff", 0xFF},            {"4294967295", 0xFFFFFFFF},                     {"0xFFFFFFFF", 0xFFFFFFFF},
    };
    for (const auto& [text, color] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSkinColor(text), color);
    }
    // Refused: empty text, unknown names, negatives, values above 32 bits, prefixes without digits
    // and trailing non-digits.
    for (const std::string_view bad : {"", "clPink", "-1", "4294967296", "0x100000000", "0x", "$", "12a", "0xG", "$-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseSkinColor(bad), SkinItemError);
    }
}

// Refused: an empty path, an empty option, an option without '=', unknown options, patterns
// without both numbers or with a sign or a third part, a bad key, a transparent value other than 0
// or 1, a repeated option, and an option name in the wrong case.
TEST(SkinItemTest, MalformedItemsAreRefused)
{
    for (const std::string_view bad :
         {"", ":name=x", "a.bmp:", "a.bmp:name", "a.bmp:size=1x1", "a.bmp:pattern=64", "a.bmp:pattern=64x",
          "a.bmp:pattern=x64", "a.bmp:pattern=-1x5", "a.bmp:pattern=1x2x3", "a.bmp:key=clPink", "a.bmp:transparent=yes",
          "a.bmp:transparent=", "a.bmp:name=a:name=b", "a.bmp:Name=x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseSkinItem(bad), SkinItemError);
    }
}

// ---- Fixture files ----

// One item of a list, from its start tag to its closing 0.
Bytes item(const Bytes& properties)
{
    // Start tag 1, the properties, then the 0 that closes the item's property list.
    return Bytes().u8(1).add(properties).u8(0);
}

// A 4x2 RLE8 bitmap without file header: top row 0 0 1 1, bottom row 1 1 1 1, colour 0 navy, 1 yellow.
Bytes rle8Dib()
{
    // RLE8 stores rows bottom-up: "4 1" is four pixels of colour 1, "2 0 2 1" two of 0 then two of
    // 1, "0 0" ends a row and "0 1" ends the picture.
    const Bytes pixels = Bytes().u8(4).u8(1).u8(0).u8(0)                // bottom row: four of colour 1, end of row
                             .u8(2).u8(0).u8(2).u8(1).u8(0).u8(0) // top row: two of 0, two of 1, end of row
                             .u8(0).u8(1);                        // end of picture
    // The 40-byte info header: width 4, positive height 2 (bottom-up), 1 plane, 8 bits,
    // compression 1 for RLE8, then the pixel byte count, zero resolution, 2 palette colours. The
    // palette entries are blue, green, red, 0.
    return Bytes().u32(40).u32(4).u32(2).u16(1).u16(8).u32(1).u32(static_cast<uint32_t>(pixels.data.size()))
        .u32(0).u32(0).u32(2).u32(0)
        .u8(0x80).u8(0).u8(0).u8(0)   // navy
        .u8(0).u8(0xFF).u8(0xFF).u8(0) // yellow
        .add(pixels);
}

Bytes rle8BmpFile()
{
    const Bytes dib = rle8Dib();
    // Pixel data starts 62 bytes in: the 14-byte file header, the 40-byte info header and two
    // 4-byte palette entries.
    return Bytes().text("BM").u32(static_cast<uint32_t>(14 + dib.data.size())).u32(0).u32(14 + 40 + 8).add(dib);
}

// A 3x2 24-bit BMP file: top row red, lime, blue; bottom row white, black, 0x123456.
std::vector<uint8_t> bmp24File()
{
    // Built by the engine's own BMP writer; the pixel list runs top row first, as the export test
    // reads it back.
    DibImage image;
    image.Width = 3;
    image.Height = 2;
    image.BitCount = 24;
    image.Pixels = {clRed, clLime, clBlue, clWhite, clBlack, 0x123456};
    return writeBmpFile(image);
}

// The stored form of a plain bitmap: its class, a byte count, then the whole BMP file.
Bytes bitmapData(const std::vector<uint8_t>& bmpFile)
{
    // The byte count lets a reader skip the BMP without parsing it.
    return Bytes().shortString("TBitmap").u32(static_cast<uint32_t>(bmpFile.size())).add(bmpFile);
}

// A skin file as another tool wrote it: integers in every width, colours as identifiers and as
// integers, both picture classes, an RLE8 bitmap, a Russian name and an item without picture.
std::vector<uint8_t> foreignSkin()
{
    // Item 0 stores a bare DIB under TDIB, with a negative SkipHeight that needs 32 bits. Item 1
    // has no name and no picture. Item 2 stores 0x00FF as a 16-bit integer, which info shows as
    // clRed. Item 3 has no SystemMemory property.
    return collectionFile(Bytes()
        .add(item(Bytes().string("Name", "\xC2\xE7\xF0\xFB\xE2") // "Взрыв"
            .int16("PatternHeight", 300).int32("PatternWidth", 2)
            .binary("Picture.Data", Bytes().shortString("TDIB").add(rle8Dib()))
            .int32("SkipHeight", -70000).int16("SkipWidth", -5)
            .boolean("SystemMemory", false).boolean("Transparent", true).ident("TransparentColor", "clFuchsia")))
        .add(item(Bytes().int8("PatternHeight", 0).int8("PatternWidth", 0)
            .boolean("SystemMemory", false).boolean("Transparent", false).int32("TransparentColor", 13544827)))
        .add(item(Bytes().string("Name", "bp").int8("PatternHeight", 0).int8("PatternWidth", 0)
            .binary("Picture.Data", bitmapData(bmp24File()))
            .boolean("SystemMemory", true).boolean("Transparent", true).int16("TransparentColor", 0x00FF)))
        .add(item(Bytes().int8("PatternHeight", 0).int8("PatternWidth", 0)
            .binary("Picture.Data", bitmapData(rle8BmpFile().data))
            .boolean("Transparent", true).ident("TransparentColor", "CLWHITE"))))
        .data;
}

// ---- The program ----

class SkinRunTest : public testing::Test {
protected:
    // One folder per process; anything left by a previous process with the same id is removed
    // first.
    SkinRunTest() : folder(fs::temp_directory_path() / ("skin-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SkinRunTest() override { fs::remove_all(folder); }

    // Writes the bytes under the given name in the folder and returns the full path.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::vector<uint8_t> contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Waits up to 60 seconds; a crash or kill yields -1 rather than an exit code.
    int run(const QStringList& arguments)
    {
        QProcess process;
        process.start(FERROWIND_SKIN, arguments);
        process.waitForFinished(60000);
        output = process.readAllStandardOutput().toStdString();
        errors = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Turns a std::string into the QString that a QStringList argument needs.
    static QString q(const std::string& text) { return QString::fromStdString(text); }

    fs::path folder;
    std::string output, errors;
};

// A pattern is printed width by height (PatternWidth 2, PatternHeight 300 give 2x300), a missing
// name as '-', and the key by its colour name when it has one, else as a decimal number.
TEST_F(SkinRunTest, InfoReadsSkinsWrittenByOtherTools)
{
    ASSERT_EQ(run({"info", q(file("foreign.frwp", foreignSkin()))}), 0) << errors;
    EXPECT_EQ(output,
              "0 name=Взрыв pattern=2x300 skip=-5x-70000 picture=TDIB size=4x2 bits=8 transparent=1 key=clFuchsia\n"
              "1 name=- pattern=0x0 skip=0x0 picture=none size=0x0 bits=0 transparent=0 key=13544827\n"
              "2 name=bp pattern=0x0 skip=0x0 picture=TBitmap size=3x2 bits=24 transparent=1 key=clRed\n"
              "3 name=- pattern=0x0 skip=0x0 picture=TBitmap size=4x2 bits=8 transparent=1 key=clWhite\n");
}

TEST_F(SkinRunTest, InfoShowsControlCharactersInNamesEscaped)
{
    // A name with a newline, a space and a high byte; only the newline is shown escaped as \x0A,
    // the others are printed as characters.
    ASSERT_EQ(run({"info", q(file("odd.frwb", collectionFile(item(Bytes().string("Name", "a\nb c\x98"))).data))}), 0) << errors;
    EXPECT_EQ(output, "0 name=a\\x0Ab c\u0098 pattern=0x0 skip=0x0 picture=none size=0x0 bits=0 transparent=1 key=clBlack\n");
}

TEST_F(SkinRunTest, InfoFindsTheFileIgnoringCase)
{
    // Written in lower case and asked for in upper case.
    file("blue.frwp", foreignSkin());
    ASSERT_EQ(run({"info", q((folder / "BLUE.FRWP").string())}), 0) << errors;
    EXPECT_EQ(output.rfind("0 name=", 0), 0u);
}

TEST_F(SkinRunTest, BuildThenInfoGivesTheItemsBack)
{
    const std::string bmp24 = file("tile.bmp", bmp24File());
    const std::string rle = file("rocket.bmp", rle8BmpFile().data);
    const std::string out = (folder / "made.frwp").string();
    // The same bitmap may back several items; key $7F is shown as 127, and a name the stored form
    // cannot hold comes back as '?'.
    ASSERT_EQ(run({"build", q(out), q(bmp24 + ":name=Ракета:pattern=3x1:key=$7F:transparent=0"), q(rle),
                   q(rle + ":key=13544827:transparent=1"), q(bmp24 + ":key=0xFF00FF:name=日")}), 0) << errors;
    // A successful build writes nothing to stderr.
    EXPECT_TRUE(errors.empty()) << errors;

    ASSERT_EQ(run({"info", q(out)}), 0) << errors;
    EXPECT_EQ(output,
              "0 name=Ракета pattern=3x1 skip=0x0 picture=TBitmap size=3x2 bits=24 transparent=0 key=127\n"
              "1 name=- pattern=0x0 skip=0x0 picture=TBitmap size=4x2 bits=8 transparent=1 key=clBlack\n"
              "2 name=- pattern=0x0 skip=0x0 picture=TBitmap size=4x2 bits=8 transparent=1 key=13544827\n"
              "3 name=? pattern=0x0 skip=0x0 picture=TBitmap size=3x2 bits=24 transparent=1 key=clFuchsia\n");

    // The bitmap files are stored exactly as they were, and the file holds nothing else.
    const std::vector<PictureItemRecord> items = readPictureCollection(contents(out));
    ASSERT_EQ(items.size(), 4u);
    // The RLE8 file is kept as written, not turned into another encoding.
    EXPECT_EQ(items[1].Picture, makeBitmapPicture(rle8BmpFile().data));
    // Writing the parsed items again gives the same bytes, so the file carries nothing the reader
    // does not parse.
    EXPECT_EQ(contents(out), writePictureCollection(items));
    // Three entries: the two BMP files and the output.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3); // no temporary left
}

TEST_F(SkinRunTest, ExportWritesOnePngPerPicture)
{
    // Both missing folder levels are created by the export.
    const fs::path target = folder / "out" / "pictures"; // made when missing
    ASSERT_EQ(run({"export", q(file("foreign.frwp", foreignSkin())), q(target.string())}), 0) << errors;

    // PNGs are named by item index, and an item without a picture gets no file.
    EXPECT_FALSE(fs::exists(target / "1.png")); // the item without a picture
    const QImage rle(q((target / "0.png").string()));
    ASSERT_EQ(rle.size(), QSize(4, 2));
    // Row 0 is the top row (0 0 1 1), so its left end is navy and its right end yellow, while the
    // whole bottom row is yellow.
    EXPECT_EQ(rle.pixel(0, 0), qRgb(0, 0, 0x80)); // navy
    EXPECT_EQ(rle.pixel(3, 0), qRgb(0xFF, 0xFF, 0)); // yellow
    EXPECT_EQ(rle.pixel(0, 1), qRgb(0xFF, 0xFF, 0));
    const QImage bitmap(q((target / "2.png").string()));
    ASSERT_EQ(bitmap.size(), QSize(3, 2));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0xFF, 0, 0));
    // The TColor 0x123456 holds red in its lowest byte, hence red 0x56 and blue 0x12.
    EXPECT_EQ(bitmap.pixel(2, 1), qRgb(0x56, 0x34, 0x12));
    EXPECT_EQ(QImage(q((target / "3.png").string())).size(), QSize(4, 2));
}

TEST_F(SkinRunTest, FailuresExitWithTheirCodeAndMessage)
{
    const std::string skin = file("good.frwp", foreignSkin());
    const std::string bmp = file("good.bmp", bmp24File());
    const std::string text = file("notes.txt", Bytes().text("not a skin").data);
    // A TDIB whose info header stops after the width.
    const std::string badPicture = file("bad.frwp", collectionFile(item(Bytes().binary("Picture.Data", Bytes().shortString("TDIB").u32(40).u32(1)))).data);
    // A BMP file header cut short after the size field.
    const std::string badBmp = file("bad.bmp", Bytes().text("BM").u32(0).data);
    const std::string missing = (folder / "missing.frwp").string();
    const std::string out = (folder / "out.frwp").string();
    const std::string noFolder = (folder / "no" / "such" / "x.frwp").string();

    // Exit code 1 is for files that cannot be read, written or parsed; 2 is for wrong use, and
    // only then is a usage text printed.
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string message;
    };
    // Messages about a missing or unwritable path end at ": ", leaving out the system's text that
    // follows.
    const std::vector<Case> cases = {
        {{"info", q(missing)}, 1, "error: " + missing + ": "},
        {{"info", q(text)}, 1, "error: " + text + ": Invalid stream format\n"},
        {{"info", q(badPicture)}, 1, "error: " + badPicture + ": DIB is invalid\n"},
        {{"export", q(text), q((folder / "png").string())}, 1, "Invalid stream format"},
        {{"export", q(skin), q(bmp)}, 1, "error: " + bmp + ": "}, // a file where the folder should be
        {{"build", q(out), q(badBmp)}, 1, "error: " + badBmp + ": DIB is invalid\n"},
        {{"build", q(out), q(text)}, 1, "DIB is invalid"},
        {{"build", q(out), q(bmp), q(missing)}, 1, "error: " + missing + ": "},
        {{"build", q(noFolder), q(bmp)}, 1, "error: " + noFolder + ": "},
        {{"build", q(out), q(bmp + ":pattern=64")}, 2, "pattern must be WIDTHxHEIGHT"},
        {{"build", q(out), q(bmp + ":colour=red")}, 2, "unknown option"},
        {{"build", q(out)}, 2, "wrong number of arguments"},
        {{"info"}, 2, "wrong number of arguments"},
        {{"info", q(skin), q(skin)}, 2, "wrong number of arguments"},
        {{"export", q(skin)}, 2, "wrong number of arguments"},
        {{"pack", q(skin)}, 2, "unknown command"},
        {{}, 2, "no command"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.join(' ').toStdString());
        EXPECT_EQ(run(test.arguments), test.exitCode);
        EXPECT_NE(errors.find(test.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find("usage:") != std::string::npos, test.exitCode == 2) << errors;
        // No failure prints to stdout, and no failed build leaves out.frwp behind.
        EXPECT_TRUE(output.empty()) << output;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(SkinRunTest, FailedBuildKeepsTheOldFile)
{
    const std::string out = file("keep.frwp", foreignSkin());
    // The second bitmap holds only "BM", so the build fails after reading the first one.
    ASSERT_EQ(run({"build", q(out), q(file("a.bmp", bmp24File())), q(file("b.bmp", Bytes().text("BM").data))}), 1);
    // The old file must be unchanged, byte for byte, and no temporary file may remain: only
    // keep.frwp, a.bmp and b.bmp.
    EXPECT_EQ(contents(out), foreignSkin());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3); // no temporary left
}

// The game's built-in pictures and sounds, item by item, as the catalogue has them.
TEST_F(SkinRunTest, BuiltinListsMatchTheCatalogue)
{
    // Each picture list is printed under a LIST line, and the sounds under WAVES with their rate,
    // bits, byte count and loop flag.
    ASSERT_EQ(run({"builtin"}), 0) << errors;
    const std::string expected =
        "LIST Images\n"
        "0 name=Logo pattern=0x0 skip=0x0 picture=TDIB size=679x135 bits=8 transparent=1 key=clWhite\n"
        "1 name=- pattern=0x0 skip=0x0 picture=none size=0x0 bits=0 transparent=1 key=clBlack\n"
        "2 name=- pattern=0x0 skip=0x0 picture=TDIB size=6x6 bits=24 transparent=1 key=clWhite\n"
        "3 name=- pattern=0x0 skip=0x0 picture=TDIB size=31x32 bits=24 transparent=1 key=clWhite\n"
        "4 name=- pattern=0x0 skip=0x0 picture=TDIB size=12x12 bits=24 transparent=0 key=13544827\n"
        "5 name=Boom pattern=64x64 skip=0x0 picture=TDIB size=1920x64 bits=24 transparent=1 key=clBlack\n"
        "6 name=HBonus pattern=64x64 skip=0x0 picture=TDIB size=1024x64 bits=24 transparent=1 key=clBlack\n"
        "7 name=Health pattern=0x0 skip=0x0 picture=TDIB size=41x39 bits=24 transparent=1 key=clBlack\n"
        "8 name=brona pattern=0x0 skip=0x0 picture=TDIB size=42x43 bits=24 transparent=1 key=clBlack\n"
        "9 name=bp pattern=64x64 skip=0x0 picture=TDIB size=1024x64 bits=24 transparent=1 key=clBlack\n"
        "LIST Plane\n"
        "0 name=L pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "1 name=U pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "2 name=R pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "3 name=D pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "4 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "5 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "6 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "7 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "LIST P1Images\n"
        "0 name=- pattern=0x0 skip=0x0 picture=TDIB size=147x111 bits=24 transparent=1 key=clWhite\n"
        "1 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "2 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "3 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "4 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "5 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "6 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "7 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "8 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "LIST P2Images\n"
        "0 name=- pattern=0x0 skip=0x0 picture=TDIB size=147x111 bits=24 transparent=1 key=clWhite\n"
        "1 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "2 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "3 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "4 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "5 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "6 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "7 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "8 name=- pattern=0x0 skip=0x0 picture=TDIB size=64x64 bits=24 transparent=1 key=clBlack\n"
        "LIST sky\n"
        "0 name=- pattern=0x0 skip=0x0 picture=TDIB size=235x113 bits=24 transparent=1 key=clBlack\n"
        "1 name=- pattern=0x0 skip=0x0 picture=TDIB size=235x97 bits=24 transparent=1 key=clBlack\n"
        "LIST BackGround\n"
        "0 name=- pattern=0x0 skip=0x0 picture=TDIB size=450x334 bits=24 transparent=0 key=7751728\n"
        "LIST Rocket\n"
        "0 name=Rocket pattern=0x0 skip=0x0 picture=TDIB size=30x30 bits=24 transparent=1 key=clRed\n"
        "1 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "2 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "3 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "4 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "5 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "6 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "7 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "8 name=- pattern=0x0 skip=0x0 picture=TDIB size=20x20 bits=8 transparent=1 key=clWhite\n"
        "WAVES\n"
        "0 name=- rate=22050 bits=8 bytes=518744 looped=1\n"
        "1 name=- rate=11025 bits=8 bytes=13095 looped=0\n"
        "2 name=- rate=44100 bits=16 bytes=123182 looped=0\n"
        "3 name=- rate=22050 bits=8 bytes=13018 looped=0\n"
        "4 name=- rate=22050 bits=8 bytes=17535 looped=0\n"
        "5 name=- rate=22050 bits=8 bytes=1624 looped=0\n"
        "6 name=- rate=22050 bits=8 bytes=28864 looped=0\n"
        "7 name=- rate=11025 bits=8 bytes=26681 looped=0\n"
        "8 name=- rate=11025 bits=8 bytes=12321 looped=0\n"
        "9 name=Health rate=22050 bits=8 bytes=16272 looped=0\n"
        "10 name=Laugh rate=22050 bits=8 bytes=29493 looped=0\n"
        "11 name=menu rate=22050 bits=8 bytes=470 looped=0\n"
        "12 name=brona rate=22050 bits=8 bytes=29493 looped=0\n"
        "13 name=end rate=22050 bits=8 bytes=33088 looped=0\n"
        "14 name=Rocket rate=11025 bits=16 bytes=17368 looped=0\n";
    // Compared whole, so any change to the catalogue's lists, their order or their items shows
    // here.
    EXPECT_EQ(output, expected);
}

TEST_F(SkinRunTest, BuiltinListExportsAsASkinFile)
{
    // The output name ends in .frwo, unlike the .frwp files above; info reads it just the same.
    const QString out = QString::fromStdString((folder / "images.frwo").string());
    ASSERT_EQ(run({"export-builtin", "Images", out}), 0) << errors;
    ASSERT_EQ(run({"info", out}), 0) << errors;
    EXPECT_EQ(output.rfind("0 name=Logo pattern=0x0 skip=0x0 picture=TDIB size=679x135 bits=8 transparent=1 key=clWhite\n", 0), 0u);
    // Ten lines, one for each of the ten Images items listed above.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 10);
    // An unknown list name is a usage error: exit code 2, with the name quoted in the message.
    EXPECT_EQ(run({"export-builtin", "Clouds", out}), 2);
    EXPECT_NE(errors.find("no built-in list is called \"Clouds\""), std::string::npos) << errors;
}

} // namespace
