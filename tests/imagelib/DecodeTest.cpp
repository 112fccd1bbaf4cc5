// The decoder: every stored form and every error, on segments built byte by byte.
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Segment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

using TBytes = std::vector<uint8_t>;

constexpr uint8_t RE = 200;
constexpr uint8_t TE = 201;

struct TDecodeCase {
    const char* Name;
    uint16_t Width;
    uint16_t Lines;
    uint8_t Form; // BX4NoLineCodes, BX4RunsOnly or 0 for the line-coded form
    TBytes Source;
    TBytes Expected; // Width bytes a line, the segment's bottom line first
    const char* Error = nullptr;
};

// Decodes the source as segment 0 of a Width x Lines picture; returns the lines without padding, or
// the error message with the segment checked to be left without a block.
std::string Run(const TDecodeCase& c, TBytes& lines) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(static_cast<uint32_t>(c.Source.size()), GMEM_MOVEABLE);
    if (!c.Source.empty()) {
        std::memcpy(segment.Lock(), c.Source.data(), c.Source.size());
        segment.Unlock();
    }
    segment.RunEscape = RE;
    segment.TripleEscape = TE;
    segment.Flags = static_cast<uint8_t>(c.Form | BX4Encoded);
    try {
        segment.Decode(c.Width, c.Lines);
    } catch (const BX4Exception& e) {
        EXPECT_EQ(segment.Handle, 0) << c.Name;
        EXPECT_FALSE(segment.IsEncoded()) << c.Name;
        return e.what();
    }
    EXPECT_FALSE(segment.IsEncoded()) << c.Name;
    const uint32_t stride = TBX4ImageSegment::LineBytes(c.Width);
    EXPECT_EQ(segment.Size, stride * c.Lines) << c.Name;
    const uint8_t* p = segment.Lock();
    for (uint32_t i = 0; i < c.Lines; ++i) {
        lines.insert(lines.end(), p + i * stride, p + i * stride + c.Width);
        for (uint32_t j = c.Width; j < stride; ++j) {
            EXPECT_EQ(p[i * stride + j], 0) << c.Name << ": padding of line " << i;
        }
    }
    segment.Unlock();
    return "";
}

void RunAll(const std::vector<TDecodeCase>& cases) {
    for (const TDecodeCase& c : cases) {
        TBytes lines;
        std::string error = Run(c, lines);
        if (c.Error != nullptr) {
            EXPECT_EQ(error, c.Error) << c.Name;
        } else {
            EXPECT_EQ(error, "") << c.Name;
            EXPECT_EQ(lines, c.Expected) << c.Name;
        }
    }
}

} // namespace

TEST(Decode, LineCodes) {
    RunAll({
        {"fill, then repeat the line below", 5, 2, 0, {6, 9, 7}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"raw bytes", 3, 1, 0, {0, 1, RE, TE}, {1, RE, TE}},
        {"count code, then a fill",
         10,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 6, 99},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 99, 99}},
        {"two count codes",
         10,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 1, 50, 51},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 50, 51}},
        {"code 7 after a count code",
         9,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"xor with the line below gives zeros for an equal line",
         5,
         2,
         0,
         {0, 10, 20, 30, 40, 50, 2, 10, 20, 30, 40, 50},
         {10, 20, 30, 40, 50, 0, 0, 0, 0, 0}},
        {"xor with escapes", 4, 2, 0, {0, 1, 2, 3, 4, 2, RE, 4, 3}, {1, 2, 3, 4, 2, 1, 0, 7}},
        {"xor after a count code covers the whole line",
         9,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 2, 5},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 12}},
        {"codes 3, 4 and 5 are escape-coded like 1",
         2,
         3,
         0,
         {3, 1, 2, 4, 3, 4, 5, 5, 6},
         {1, 2, 3, 4, 5, 6}},
    });
}

TEST(Decode, EscapeCodedBytes) {
    RunAll({
        {"run", 5, 1, 0, {1, RE, 5, 4}, {4, 4, 4, 4, 4}},
        {"one RE", 5, 1, 0, {1, RE, 0, 7, 7, 7, 7}, {RE, 7, 7, 7, 7}},
        {"two RE", 3, 1, 0, {1, RE, 1, 9}, {RE, RE, 9}},
        {"one TE", 2, 1, 0, {1, TE, RE, 3}, {TE, 3}},
        {"two TE", 3, 1, 0, {1, TE, TE, 3}, {TE, TE, 3}},
        {"three of a value", 4, 1, 0, {1, TE, 8, 1}, {8, 8, 8, 1}},
        {"a run of 255", 255, 1, 0, {1, RE, 255, 42}, TBytes(255, 42)},
        {"copy to the end of the line",
         6,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 1, 9, 9, RE, 2, 0},
         {1, 2, 3, 4, 5, 6, 9, 9, 3, 4, 5, 6}},
        {"copy of m bytes",
         6,
         2,
         0,
         {0, 1, 2, 3, 4, 5, 6, 1, RE, 2, 3, 8, 8, 8},
         {1, 2, 3, 4, 5, 6, 1, 2, 3, 8, 8, 8}},
    });
}

TEST(Decode, RawAndRunsOnlyForms) {
    RunAll({
        {"raw lines consume exactly width bytes each",
         5,
         3,
         BX4NoLineCodes,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"raw lines ignore what follows", 2, 1, BX4NoLineCodes, {7, 8, 9}, {7, 8}},
        {"runs", 4, 1, BX4RunsOnly, {RE, 3, 5, 1}, {5, 5, 5, 1}},
        {"RE and TE in runs", 5, 1, BX4RunsOnly, {RE, 0, RE, 1, TE, 4}, {RE, RE, RE, TE, 4}},
        {"a run carries over to the next line",
         3,
         2,
         BX4RunsOnly,
         {RE, 5, 9, 1},
         {9, 9, 9, 9, 9, 1}},
        {"a run of two", 2, 1, BX4RunsOnly, {RE, 2, 6}, {6, 6}},
    });
}

TEST(Decode, Errors) {
    RunAll({
        {"no code for the second line", 2, 2, 0, {6, 1}, {}, "Decode: source buffer overflow"},
        {"empty source", 2, 1, 0, {}, {}, "Decode: source buffer overflow"},
        {"raw line cut short", 4, 1, 0, {0, 1, 2}, {}, "Decode: source buffer overflow"},
        {"raw form cut short",
         5,
         3,
         BX4NoLineCodes,
         TBytes(14, 1),
         {},
         "Decode: source buffer overflow"},
        {"fill without a value", 2, 1, 0, {6}, {}, "Decode: source buffer overflow"},
        {"escapes cut short", 3, 1, 0, {1, 5}, {}, "Decode: source buffer overflow"},
        {"RE at the end", 3, 1, 0, {1, RE}, {}, "Decode: source buffer overflow"},
        {"run without a value", 3, 1, 0, {1, RE, 3}, {}, "Decode: source buffer overflow"},
        {"TE at the end", 3, 1, 0, {1, TE}, {}, "Decode: source buffer overflow"},
        {"copy without a count", 3, 2, 0, {6, 1, 1, RE, 2}, {}, "Decode: source buffer overflow"},
        {"runs-only cut short",
         3,
         2,
         BX4RunsOnly,
         {RE, 4, 9},
         {},
         "Decode: source buffer overflow"},
        {"runs-only run without a value",
         3,
         1,
         BX4RunsOnly,
         {RE, 3},
         {},
         "Decode: source buffer overflow"},
        {"code 7 on the first line", 2, 1, 0, {7}, {}, "Decode: invalid line code"},
        {"code 2 on the first line", 2, 1, 0, {2, 1, 1}, {}, "Decode: invalid line code"},
        {"count code on the first line", 10, 1, 0, {8, 6, 1}, {}, "Decode: invalid line code"},
        {"code 255 on the first line", 10, 1, 0, {255}, {}, "Decode: invalid line code"},
        {"copy on the first line", 4, 1, 0, {1, RE, 2, 2, 1, 1}, {}, "Decode: invalid line code"},
        {"run past the line", 5, 1, 0, {1, RE, 9, 3}, {}, "Decode: output line overflow"},
        {"run past the rest of the line",
         5,
         1,
         0,
         {1, 1, RE, 5, 3},
         {},
         "Decode: output line overflow"},
        {"two TE at the last pixel",
         3,
         1,
         0,
         {1, 1, 1, TE, TE},
         {},
         "Decode: output line overflow"},
        {"three of a value at the last two",
         3,
         1,
         0,
         {1, 1, TE, 4},
         {},
         "Decode: output line overflow"},
        {"two RE at the last pixel", 1, 1, 0, {1, RE, 1}, {}, "Decode: output line overflow"},
        {"count code past the line", 9, 2, 0, {6, 1, 10}, {}, "Decode: output line overflow"},
        {"copy past the line", 4, 2, 0, {6, 1, 1, RE, 2, 5}, {}, "Decode: output line overflow"},
    });
}

TEST(Decode, SegmentThatIsNotEncodedIsLeftAlone) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(8, GMEM_MOVEABLE);
    std::memcpy(segment.Lock(), "\x07\x07\x07\x07\x07\x07\x07\x07", 8);
    segment.Unlock();
    HGLOBAL before = segment.Handle;
    segment.Decode(5, 1);
    EXPECT_EQ(segment.Handle, before);
    EXPECT_EQ(segment.Size, 8);
    EXPECT_EQ(segment.Lock()[7], 7);
}

TEST(Decode, FailedSegmentCannotBeLocked) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(1, GMEM_MOVEABLE);
    *segment.Lock() = 7;
    segment.Unlock();
    segment.Flags = BX4Encoded;
    EXPECT_THROW(segment.Decode(4, 1), BX4Exception);
    try {
        segment.Lock();
        ADD_FAILURE() << "a failed segment was locked";
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "Segment Lock: segment buffer not allocated");
    }
}

TEST(Decode, DestinationThatCannotBeAllocated) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(2, GMEM_MOVEABLE);
    std::memcpy(segment.Lock(), "\x06\x01", 2);
    segment.Unlock();
    segment.Flags = BX4Encoded;
    uint32_t blocks = GlobalBlockCount();
    SetGlobalMemoryLimit(static_cast<uint32_t>(GlobalBytesInUse() + 1000));
    try {
        segment.Decode(4000, 1);
        ADD_FAILURE() << "decoded without memory";
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "Allocate: out of memory");
    }
    SetGlobalMemoryLimit(std::nullopt);
    EXPECT_EQ(segment.Handle, 0);
    EXPECT_EQ(GlobalBlockCount(), blocks - 1); // the source block is gone too
}
