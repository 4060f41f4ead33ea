/*
 * Tests the named picture collection held by a TDXImageList on a headless display: name lookup and
 * hashing, index bounds, how picture size, pattern size and skip gaps turn into patterns and
 * surfaces, drawing with a transparent colour, and saving and loading as bytes or files. The
 * fixture installs the headless platform, sizes the window and display to 640 by 480 and attaches
 * the list, and each test adds items through add, filled by numberedPicture. Surfaces exist only
 * after display.Initialize, so tests that check patterns or draw call it first, while Finalize and
 * lost surfaces show how items follow the display.
 */
#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Pictures.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A picture whose every pixel has its own colour.
PictureData numberedPicture(int width, int height)
{
    DibImage image;
    image.Width = width;
    image.Height = height;
    image.BitCount = 24;
    // x times 4 goes in the low byte and y times 4 in the next one, so in pictures up to 64 by 64
    // no two pixels share a colour and a pattern cut from the wrong place shows up.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixels.push_back(static_cast<TColor>((x * 4) | (y * 4) << 8 | 0x400000));
    return makeDibPicture(image);
}

// A picture list on a headless display, as the game window has them.
class PicturesTest : public testing::Test {
protected:
    // Members are built in declaration order, so window exists before display is given its
    // address.
    PicturesTest() : system(platform::installHeadless()), display(&window)
    {
        system.printMessages = false;
        window.setSize(640, 480);
        display.SetSize(640, 480);
        list.SetDXDraw(&display);
    }

    // Pattern sizes of 0 leave the whole picture as one pattern; the returned reference stays
    // valid across later adds, which the Find test relies on.
    TPictureCollectionItem& add(const std::string& name, int width, int height, int patternWidth = 0, int patternHeight = 0)
    {
        TPictureCollectionItem& item = list.Items.Add();
        item.SetName(name);
        item.Picture = numberedPicture(width, height);
        item.PatternWidth = patternWidth;
        item.PatternHeight = patternHeight;
        return item;
    }

    platform::HeadlessPlatform& system;
    platform::HeadlessWindow window;
    TDXDraw display;
    TDXImageList list;
};

TEST_F(PicturesTest, FindIgnoresCaseAndTheLastNamedWins)
{
    TPictureCollectionItem& boom = add("Boom", 4, 4);
    EXPECT_EQ(&list.Items.Find("BOOM"), &boom);
    EXPECT_EQ(&list.Items.Find("boom"), &boom);
    // The later item with the same name is the one Find returns, and renaming it uncovers the
    // earlier one again, so lookup goes by current name.
    TPictureCollectionItem& second = add("boom", 4, 4);
    EXPECT_EQ(&list.Items.Find("Boom"), &second);
    second.SetName("other");
    EXPECT_EQ(&list.Items.Find("Boom"), &boom);
    // Case folding covers Cyrillic as well as ASCII.
    TPictureCollectionItem& cyrillic = add("Взрыв", 4, 4);
    EXPECT_EQ(&list.Items.Find("ВЗРЫВ"), &cyrillic);
    // A missing name throws instead of giving back an empty item.
    try {
        list.Items.Find("health");
        FAIL();
    } catch (const EPictureCollectionError& error) {
        EXPECT_STREQ(error.what(), "Image 'health' not found");
    }
}

TEST_F(PicturesTest, BucketsFollowLengthAndTwoLetters)
{
    EXPECT_EQ(THashCollectionBase::BucketOf(""), 0);
    EXPECT_EQ(THashCollectionBase::BucketOf("a"), 16);
    // The expected bucket is length times 16 plus the last letter and the lowercased first letter,
    // kept to a byte: 64 + 111 + 98 = 273, and 273 & 255 = 17; a single letter leaves only the 16.
    EXPECT_EQ(THashCollectionBase::BucketOf("Boom"), (4 * 16 + 'o' + 'b') & 255);
}

TEST_F(PicturesTest, IndexesAndBounds)
{
    add("a", 1, 1);
    add("b", 1, 1);
    add("c", 1, 1);
    // Deleting the first item shifts the rest down, so c moves from index 2 to 1, its own Index
    // follows, and Find still reaches it.
    list.Items.Delete(0);
    EXPECT_EQ(list.Items.Items(1).Name(), "c");
    EXPECT_EQ(list.Items.Items(1).Index(), 1);
    EXPECT_EQ(&list.Items.Find("c"), &list.Items.Items(1));
    try {
        list.Items.Items(2);
        FAIL();
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (2)");
    }
}

TEST_F(PicturesTest, ComputedPatternCount)
{
    struct Case {
        int width, height, patternWidth, patternHeight, skipWidth, count;
    };
    // With a skip of 5 one step is 35: 70 holds two patterns with 5 left over, and 65 = 30 + 5 +
    // 30 holds two with no gap after the last; 1920 / 64 gives 30 and 1024 / 64 gives 16.
    for (const Case& c : {Case{1920, 64, 64, 64, 0, 30}, Case{1024, 64, 64, 64, 0, 16}, Case{100, 50, 0, 0, 0, 1},
                          Case{70, 10, 30, 10, 5, 2}, Case{65, 10, 30, 10, 5, 2},
                          // A leftover wider than a pattern adds none: only an exact fit counts.
                          Case{101, 10, 30, 10, 5, 2}}) {
        TPictureCollectionItem& item = add("", c.width, c.height, c.patternWidth, c.patternHeight);
        item.SkipWidth = c.skipWidth;
        EXPECT_EQ(item.PatternCount(), c.count) << c.width << "x" << c.height;
    }
}

TEST_F(PicturesTest, WholePictureIsOnePattern)
{
    TPictureCollectionItem& item = add("", 30, 20);
    display.Initialize();
    EXPECT_TRUE(item.Initialized());
    ASSERT_EQ(item.PatternCount(), 1);
    EXPECT_EQ(item.Patterns()[0].Rect, (TRect{0, 0, 30, 20}));
    EXPECT_EQ(item.Width(), 30);
    EXPECT_EQ(item.Height(), 20);
}

TEST_F(PicturesTest, LongStripIsCutIntoTiles)
{
    TPictureCollectionItem& item = add("Boom", 1920, 64, 64, 64);
    display.Initialize();
    ASSERT_EQ(item.PatternCount(), 30);
    // Thirty tiles of 64 go 8 to a surface, 8 + 8 + 8 + 6, so surfaces are 512 wide except the
    // last, which is 6 × 64 = 384.
    ASSERT_EQ(item.SurfaceCount(), 4u);
    EXPECT_EQ(item.Patterns()[8].Surface->Width(), 512);
    EXPECT_EQ(item.Patterns()[29].Surface->Width(), 384);
    // Pattern 9 is the second tile on the surface that starts at pattern 8, so its rect starts 64
    // pixels in.
    EXPECT_EQ(item.Patterns()[9].Rect, Bounds(64, 0, 64, 64));
    EXPECT_EQ(item.Patterns()[9].Surface, item.Patterns()[8].Surface);
    EXPECT_NE(item.Patterns()[9].Surface, item.Patterns()[7].Surface);
    // Pattern 9 is columns 576..639 of the picture.
    item.Transparent = false;
    item.Draw(display.Surface(), 0, 0, 9);
    // Both sides go through ColorMatch so the comparison is made in the surface's colour form.
    EXPECT_EQ(display.Surface()->Pixels().row(3)[0], display.Surface()->ColorMatch(item.Picture.Decode().Pixel(576, 3)));
}

TEST_F(PicturesTest, SystemMemoryKeepsOneSurface)
{
    TPictureCollectionItem& item = add("", 100, 40, 30, 20);
    item.SystemMemory = true;
    item.SkipWidth = 5;
    display.Initialize();
    ASSERT_EQ(item.SurfaceCount(), 1u);
    ASSERT_EQ(item.PatternCount(), 6); // 3 columns of 35, 2 rows of 20
    // Pattern 4 is row 4 / 3 = 1 and column 4 % 3 = 1, so it starts one 35-pixel step across and
    // one 20-pixel row down.
    EXPECT_EQ(item.Patterns()[4].Rect, Bounds(35, 20, 30, 20));
}

TEST_F(PicturesTest, DrawingNeedsAValidPatternAndKeepsTheKeyOut)
{
    TPictureCollectionItem& item = add("", 8, 8, 4, 4);
    const DibImage picture = item.Picture.Decode();
    item.SetTransparentColor(picture.Pixel(0, 0));
    display.Initialize();
    TDirectDrawSurface& surface = *display.Surface();
    // No pixel of the picture has this colour, so untouched pixels are easy to spot.
    surface.Fill(0x1234);
    // PatternCount() and -1 both lie outside 0 to PatternCount() - 1, and drawing with them must
    // leave the surface as it was.
    item.Draw(&surface, 0, 0, item.PatternCount());
    item.Draw(&surface, 0, 0, -1);
    EXPECT_EQ(surface.Pixels().row(0)[0], 0x1234);
    EXPECT_EQ(surface.Pixels().row(1)[1], 0x1234);
    item.Draw(&surface, 0, 0, 0);
    EXPECT_EQ(surface.Pixels().row(0)[0], 0x1234) << "the transparent colour is not drawn";
    EXPECT_EQ(surface.Pixels().row(1)[1], surface.ColorMatch(picture.Pixel(1, 1)));
    // The key changes after the surfaces exist, so the new key has to reach them.
    item.SetTransparentColor(picture.Pixel(1, 1));
    surface.Fill(0x1234);
    item.Draw(&surface, 0, 0, 0);
    EXPECT_EQ(surface.Pixels().row(1)[1], 0x1234) << "a new transparent colour reaches the surfaces";
}

TEST_F(PicturesTest, SurfacesFollowTheDisplay)
{
    TPictureCollectionItem& item = add("", 8, 8);
    // There is no display yet, so there are no surfaces either.
    EXPECT_EQ(item.SurfaceCount(), 0u);
    display.Initialize();
    EXPECT_EQ(list.Items.DXDraw(), &display);
    EXPECT_EQ(item.SurfaceCount(), 1u);
    // Losing the surfaces and then flipping lets the display restore them, and the item rebuilds
    // its own.
    system.display().loseSurfaces();
    display.Flip();
    EXPECT_FALSE(item.Patterns()[0].Surface->IsLost()) << "rebuilt when the display restores";
    // Finalize detaches the collection and drops its surfaces but keeps the picture data.
    display.Finalize();
    EXPECT_FALSE(item.Initialized());
    EXPECT_EQ(item.SurfaceCount(), 0u);
    EXPECT_EQ(list.Items.DXDraw(), nullptr);
    EXPECT_EQ(item.Picture.Width, 8) << "pictures stay";
}

TEST_F(PicturesTest, InitialisingForADisplayThatIsNotUpFails)
{
    try {
        // display has not been initialised here, so the collection refuses it.
        list.Items.Initialize(display);
        FAIL();
    } catch (const EPictureCollectionError& error) {
        EXPECT_STREQ(error.what(), "TPictureCollection cannot be initialized");
    }
}

TEST_F(PicturesTest, SavedListLoadsBackAndIsDrawableAtOnce)
{
    add("Самолёт", 6, 4, 3, 4).SetTransparentColor(clFuchsia);
    add("", 2, 2).Transparent = false;
    const std::vector<uint8_t> saved = list.Items.SaveToStream();

    display.Initialize();
    TDXImageList other;
    other.SetDXDraw(&display);
    // The display is already up, so loading makes the surfaces at once and no further Initialize
    // is needed before drawing.
    other.Items.LoadFromStream(saved);
    ASSERT_EQ(other.Items.Count(), 2);
    EXPECT_EQ(other.Items.Items(0).Name(), "Самолёт");
    EXPECT_EQ(other.Items.Items(0).TransparentColor(), clFuchsia);
    EXPECT_FALSE(other.Items.Items(1).Transparent);
    EXPECT_EQ(other.Items.Items(0).PatternCount(), 2);
    EXPECT_EQ(other.Items.Items(0).SurfaceCount(), 1u);
    // Saving the loaded list must give back exactly the same bytes.
    EXPECT_EQ(other.Items.SaveToStream(), saved);
}

// A list keeps its pictures only as stored and makes the surfaces from those bytes. The game's own
// lists must still save byte for byte once drawable (the skin tools export them), and every
// pattern must show its part of the picture after the display has made its surfaces again.
TEST_F(PicturesTest, BuiltinListsDrawTheirPicturesAndStillSaveAsStored)
{
    display.Initialize();
    for (const std::string name : {"Images", "Plane", "P1Images", "P2Images", "sky", "BackGround", "Rocket"}) {
        SCOPED_TRACE(name);
        LoadBuiltinPictures(list.Items, name);
        // Losing and restoring after each load makes the check cover rebuilt surfaces, not only
        // the first ones.
        system.display().loseSurfaces();
        display.Flip();
        EXPECT_EQ(list.Items.SaveToStream(), BuiltinFile(name + ".pictures"));
        for (int32_t i = 0; i < list.Items.Count(); ++i) {
            TPictureCollectionItem& item = list.Items.Items(i);
            if (item.Picture.Empty())
                continue; // the list's placeholders: nothing to draw
            const DibImage picture = item.Picture.Decode();
            const int32_t stepX = item.Width() + item.SkipWidth, stepY = item.Height() + item.SkipHeight;
            // Adding one SkipWidth means the last column needs no trailing gap, as in
            // PatternCount: width 65, pattern 30 and skip 5 give 70 / 35 = 2.
            const int32_t columns = (picture.Width + item.SkipWidth) / stepX;
            ASSERT_EQ(static_cast<int32_t>(item.Patterns().size()), item.PatternCount());
            for (int32_t p = 0; p < item.PatternCount(); ++p) {
                const TPictureCollectionItem::Pattern& pattern = item.Patterns()[p];
                ASSERT_FALSE(pattern.Surface->IsLost());
                // Pattern p sits at column p % columns and row p / columns of the picture, one
                // step apart.
                const int32_t left = p % columns * stepX, top = p / columns * stepY;
                size_t wrong = 0;
                // Comparison stops at the picture's edge because a pattern rect may reach past it.
                for (int32_t y = 0; y < pattern.Rect.Height() && top + y < picture.Height; ++y)
                    for (int32_t x = 0; x < pattern.Rect.Width() && left + x < picture.Width; ++x)
                        wrong += pattern.Surface->Pixels().row(pattern.Rect.Top + y)[pattern.Rect.Left + x] !=
                                 pattern.Surface->ColorMatch(picture.Pixel(left + x, top + y));
                EXPECT_EQ(wrong, 0u) << "item " << i << " pattern " << p;
            }
        }
    }
}

TEST_F(PicturesTest, BrokenFileLeavesTheListAsItWas)
{
    add("keep", 2, 2);
    const std::vector<uint8_t> garbage = {0xFF, 0x0A, 0x00, 'x'};
    EXPECT_THROW(list.Items.LoadFromStream(garbage), Exception);
    // The failed load must not have cleared or half-filled the list.
    ASSERT_EQ(list.Items.Count(), 1);
    EXPECT_EQ(list.Items.Items(0).Name(), "keep");
    // A missing file is reported as an I/O error.
    EXPECT_THROW(list.Items.LoadFromFile("/nonexistent/skin.frwp"), EInOutError);
}

TEST_F(PicturesTest, FilesRoundTripThroughTheDisk)
{
    add("one", 3, 3);
    // The process id keeps test runs that happen at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("pictures-" + std::to_string(::getpid()) + ".frwp");
    list.Items.SaveToFile(path.string());
    // A bare collection with no display can load a file too.
    TPictureCollection loaded;
    loaded.LoadFromFile(path.string());
    EXPECT_EQ(loaded.Items(0).Name(), "one");
    std::filesystem::remove(path);
}

TEST_F(PicturesTest, SkinFilesPastTheSizeLimitAreNotRead)
{
    add("one", 3, 3);
    const auto path = std::filesystem::temp_directory_path() / ("pictures-large-" + std::to_string(::getpid()) + ".frwp");
    list.Items.SaveToFile(path.string());
    // This item is added after saving, so the list has two items while the file has one, and the
    // count after the refused load shows the list untouched.
    add("two", 2, 2);

    // Bytes after the collection's end are not read, so padding makes a valid file of any size.
    std::filesystem::resize_file(path, MaxCollectionFileBytes);
    TPictureCollection loaded;
    loaded.LoadFromFile(path.string());
    EXPECT_EQ(loaded.Count(), 1);

    // One byte over the limit is enough for the file to be refused.
    std::filesystem::resize_file(path, MaxCollectionFileBytes + 1);
    EXPECT_THROW(list.Items.LoadFromFile(path.string()), EInOutError);
    EXPECT_EQ(list.Items.Count(), 2);
    std::filesystem::remove(path);
}

TEST_F(PicturesTest, CopiesTakeEverythingButTheName)
{
    TPictureCollectionItem& source = add("source", 6, 4, 3, 2);
    source.SkipHeight = 1;
    source.SystemMemory = true;
    source.Transparent = false;
    source.SetTransparentColor(clRed);
    TPictureCollectionItem& target = add("target", 1, 1);
    // Assign copies pattern sizes, gaps, flags, key and picture, but the target keeps its own
    // name.
    target.Assign(source);
    EXPECT_EQ(target.Name(), "target");
    EXPECT_EQ(target.PatternWidth, 3);
    EXPECT_EQ(target.SkipHeight, 1);
    EXPECT_TRUE(target.SystemMemory);
    EXPECT_FALSE(target.Transparent);
    EXPECT_EQ(target.TransparentColor(), clRed);
    EXPECT_EQ(target.Picture, source.Picture);

    display.Initialize();
    TDXImageList copy;
    copy.SetDXDraw(&display);
    // Assigning into a list whose display is up builds the surfaces straight away.
    copy.Items.Assign(list.Items);
    ASSERT_EQ(copy.Items.Count(), 2);
    EXPECT_EQ(copy.Items.Items(0).Name(), "source");
    EXPECT_EQ(copy.Items.Items(0).SurfaceCount(), 1u) << "drawable at once";
}

} // namespace
