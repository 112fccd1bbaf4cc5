// The library object: opening and checking files (the smallest ones built byte by byte), the
// directory of names, reference counts, blank images, pixel views, reloading discarded segments,
// drawing to a device, the palette and the file's length on Close.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "tests/imagelib/BX4Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace platform;
using namespace bx4test;

namespace {

// Builds small library files in a temporary directory, opens them with TBX4Library and compares
// errors, pixels, counts and memory flags with values worked out beforehand. Files that must be
// wrong in one place are put together from bytes or records; sound ones mostly come from
// BuildBX4Library. The usual path is Open, GetImage for a counted node, GetImageData for its pixel
// view, then the releases or Close. The error helpers turn an exception into its message and
// success into an empty string, and OpenError also checks that a failed Open leaves the library
// closed, without names or palette.
std::string OpenError(const std::string& path) {
    TBX4Library library;
    try {
        library.Open(path);
    } catch (const std::exception& e) {
        EXPECT_FALSE(library.IsOpen());
        EXPECT_EQ(library.FileName, "");
        EXPECT_TRUE(library.Directory.empty());
        EXPECT_EQ(library.PaletteHandle, 0);
        return e.what();
    }
    return "";
}

// An empty result means the image was loaded, and its node then stays in the library with the
// reference this call took.
std::string GetImageError(TBX4Library& library, const std::string& name) {
    try {
        library.GetImage(name);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Paints row by row from the top, so pixel (x, y) ends up at y * width + x. ReadPixels walks in
// the same order, which lets a test compare the two vectors directly.
TBX4WriterImage Picture(const std::string& name, uint16_t width, uint16_t height,
                        const std::function<uint8_t(int, int)>& paint) {
    TBX4WriterImage image;
    image.Name = name;
    image.Width = width;
    image.Height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Pixels.push_back(paint(x, y));
        }
    }
    return image;
}

// Each GetPixel may have to lock a segment, so reading the whole view also brings every band into
// memory.
std::vector<uint8_t> ReadPixels(TBX4ImageData& data) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < data.Height; ++y) {
        for (int x = 0; x < data.Width; ++x) {
            pixels.push_back(data.GetPixel(Point(x, y)));
        }
    }
    return pixels;
}

// Gives the colour from the library's own table. On a device this matches just for indices 10 to
// 245 while the system keeps its static colours, because the palette takes the other entries from
// the system.
TPixel ColourOf(uint8_t v) {
    const TBX4Colour c = TestColours()[v];
    return RGBPixel(c.Red, c.Green, c.Blue);
}

} // namespace

TEST(LibraryFile, SmallestUsefulFile) {
    // The file header is 6 bytes and the colour table 256 * 4 = 1024, so the first record starts
    // at 1030.
    TBytes file{'B', 'X', 4, 0, 2, 0};
    for (int i = 0; i < 256; ++i) {
        file.insert(file.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    }
    file.insert(file.end(), {'c', 'a', 'r', 'e', 't', 0, 0, 0}); // Name
    file.insert(file.end(), {2, 0, 1, 0});                       // Width 2, Height 1
    file.insert(file.end(), {1, 2, 0, 0});                       // n 1, State 2, no transparency
    file.insert(file.end(), {3, 0});                             // Tag
    // E0 is where the first block ends, counted from the start of the record: 18 bytes of fixed
    // header, 4 for E0 itself, 3 for escapes and flags and 4 stored bytes make 29. As the last end
    // it is also the record's length, so the file is 1030 + 29 = 1059 bytes.
    file.insert(file.end(), {29, 0, 0, 0});                      // E0
    file.insert(file.end(), {17, 34, 0});                        // escapes, flags 0
    // Two pixels are padded to four bytes, because stored lines are a multiple of four long.
    file.insert(file.end(), {44, 55, 0, 0});                     // the one stored line
    ASSERT_EQ(file.size(), 1059u);
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write("pelta.bx4", file));
    EXPECT_EQ(library.ImageOffset("caret"), 1030);
    EXPECT_EQ(library.OpenSize, 1059);
    EXPECT_NE(library.GetHPal(), 0);

    TImageNode* node = library.GetImage("caret");
    uint16_t w = 0, h = 0;
    library.GetImageSize(node, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // The segment is read from the file only when it is first locked.
    TBX4ImageSegment& segment = *node->Image->Segments[0];
    EXPECT_TRUE(GlobalFlags(segment.Handle) & GMEM_DISCARDED);
    // The size is known from the stored length while the block is still discarded.
    EXPECT_EQ(segment.Size, 4);
    // Making the view reads nothing either; the block loses its discarded flag only once GetPixel
    // needs it.
    TBX4ImageData* data = library.GetImageData(node);
    EXPECT_TRUE(GlobalFlags(segment.Handle) & GMEM_DISCARDED);
    EXPECT_EQ(data->GetPixel(Point(0, 0)), 44);
    EXPECT_EQ(data->GetPixel(Point(1, 0)), 55);
    EXPECT_FALSE(GlobalFlags(segment.Handle) & GMEM_DISCARDED);
}

TEST(LibraryFile, HeaderOnlyFileIsAnEmptyLibrary) {
    TTempDir dir;
    TBytes header = FileHeader(0x5A); // byte 3 is never examined
    ASSERT_EQ(header.size(), 1030u);
    TBX4Library library;
    library.Open(dir.Write("empty.bx4", header));
    EXPECT_TRUE(library.IsOpen());
    EXPECT_TRUE(library.Directory.empty());
    EXPECT_EQ(GetImageError(library, "Pieces"), "Image \"Pieces\" does not exist");
}

TEST(LibraryFile, RejectedFiles) {
    const TBlock line{200, 201, 0, {1, 2, 0, 0}};
    // Starts from a sound 2 x 1 record and lets the caller spoil one thing, so each case fails for
    // the reason in its name.
    auto caret = [&](auto change) {
        TRecord r("caret", 2, 1, {line});
        change(r);
        return LibraryBytes({r});
    };
    auto cut = [](TBytes b, size_t size) {
        b.resize(size);
        return b;
    };
    const TBytes good = caret([](TRecord&) {});
    TBytes badMagic = FileHeader();
    badMagic[1] = 'Y';
    TBytes badVersion = FileHeader();
    badVersion[2] = 5;
    TBytes badWord = FileHeader();
    badWord[5] = 1;
    // A second record whose length would leave the walk where it is.
    TBytes stalls = good;
    TRecord stall("x", 1, 1, {line});
    // The end offset doubles as the record's length, so 0 would make the next record start where
    // this one does. The sound record in front shows that the check also holds after the first
    // step of the walk.
    stall.Ends = {0};
    TBytes stalled = RecordBytes(stall);
    stalls.insert(stalls.end(), stalled.begin(), stalled.end());

    struct Case {
        const char* Name;
        TBytes File;
        const char* Error;
    };
    const char* header = "ValidateBX4FileHeader: header invalid";
    const char* image = "Invalid BX4 image header";
    const std::vector<Case> cases{
        {"empty file", {}, header},
        {"cut inside the file header", cut(good, 4), header},
        {"cut inside the colour table", cut(good, 600), header},
        {"wrong magic", badMagic, header},
        {"wrong version byte", badVersion, header},
        {"wrong 16-bit value", badWord, header},
        {"cut inside the record header", cut(good, 1040), image},
        {"cut inside the segment table", cut(caret([](TRecord& r) { r.SegCount = 2; }), 1052),
         image},
        {"record past the end of the file", cut(good, 1058), image},
        {"State 0", caret([](TRecord& r) { r.State = 0; }), image},
        {"State 3", caret([](TRecord& r) { r.State = 3; }), image},
        {"Tag 2", caret([](TRecord& r) { r.Tag = 2; }), image},
        {"Width 0", caret([](TRecord& r) { r.Width = 0; }), image},
        {"Height 0", caret([](TRecord& r) { r.Height = 0; }), image},
        {"no segments", caret([](TRecord& r) { r.SegCount = 0; }), image},
        {"more segments than the size gives",
         caret([](TRecord& r) { r.Blocks.push_back(r.Blocks[0]); }), image},
        {"fewer segments than the size gives", caret([](TRecord& r) {
             r.Height = 300;
             r.Width = 256;
         }),
         image},
        {"lines over 65280 bytes", caret([](TRecord& r) { r.Width = 65281; }), image},
        {"record length 0", caret([](TRecord& r) { r.Ends = {0}; }), image},
        {"negative record length", caret([](TRecord& r) { r.Ends = {-29}; }), image},
        {"record length within its header", caret([](TRecord& r) { r.Ends = {22}; }), image},
        {"record length without stored bytes", caret([](TRecord& r) { r.Ends = {25}; }), image},
        {"a record that stalls the walk", stalls, image},
    };
    TTempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(OpenError(dir.Write("bad.bx4", c.File)), c.Error) << c.Name;
    }
    // The unspoiled record must open, or the cases above could all be failing for something they
    // share.
    EXPECT_EQ(OpenError(dir.Write("good.bx4", good)), "");
    EXPECT_EQ(OpenError(dir.File("missing.bx4")), "Cannot open file " + dir.File("missing.bx4"));
}

// Records whose length passes the directory scan but whose table or blocks cannot be read.
TEST(LibraryFile, RecordsRejectedWhenLoaded) {
    const TBlock line{200, 201, 0, {1, 2, 0, 0}};
    struct Case {
        const char* Name;
        TRecord Record;
        const char* Error;
    };
    TBlock half = line;
    // A 2-pixel line needs 4 bytes with its padding, so two plain bytes are half a line.
    half.Stored = {1, 2};
    // Code 7 repeats the line below, and the first line of a segment has none below it.
    TBlock encoded7{200, 201, BX4Encoded, {7}};
    // The line is 3 pixels wide, but the source ends after two bytes.
    TBlock encodedShort{200, 201, BX4Encoded, {1, 5}};
    const char* image = "Invalid BX4 image header";
    // 256 x 256 is two bands of 128 lines: a fill, then 127 repeats of the line below.
    auto band = [](uint8_t v) {
        TBlock b{200, 201, BX4Encoded, {6, v}};
        b.Stored.insert(b.Stored.end(), 127, 7);
        return b;
    };
    // The fixed header and two end offsets take 18 + 8 = 26 bytes. Each block adds 3 bytes of
    // escapes and flags and 2 + 127 = 129 stored ones, so the blocks end at 158 and 290.
    TRecord twoBands("two", 256, 256, {band(1), band(2)}); // 290 bytes
    TRecord backwards = twoBands;
    // The last end is still the true length of 290, which is why Open accepts the record and the
    // fault comes to light in GetImage.
    backwards.Ends = {300, 290};
    TRecord emptyBlock = twoBands;
    // The first block's three leading bytes already reach 26 + 3 = 29, so an end of 29 leaves it
    // no stored bytes.
    emptyBlock.Ends = {29, 290};
    std::vector<Case> cases{
        {"segment table going backwards", backwards, image},
        {"a block without stored bytes", emptyBlock, image},
        {"plain lines shorter than the segment", TRecord("short", 2, 1, {half}), image},
        {"decoded at once: invalid first code", TRecord("bad", 2, 1, {encoded7}, 1),
         "Decode: invalid line code"},
        {"decoded at once: source too short", TRecord("bad", 3, 1, {encodedShort}, 1),
         "Decode: source buffer overflow"},
    };
    TTempDir dir;
    for (const Case& c : cases) {
        TBX4Library library;
        library.Open(dir.Write("lib.bx4", LibraryBytes({c.Record})));
        EXPECT_EQ(GetImageError(library, c.Record.Name), c.Error) << c.Name;
        // A load that fails must not leave a half-built node behind for a later GetImage to find
        // by name.
        EXPECT_TRUE(library.Images.IsEmpty()) << c.Name;
    }
    // The same two bands with a sound table load and decode when first used.
    TBX4Library library;
    library.Open(dir.Write("lib.bx4", LibraryBytes({twoBands})));
    TBX4ImageData* data = library.GetImageData(library.GetImage("two"));
    EXPECT_EQ(data->GetPixel(Point(0, 255)), 1);
    EXPECT_EQ(data->GetPixel(Point(255, 0)), 2);
}

// A segment stored with State 2 that fails to decode reports the error where it is locked.
TEST(LibraryFile, LazySegmentThatFailsToDecode) {
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write(
        "lib.bx4", LibraryBytes({TRecord("bad", 2, 1, {TBlock{200, 201, BX4Encoded, {7}}})})));
    // With State 2 nothing is decoded here, so a bad block gets through both GetImage and
    // GetImageData.
    TImageNode* node = library.GetImage("bad");
    TBX4ImageData* data = library.GetImageData(node);
    try {
        data->GetPixel(Point(0, 0));
        ADD_FAILURE() << "a bad segment was read";
    } catch (const BX4Exception& e) {
        // The caller sees that the lock failed, not the "Decode: invalid line code" that the same
        // byte gives in a State 1 record.
        EXPECT_STREQ(e.what(), "StartLine: Lock failed");
    }
}

// 4 x 65,281 is one of the very tall sizes no segment layout holds: the writer, blank images and
// the reader of a file another writer made all refuse it; 4 x 65,282 next to it works.
TEST(LibraryFile, TallSizesWithoutALayoutAreRefusedEverywhere) {
    // The value changes every 256 lines and wraps at 256, which is enough to tell distant bands
    // apart.
    const auto plain = [](int x, int y) { return uint8_t(x + y / 256); };
    auto message = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { BuildBX4Library(TestColours(), {Picture("tall", 4, 65281, plain)}); }),
              "WriteBX4Library: image size not supported");

    TBX4Library blank;
    EXPECT_EQ(message([&] { blank.CreateImage("tall", 4, 65281); }),
              "Initialize: image size not supported");
    // The size is refused without leaving a node in the list.
    EXPECT_TRUE(blank.Images.IsEmpty());

    // Another writer's record of that size, with the count the segment rule gives (6) or the
    // number of bands it shares the lines over (5).
    TTempDir dir;
    for (int count : {6, 5}) {
        TRecord tall("tall", 4, 65281, {TBlock{200, 201, 0, {1, 2, 0, 0}}});
        // Both counts must give the same message, so the refusal depends on the size and not on
        // which count the other writer chose. The one stored block does not matter, as the size is
        // turned down first.
        tall.SegCount = count;
        EXPECT_EQ(OpenError(dir.Write("other.bx4", LibraryBytes({tall}))),
                  "ValidateHeader: image size not supported")
            << count;
    }

    TBX4Library library;
    library.Open(
        dir.Write("next.bx4", BuildBX4Library(TestColours(), {Picture("next", 4, 65282, plain)})));
    TImageNode* node = library.GetImage("next");
    ASSERT_EQ(node->Image->Segments.size(), 5u);
    for (const auto& segment : node->Image->Segments) {
        // A null address would mean that the band could not be read back, so every band is tried
        // and not just the first.
        EXPECT_NE(segment->Lock(), nullptr);
        segment->Unlock();
    }
    library.ReleaseImage(node);
}

TEST(LibraryDirectory, NamesIgnoreAsciiCaseAndTheLastDuplicateWins) {
    auto one = [](const std::string& name, uint8_t value) {
        // Each record is 18 + 4 + 3 + 4 = 29 bytes, and its value shows later which of two records
        // with the same name was loaded.
        return TRecord(name, 2, 1, {TBlock{200, 201, 0, {value, value, 0, 0}}});
    };
    // "ABCDEFGH" fills all 8 name bytes and leaves no room for a closing zero, so the reader has
    // to stop at the eighth byte by itself.
    TBytes file =
        LibraryBytes({one("caret", 1), one("ABCDEFGH", 2), one("CARET", 3), one("Ä1", 4)});
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write("lib.bx4", file));
    EXPECT_EQ(library.Directory.size(), 3u);
    // "CARET" is the third record, at 1030 + 58 = 1088. It replaces the entry of the first, which
    // is why four records give three names.
    EXPECT_EQ(library.ImageOffset("Caret"), 1030 + 2 * 29);
    EXPECT_TRUE(library.ImageExists("abcdefgh"));
    EXPECT_FALSE(library.ImageExists("abcdefghi"));
    // A ninth letter must not be cut off for the search, or this would find "ABCDEFGH".
    EXPECT_EQ(GetImageError(library, "ABCDEFGHI"), "Image \"ABCDEFGHI\" does not exist");
    EXPECT_TRUE(library.ImageExists("Ä1")); // bytes beyond ASCII are kept as they are
    EXPECT_FALSE(library.ImageExists("ä1"));

    TImageNode* caret = library.GetImage("cArEt");
    EXPECT_EQ(caret->Name, "caret");
    EXPECT_EQ(library.GetImageData(caret)->GetPixel(Point(0, 0)), 3);
    // The second argument says whether the name is expected to exist. An expected name that is
    // there and an unexpected one that is not both pass; an unexpected name that exists throws,
    // quoting the caller's spelling.
    EXPECT_NO_THROW(library.CheckImageName("CARET", true));
    EXPECT_NO_THROW(library.CheckImageName("none", false));
    try {
        library.CheckImageName("Caret", false);
        ADD_FAILURE();
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "Image name \"Caret\" is already in use");
    }
}

TEST(LibraryImages, SharedNodesAreCounted) {
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write(
        "lib.bx4", BuildBX4Library(TestColours(), {Picture("pieces", 70, 35, [](int x, int y) {
                                       return uint8_t(x + y);
                                   })})));
    TImageNode* a = library.GetImage("Pieces");
    TImageNode* b = library.GetImage("pieces");
    EXPECT_EQ(a, b);
    // Two spellings of one name share a node, so each GetImage needs its own ReleaseImage. The
    // first release takes the count to 1 and keeps the node; the second frees it, and the pointer
    // must not be used after that.
    EXPECT_EQ(a->RefCount, 2);
    EXPECT_EQ(library.FindNode("PIECES"), a);
    library.ReleaseImage(a);
    EXPECT_TRUE(library.Images.Contains(a));
    library.ReleaseImage(a);
    EXPECT_EQ(library.FindNode("pieces"), nullptr);
    library.ReleaseImage(nullptr);

    TImageNode* blank = library.CreateImage("Board", 492, 433);
    // CreateImage takes no reference. The count becomes 1 when GetImage finds the node by name, so
    // one ReleaseImage after that frees it.
    EXPECT_EQ(blank->RefCount, 0);
    EXPECT_EQ(blank->Name, "board");
    EXPECT_EQ(blank->Image->Header.State, BX4StateReady);
    EXPECT_EQ(blank->Image->Header.SegCount, 4);
    EXPECT_EQ(library.GetImage("BOARD"), blank); // found among the nodes, not in the file
    EXPECT_EQ(blank->RefCount, 1);
    library.ReleaseImage(blank);
    EXPECT_FALSE(library.Images.Contains(blank));

    TImageNode* other = library.CreateImage("", 10, 10);
    library.ReleaseImage(other); // a count already at 0 frees it
    EXPECT_TRUE(library.Images.IsEmpty());
    EXPECT_THROW(library.CreateImage("zero", 0, 10), BX4Exception);
    EXPECT_TRUE(library.Images.IsEmpty());

    // A node of another library is not this one's to count down or free.
    TBX4Library second;
    // The count is raised to 1 in its own library first, so a wrong decrement by the other one
    // would show as 0 and a wrong free as a node gone from the list.
    TImageNode* foreign = second.CreateImage("f", 4, 4);
    ASSERT_EQ(second.GetImage("f"), foreign);
    library.ReleaseImage(foreign);
    EXPECT_TRUE(second.Images.Contains(foreign));
    EXPECT_EQ(foreign->RefCount, 1);
    second.ReleaseImage(foreign);
    EXPECT_TRUE(second.Images.IsEmpty());
}

TEST(LibraryImages, PixelViewsAreCountedAndReleasedUnlocked) {
    TBX4Library library;
    TImageNode* node = library.CreateImage("area", 492, 433);
    TBX4ImageData* data = library.GetImageData(node);
    // A node has a single view, however often it is asked for; DataCount tells how many releases
    // are due before it goes.
    EXPECT_EQ(library.GetImageData(node), data);
    EXPECT_EQ(node->DataCount, 2);
    data->FillRect(Rect(0, 0, 492, 433), 5); // leaves every segment locked
    for (auto& s : node->Image->Segments) {
        EXPECT_TRUE(s->IsLocked());
    }
    library.ReleaseImageData(node);
    EXPECT_EQ(node->ImageData.get(), data);
    // Only the last release destroys the view and unlocks what it had locked. Segments left locked
    // would stay fixed in memory and could not be discarded.
    library.ReleaseImageData(node);
    EXPECT_EQ(node->ImageData, nullptr);
    for (auto& s : node->Image->Segments) {
        EXPECT_FALSE(s->IsLocked());
    }
    library.ReleaseImageData(node); // nothing left to release
    // The pixels belong to the image's segments and not to the view, so a new view still reads the
    // fill in the bottom right corner.
    EXPECT_EQ(library.GetImageData(node)->GetPixel(Point(491, 432)), 5);
}

// Discarded segments come back from the file, decoded again, with the same pixels; images stored
// to be decoded at once and images decoded when used behave alike.
TEST(LibraryImages, SegmentsReloadAfterCompaction) {
    // The values stay below 140, so none wraps. The pattern changes along both axes, so a band
    // reloaded from the wrong place would show.
    auto paint = [](int x, int y) {
        return uint8_t((x / 7 + y / 5) % 40 + (x % 50 == 0 ? 100 : 0));
    };
    TBX4WriterImage lazy = Picture("lazy", 640, 300, paint);
    TBX4WriterImage eager = Picture("eager", 300, 640, paint);
    eager.DecodeOnLoad = true;
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write("lib.bx4", BuildBX4Library(TestColours(), {lazy, eager})));
    for (const char* name : {"lazy", "eager"}) {
        SCOPED_TRACE(name);
        TImageNode* node = library.GetImage(name);
        const bool decodedAtOnce = std::string(name) == "eager";
        // Both sizes are 192,000 bytes, which needs three segments of at most 65,280; a reload
        // therefore has to find the middle band too, not just the first and last.
        EXPECT_GT(node->Image->Segments.size(), 2u);
        for (auto& s : node->Image->Segments) {
            // The lazy image has placeholders that read as discarded until they are used, while
            // the eager one was decoded inside GetImage and is in memory.
            EXPECT_EQ(bool(GlobalFlags(s->Handle) & GMEM_DISCARDED), !decodedAtOnce);
        }
        TBX4ImageData* data = library.GetImageData(node);
        std::vector<uint8_t> before = ReadPixels(*data);
        const TBX4WriterImage& original = decodedAtOnce ? eager : lazy;
        EXPECT_EQ(before, original.Pixels);
        // The view must be released first, because GlobalCompact cannot discard a locked block.
        library.ReleaseImageData(node);
        GlobalCompact(0);
        for (auto& s : node->Image->Segments) {
            EXPECT_TRUE(GlobalFlags(s->Handle) & GMEM_DISCARDED);
        }
        data = library.GetImageData(node);
        // Reading through the new view locks the discarded blocks and so refills them from the
        // open file.
        EXPECT_EQ(ReadPixels(*data), before);
        library.ReleaseImageData(node);
    }
}

TEST(LibraryImages, BlankImagesAreNeverDiscarded) {
    TBX4Library library;
    TBX4ImageData* data = library.GetImageData(library.CreateImage("", 100, 700));
    data->FillRect(Rect(0, 0, 100, 700), 9);
    // Unlocking by hand leaves the blocks' own flags as the only thing that can keep them through
    // compaction. A blank image has no record in a file, so discarded pixels could not be brought
    // back.
    for (auto& s : data->Segments) {
        s->Unlock();
    }
    GlobalCompact(0);
    EXPECT_EQ(data->GetPixel(Point(50, 650)), 9);
}

TEST(LibraryDraw, ImagesDrawBandByBandThroughThePalette) {
    // Each pixel shows its band: picture line y of a 640 x 480 image is in segment 4 - y / 96.
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write(
        "lib.bx4",
        BuildBX4Library(
            TestColours(),
            {Picture("big", 640, 480, [](int x, int y) { return uint8_t(20 + y / 96 + (x & 1)); }),
             Picture("small", 100, 100, [](int, int) { return uint8_t(50); })})));
    TDC dc(700, 500);
    SelectPalette(&dc, library.GetHPal(), false);
    TImageNode* big = library.GetImage("big");
    library.DrawImage(&dc, big);
    // Pairs such as 95 and 96 lie on both sides of a band border, where a wrong band order or
    // offset would show first.
    for (int y : {0, 95, 96, 383, 384, 479}) {
        EXPECT_EQ(dc.Pixel(0, y), ColourOf(uint8_t(20 + y / 96))) << y;
        EXPECT_EQ(dc.Pixel(639, y), ColourOf(uint8_t(21 + y / 96))) << y;
    }
    EXPECT_EQ(dc.Pixel(640, 0), RGBPixel(0, 0, 0));
    EXPECT_EQ(dc.Pixel(0, 480), RGBPixel(0, 0, 0));
    // Drawing locks each band only for its own copy; a lock left behind would keep the band from
    // being discarded.
    for (auto& s : big->Image->Segments) {
        EXPECT_FALSE(s->IsLocked());
    }

    TDC small(200, 200);
    SelectPalette(&small, library.GetHPal(), false);
    // The position is given as top, then left: 20 and 10 put the 100 x 100 picture at x 10 to 109
    // and y 20 to 119.
    library.DrawImageAt(&small, 20, 10, library.GetImage("small"));
    EXPECT_EQ(small.TakeChanged(), Rect(10, 20, 110, 120));
    EXPECT_EQ(small.Pixel(10, 20), ColourOf(50));
    EXPECT_EQ(small.Pixel(109, 119), ColourOf(50));
    EXPECT_EQ(small.Pixel(9, 20), RGBPixel(0, 0, 0));

    // An image without pixels draws nothing.
    TBX4Image empty;
    TBitmapInfo info = BitmapInfoTemplate;
    empty.Draw(&small, info);
    // This relies on the TakeChanged above having emptied the record; otherwise the small
    // picture's rectangle would come back here.
    EXPECT_EQ(small.TakeChanged(), TRect{});
}

TEST(LibraryPalette, EntriesInStaticMode) {
    TTempDir dir;
    TBX4Library library;
    library.Open(dir.Write("lib.bx4", FileHeader()));
    std::array<TPaletteEntry, 256> system{};
    GetSystemPaletteEntries(TScreenDC().Get(), 0, 256, system.data());
    std::array<TPaletteEntry, 256> entries{};
    ASSERT_EQ(GetPaletteEntries(library.GetHPal(), 0, 256, entries.data()), 256);
    for (int i = 0; i < 256; ++i) {
        const TBX4Colour c = TestColours()[size_t(i)];
        // The first ten and last ten entries hold the system's static colours with flags 0. The
        // 236 between them come from the file and carry PC_NOCOLLAPSE, which keeps them from being
        // merged with colours already present.
        if (i < 10 || i > 245) {
            EXPECT_EQ(entries[size_t(i)],
                      (TPaletteEntry{system[size_t(i)].Red, system[size_t(i)].Green,
                                     system[size_t(i)].Blue, 0}))
                << i;
        } else {
            EXPECT_EQ(entries[size_t(i)], (TPaletteEntry{c.Red, c.Green, c.Blue, PC_NOCOLLAPSE}))
                << i;
        }
    }
    // The palette is made once and belongs to the library: callers get the same handle each time,
    // must not delete it and cannot use it after Close.
    HPALETTE kept = library.GetHPal();
    EXPECT_EQ(library.GetHPal(), kept);
    library.Close();
    EXPECT_EQ(GetPaletteEntries(kept, 0, 256, nullptr), 0); // deleted
    try {
        library.GetHPal();
        ADD_FAILURE();
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "GetHPal: global palette unavailable");
    }
}

TEST(LibraryPalette, EntriesWithoutStaticColoursAndOddColourCounts) {
    TTempDir dir;
    std::string path = dir.Write("lib.bx4", FileHeader());
    // A new library is needed for each call, since GetHPal keeps the palette it made first and
    // would not show a setting changed later.
    auto entriesOf = [&]() {
        TBX4Library library;
        library.Open(path);
        std::array<TPaletteEntry, 256> entries{};
        GetPaletteEntries(library.GetHPal(), 0, 256, entries.data());
        return entries;
    };
    auto fromTable = [](int i) {
        const TBX4Colour c = TestColours()[size_t(i)];
        return TPaletteEntry{c.Red, c.Green, c.Blue, PC_NOCOLLAPSE};
    };

    SetSystemPaletteUse(TScreenDC().Get(), SYSPAL_NOSTATIC);
    auto noStatic = entriesOf();
    // The setting belongs to the system and outlives the library, so it goes back before anything
    // is checked and later tests start from the static mode.
    SetSystemPaletteUse(TScreenDC().Get(), SYSPAL_STATIC);
    // Without static colours just black at 0 and white at 255 stay reserved; entries 1 to 254 come
    // from the table.
    EXPECT_EQ(noStatic[0], (TPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(noStatic[255], (TPaletteEntry{255, 255, 255, 0}));
    for (int i = 1; i < 255; ++i) {
        EXPECT_EQ(noStatic[size_t(i)], fromTable(i)) << i;
    }

    SetNumColorsOverride(-1);
    auto negative = entriesOf();
    SetNumColorsOverride(-7);
    auto veryNegative = entriesOf();
    SetNumColorsOverride(100000);
    auto huge = entriesOf();
    SetNumColorsOverride(std::nullopt);
    for (int i = 0; i < 256; ++i) {
        // A count below zero reserves nothing, so even entries 0 and 255 come from the table,
        // which neither mode above allows.
        EXPECT_EQ(negative[size_t(i)], fromTable(i)) << i;
        EXPECT_EQ(veryNegative[size_t(i)], fromTable(i)) << i;
        EXPECT_EQ(huge[size_t(i)].Flags, 0) << i; // every entry reserved: the system's colours
    }
}

TEST(LibraryClose, RestoresTheLengthOfAFileOpenedForWriting) {
    TTempDir dir;
    std::string path = dir.Write("lib.bx4", BuildBX4Library(TestColours(), {}));
    TBX4Library library;
    library.Open(path);
    EXPECT_TRUE(library.IsWritable());
    {
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        grow << "appended while open";
    }
    library.Close();
    // The file is cut back to the length it had on opening: 6 + 1024 bytes for a library without
    // pictures.
    EXPECT_EQ(std::filesystem::file_size(path), 1030u);
    EXPECT_EQ(library.FileName, "");
    library.Close(); // closing a closed library does nothing
}

TEST(LibraryClose, LeavesAFileOpenedForReadingAlone) {
    TTempDir dir;
    std::string path = dir.Write(
        "lib.bx4", BuildBX4Library(TestColours(),
                                   {Picture("a", 3, 3, [](int x, int) { return uint8_t(x); })}));
    // Where the file cannot be protected, Open could still get write access and the test would
    // prove nothing.
    if (!SetReadOnly(path, true)) {
        GTEST_SKIP() << "files cannot be made read-only here";
    }
    TBX4Library library;
    library.Open(path);
    EXPECT_FALSE(library.IsWritable());
    EXPECT_EQ(library.GetImageData(library.GetImage("a"))->GetPixel(Point(2, 2)), 2);
    // The stream below needs write access again. The library keeps the mode it got in Open, so
    // this does not make it cut the file.
    ASSERT_TRUE(SetReadOnly(path, false));
    auto size = std::filesystem::file_size(path);
    {
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        grow << "written by someone else";
    }
    library.Close();
    // The added text is 23 bytes long and must all still be there.
    EXPECT_EQ(std::filesystem::file_size(path), size + 23);
}

// An installed game opens its library for reading only even where its owner could write it, so
// closing it never cuts the file.
TEST(LibraryClose, LeavesAWritableFileOpenedForReadingOnly) {
    TTempDir dir;
    std::string path = dir.Write("lib.bx4", BuildBX4Library(TestColours(), {}));
    TBX4Library library;
    library.Open(path, /*readOnly=*/true);
    EXPECT_FALSE(library.IsWritable());
    {
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        grow << "written by someone else";
    }
    library.Close();
    // The same steps on a library opened for writing would end at 1030, as the first Close test
    // shows.
    EXPECT_EQ(std::filesystem::file_size(path), 1030u + 23);
}

// A rebuild or an installation replaces the library file by name while a library has the old one
// open: closing cuts only the file it has open, so the new one is left whole, in either mode.
TEST(LibraryClose, LeavesAFileThatReplacedTheOpenOneWhole) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "read and write");
        TTempDir dir;
        const std::string path = dir.Write("lib.bx4", BuildBX4Library(TestColours(), {}));
        TBX4Library library;
        library.Open(path, readOnly);
        EXPECT_EQ(library.IsWritable(), !readOnly);
        const TBytes newer = BuildBX4Library(
            TestColours(), {Picture("a", 40, 30, [](int x, int y) { return uint8_t(x ^ y); })});
        // The new file gets a name of its own and is then renamed. Writing to lib.bx4 directly
        // would change the file the library has open instead of replacing it.
        const std::string replacement = dir.Write("lib.bx4.new", newer);
        ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
        library.Close();
        // The old file was 1030 bytes long, so a cut made by name would take the new file's
        // picture away.
        EXPECT_EQ(std::filesystem::file_size(path), newer.size());
        library.Open(path, /*readOnly=*/true);
        // Opening the path again reaches the new file, whose last pixel is 39 ^ 29 = 58.
        EXPECT_EQ(library.GetImageData(library.GetImage("a"))->GetPixel(Point(39, 29)), 39 ^ 29);
    }
}

TEST(LibraryClose, FreesEveryNodeWhateverItsCount) {
    // Taken before the library exists, so every block still allocated after Close counts as a
    // leak.
    uint32_t blocks = GlobalBlockCount();
    TTempDir dir;
    TBX4Library library;
    library.Open(
        dir.Write("lib.bx4", BuildBX4Library(TestColours(), {Picture("a", 300, 300, [](int x, int) {
                                                 return uint8_t(x);
                                             })})));
    // Three references and one view are left open on purpose, next to a blank image whose count is
    // 0. Close must free them all, and no node or view pointer may be used after it.
    library.GetImage("a");
    library.GetImage("a");
    library.GetImageData(library.GetImage("a"))->GetPixel(Point(0, 0));
    library.CreateImage("", 492, 433);
    library.Close();
    EXPECT_TRUE(library.Images.IsEmpty());
    EXPECT_EQ(GlobalBlockCount(), blocks);
}
