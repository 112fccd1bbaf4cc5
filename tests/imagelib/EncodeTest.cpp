// The encoder: every picture it codes decodes to the same lines in every segment, and it picks the
// line-coded form where that pays, the runs-only form or raw lines where it does not.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Segment.h"
#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "tests/imagelib/PictureFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace platform;

namespace {

using bx4test::Hash;
using bx4test::StoredLines;
using bx4test::TPainter;
using TBytes = std::vector<uint8_t>;

struct TPicture {
    const char* Name;
    uint16_t Width;
    uint16_t Height;
    TPainter Paint;
};

// Encodes the picture, checks each segment's stored form against expect (when given), decodes it
// and compares every segment with the stored lines. Returns the stored bytes in all.
uint32_t RoundTrip(const TPicture& p, uint8_t expectForm = 0xFF) {
    SCOPED_TRACE(p.Name);
    TBytes lines = StoredLines(p.Width, p.Height, p.Paint);
    TMemoryStream source(lines);
    TBX4Image image;
    image.Initialize(p.Name, &source, p.Width, p.Height);
    EXPECT_EQ(image.Header.State, BX4StateDecode);
    uint32_t stored = 0;
    for (auto& segment : image.Segments) {
        EXPECT_TRUE(segment->IsEncoded());
        EXPECT_NE(segment->RunEscape, segment->TripleEscape);
        EXPECT_NE(segment->RunEscape, 0);
        EXPECT_NE(segment->TripleEscape, 0);
        uint16_t lineCount = TBX4ImageSegment::LinesInSegment(p.Width, p.Height, segment->Index);
        EXPECT_LE(segment->Size, uint32_t(p.Width) * lineCount);
        if (expectForm != 0xFF) {
            EXPECT_EQ(segment->Flags & (BX4NoLineCodes | BX4RunsOnly), expectForm)
                << "segment " << segment->Index;
        }
        stored += segment->Size;
    }
    image.DecodeAll();
    EXPECT_EQ(image.Header.State, BX4StateReady);
    const uint32_t segmentBytes = TBX4ImageSegment::SegmentBytes(p.Width, p.Height, 0);
    for (auto& segment : image.Segments) {
        const uint32_t size = TBX4ImageSegment::SegmentBytes(p.Width, p.Height, segment->Index);
        EXPECT_EQ(segment->Size, size);
        const uint8_t* bytes = segment->Lock();
        if (bytes == nullptr) {
            ADD_FAILURE() << "segment " << segment->Index << " cannot be locked";
            return stored;
        }
        EXPECT_EQ(std::memcmp(bytes, lines.data() + segment->Index * segmentBytes, size), 0)
            << "segment " << segment->Index;
        segment->Unlock();
        // An image without a library file keeps its pixels: nothing could bring them back.
        EXPECT_FALSE(GlobalFlags(segment->Handle) & GMEM_DISCARDABLE);
    }
    return stored;
}

} // namespace

TEST(Encode, RoundTripsOfVariedPictures) {
    const std::vector<TPicture> pictures{
        {"flat", 37, 20, [](uint32_t, uint32_t) { return uint8_t(127); }},
        {"hgrad", 300, 40, [](uint32_t x, uint32_t) { return uint8_t(x / 3); }},
        {"vgrad", 64, 200, [](uint32_t, uint32_t y) { return uint8_t(y); }},
        {"diagonal", 101, 77, [](uint32_t x, uint32_t y) { return uint8_t((x + y) / 4); }},
        {"repeats", 50, 60,
         [](uint32_t x, uint32_t y) { return uint8_t(Hash(x + (y / 10) * 977)); }},
        {"noise", 33, 33, [](uint32_t x, uint32_t y) { return uint8_t(Hash(x * 131 + y)); }},
        {"sparse", 120, 90,
         [](uint32_t x, uint32_t y) { return uint8_t(Hash(x * 7 + y * 1301) % 50 == 0 ? 9 : 0); }},
        {"shapes", 35, 35,
         [](uint32_t x, uint32_t y) {
             int dx = int(x) - 17, dy = int(y) - 17;
             return uint8_t(dx * dx + dy * dy < 120 ? 186 + (x + y) % 3 : 0);
         }},
        {"every value", 256, 256, [](uint32_t x, uint32_t y) { return uint8_t(x ^ y); }},
        {"escape-heavy", 40, 40, [](uint32_t x, uint32_t y) { return uint8_t((x * y) % 7 + 1); }},
        {"small edits", 200, 50,
         [](uint32_t x, uint32_t y) { return uint8_t(x == (y * 13) % 200 ? 5 : x / 20); }},
        {"long equal stretches", 600, 30,
         [](uint32_t x, uint32_t y) { return uint8_t(x < 280 || x > 590 ? x : Hash(x + y)); }},
    };
    for (const TPicture& p : pictures) {
        RoundTrip(p);
    }
}

TEST(Encode, WidthsThatAreAndAreNotMultiplesOfFour) {
    for (uint16_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 256, 257, 258, 259, 260}) {
        std::string name = Format("w%u", width);
        RoundTrip({name.c_str(), width, 23, [](uint32_t x, uint32_t y) {
                       return uint8_t(y % 5 == 0 ? 200 : (x * 3 + y) % 11);
                   }});
        RoundTrip({name.c_str(), width, 9,
                   [](uint32_t x, uint32_t y) { return uint8_t(Hash(x * 1000 + y)); }});
    }
}

TEST(Encode, PicturesOverOneSegment) {
    // 640 x 480 is five segments of 96 lines, 1000 x 200 four; references to the line below never
    // cross a segment boundary.
    RoundTrip({"big", 640, 480, [](uint32_t x, uint32_t y) {
                   return uint8_t(x > 200 && x < 400 && y > 100 ? Hash(x + y * 640)
                                                                : (x / 8 + y / 8));
               }});
    RoundTrip(
        {"wide", 1000, 200, [](uint32_t x, uint32_t y) { return uint8_t(x % 17 + (y % 3)); }});
    RoundTrip(
        {"noisybig", 701, 301, [](uint32_t x, uint32_t y) { return uint8_t(Hash(x + y * 701)); }},
        BX4NoLineCodes);
}

TEST(Encode, LineCodingPaysOnGamePictures) {
    uint32_t flat =
        RoundTrip({"flat", 492, 433, [](uint32_t, uint32_t) { return uint8_t(127); }}, 0);
    EXPECT_LE(flat, 433u * 2); // code 6 v and code 7 per line
    uint32_t cell = RoundTrip({"cell", 35, 35,
                               [](uint32_t x, uint32_t y) {
                                   int dx = int(x) - 17, dy = int(y) - 17;
                                   return uint8_t(dx * dx + dy * dy < 150 ? 186 : 0);
                               }},
                              0);
    EXPECT_LT(cell, 35u * 35u / 4);
}

TEST(Encode, NoiseIsStoredAsRawLines) {
    RoundTrip({"noise", 64, 64, [](uint32_t x, uint32_t y) { return uint8_t(Hash(x * 64 + y)); }},
              BX4NoLineCodes);
}

// Lines of four distinct values and a run of four, the run at the start of every other line so that
// neither the line below nor an XOR with it helps: the line codes then cost one byte a line more
// than the runs alone. Every value but 77 and 78 is common; 78 (twice) becomes RE and 77 (one run
// of three) TE, which the runs-only reader takes as a plain byte, so it must be written as three
// plain bytes there.
TEST(Encode, RunsOnlyFormAvoidsTheTripleEscape) {
    std::vector<uint8_t> values;
    for (int v = 1; v <= 255; ++v) {
        if (v != 77 && v != 78) {
            values.push_back(static_cast<uint8_t>(v));
        }
    }
    const uint16_t height = 254;
    auto paint = [&](uint32_t x, uint32_t y) -> uint8_t {
        if (y == 0) {
            const uint8_t special[8] = {78, 1, 77, 2, 77, 5, 5, 5};
            return special[x];
        }
        uint32_t i = y - 1;
        uint32_t single = i % 2 == 0 ? x : x - 4;
        bool inRun = i % 2 == 0 ? x >= 4 : x < 4;
        return inRun ? values[(4 * i + 100) % values.size()]
                     : values[(4 * i + single) % values.size()];
    };
    TBytes lines = StoredLines(8, height, paint);
    TMemoryStream source(lines);
    TBX4Image image;
    image.Initialize("runs", &source, 8, height);
    ASSERT_EQ(image.Segments.size(), 1u);
    const TBX4ImageSegment& segment = *image.Segments[0];
    EXPECT_EQ(segment.RunEscape, 78);
    EXPECT_EQ(segment.TripleEscape, 77);
    EXPECT_EQ(segment.Flags, BX4Encoded | BX4RunsOnly);
    RoundTrip({"runs", 8, height, paint}, BX4RunsOnly);
}

TEST(Encode, ErrorsLeaveTheSegmentEmpty) {
    TMemoryStream tooShort(TBytes(10, 1));
    TBX4ImageSegment segment(nullptr, 0);
    EXPECT_THROW(segment.Encode(tooShort, 8, 4), EReadError);
    EXPECT_EQ(segment.Handle, 0);
    EXPECT_EQ(segment.RunEscape, 0);
    EXPECT_EQ(segment.TripleEscape, 0);
    EXPECT_EQ(segment.Flags, 0);

    TBX4Image image;
    TMemoryStream alsoShort(TBytes(100, 1));
    EXPECT_THROW(image.Initialize("x", &alsoShort, 20, 20), EReadError);
    EXPECT_TRUE(image.Segments.empty());
    EXPECT_EQ(image.Header.State, BX4StateEmpty);
}

TEST(Encode, AnEncodedSegmentIsLeftAsItIs) {
    TBytes lines = StoredLines(4, 2, [](uint32_t x, uint32_t) { return uint8_t(x + 1); });
    TMemoryStream source(lines);
    TBX4ImageSegment segment(nullptr, 0);
    segment.Encode(source, 4, 2);
    HGLOBAL handle = segment.Handle;
    uint16_t size = segment.Size;
    segment.Encode(source, 4, 2);
    EXPECT_EQ(segment.Handle, handle);
    EXPECT_EQ(segment.Size, size);
}

TEST(Encode, CreateImageDataDecodesFirstAndPassesItsErrorOn) {
    TBytes lines = StoredLines(20, 10, [](uint32_t x, uint32_t y) { return uint8_t(x * y % 5); });
    TMemoryStream source(lines);
    TBX4Image image;
    image.Initialize("coded", &source, 20, 10);
    ASSERT_EQ(image.Header.State, BX4StateDecode);
    std::unique_ptr<TBX4ImageData> data = image.CreateImageData(BitmapInfoTemplate);
    EXPECT_EQ(image.Header.State, BX4StateReady);
    EXPECT_FALSE(image.Segments[0]->IsEncoded());
    EXPECT_EQ(data->GetPixel(Point(3, 4)), 3 * 4 % 5);
    image.FreeImageData(std::move(data));

    // A segment whose stored bytes cannot be decoded: the error reaches the caller, the image is
    // left without segments and draws nothing.
    TMemoryStream again(lines);
    image.Initialize("coded", &again, 20, 10);
    *image.Segments[0]->Lock() = 7; // the first line's code, invalid there
    image.Segments[0]->Unlock();
    try {
        image.CreateImageData(BitmapInfoTemplate);
        ADD_FAILURE() << "a view over undecodable segments";
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "Decode: invalid line code");
    }
    EXPECT_TRUE(image.Segments.empty());
    EXPECT_EQ(image.Header.State, BX4StateEmpty);
    EXPECT_THROW(image.CreateImageData(BitmapInfoTemplate), BX4Exception);
}
