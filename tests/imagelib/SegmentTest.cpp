// Segment geometry and the memory states of a segment: allocation, locks, placeholders, resizing,
// detaching and the refusal of sizes no image can have.
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

using namespace platform;

namespace {

// Checks TBX4ImageSegment in two parts: the arithmetic that splits a picture into bands, and the
// life of the memory block behind a segment. The geometry tests compare known sizes, then sweep
// many more and check that the bands add up to the height. The memory tests use real global blocks
// and read their flags, sizes and number. MessageOf turns an exception into its text, so an empty
// string means that nothing was thrown.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SegmentGeometry, LineBytesRoundUpToFour) {
    const std::array<std::pair<uint16_t, uint32_t>, 7> cases{
        {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {492, 492}, {65280, 65280}}};
    for (auto [width, bytes] : cases) {
        EXPECT_EQ(TBX4ImageSegment::LineBytes(width), bytes) << width;
    }
}

TEST(SegmentGeometry, BandsOfKnownSizes) {
    struct Case {
        // 1000 x 1000 shows the rule: a block takes 65 whole lines of 1000 bytes, so 1000 lines
        // need 16 bands. An even share is 62.5, rounded up to 63, and the last band gets 1000 - 15
        // * 63 = 55.
        uint16_t Width, Height;
        uint32_t Count;
        uint16_t First, Last;
    };
    const std::array cases{
        Case{640, 480, 5, 96, 96},   Case{1000, 1000, 16, 63, 55},
        Case{100, 100, 1, 100, 100}, Case{256, 255, 1, 255, 255},
        Case{256, 256, 2, 128, 128}, Case{492, 433, 4, 109, 106},
        Case{1, 1, 1, 1, 1},         Case{5, 3, 1, 3, 3},
        Case{65280, 255, 255, 1, 1}, Case{1000, 16000, 247, 65, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        uint32_t count = TBX4ImageSegment::SegmentCount(c.Width, c.Height);
        EXPECT_EQ(count, c.Count);
        EXPECT_EQ(TBX4ImageSegment::LinesInSegment(c.Width, c.Height, 0), c.First);
        EXPECT_EQ(TBX4ImageSegment::LinesInSegment(c.Width, c.Height, count - 1), c.Last);
        // An index past the last segment gives the last segment's lines.
        EXPECT_EQ(TBX4ImageSegment::LinesInSegment(c.Width, c.Height, count + 7), c.Last);
        EXPECT_EQ(TBX4ImageSegment::SegmentBytes(c.Width, c.Height, 0),
                  c.First * TBX4ImageSegment::LineBytes(c.Width));
    }
    // 256 * 255 fills one segment exactly, which is why 256 x 255 has one band above and 256 x 256
    // has two.
    EXPECT_EQ(TBX4ImageSegment::ImageBytes(256, 255), 65280u);
}

// Over a spread of sizes: every band fits a block, the bands add up to the height and the last one
// holds between 1 and the full share of lines.
TEST(SegmentGeometry, BandsAlwaysFitAndCoverThePicture) {
    for (uint32_t width = 1; width <= 65280; width = width * 3 + 1) {
        for (uint32_t height = 1; height <= 65535; height = height * 5 + 3) {
            auto w = static_cast<uint16_t>(width);
            auto h = static_cast<uint16_t>(height);
            // Some sizes in the spread need more than 255 segments. The calls below throw for
            // those, so they are skipped.
            if (!TBX4ImageSegment::IsValidSize(w, h)) {
                continue;
            }
            uint32_t n = TBX4ImageSegment::SegmentCount(w, h);
            uint32_t first = TBX4ImageSegment::LinesInSegment(w, h, 0);
            uint32_t last = TBX4ImageSegment::LinesInSegment(w, h, n - 1);
            ASSERT_LE(TBX4ImageSegment::SegmentBytes(w, h, 0), MaxSegmentBytes) << w << "x" << h;
            ASSERT_GE(last, 1u) << w << "x" << h;
            ASSERT_LE(last, first) << w << "x" << h;
            // Every band but the last has as many lines as the first, so the total follows from
            // these two.
            ASSERT_EQ((n - 1) * first + last, h) << w << "x" << h;
        }
    }
}

TEST(SegmentGeometry, SizesNoImageCanHaveAreRefused) {
    EXPECT_EQ(MessageOf([] { TBX4ImageSegment::LineBytes(65281); }),
              "LineBytes: lines over 65280 bytes");
    EXPECT_EQ(MessageOf([] { TBX4ImageSegment::LineBytes(0); }), "LineBytes: width or height is 0");
    // Lines of 16,320 bytes go four to a block, so 1020 lines fill 255 segments and one more line
    // needs a 256th.
    EXPECT_EQ(MessageOf([] { TBX4ImageSegment::SegmentCount(16320, 1021); }),
              "LinesInSegment: more than 255 segments");
    EXPECT_EQ(MessageOf([] { TBX4ImageSegment::LinesInSegment(10, 0, 0); }),
              "LinesInSegment: width or height is 0");
    EXPECT_TRUE(TBX4ImageSegment::IsValidSize(65280, 255));
    EXPECT_FALSE(TBX4ImageSegment::IsValidSize(65280, 256));
    // 65,535 is padded to 65,536, so the line is too long even at a height of 1.
    EXPECT_FALSE(TBX4ImageSegment::IsValidSize(65535, 1));
}

// Around the very tall sizes whose even share, rounded up to whole lines, leaves the bands short of
// the height (4 x 65,281 would be 5 bands of 13,056 lines, or by the count 6 of 13,056 and
// 13,057): they are refused, their neighbours are not.
TEST(SegmentGeometry, TallSizesWithoutARightLayoutAreRefused) {
    struct Case {
        uint16_t Width, Height;
        bool Supported;
    };
    const std::array cases{
        Case{4, 65280, true},   Case{4, 65281, false},   Case{1, 65281, false},
        Case{3, 65281, false},  Case{4, 65282, true},    Case{4, 65286, false},
        Case{176, 65136, true}, Case{176, 65137, false}, Case{173, 65137, false},
        Case{177, 65137, true}, Case{240, 65312, false}, Case{240, 65311, true},
        Case{1, 65535, true},   Case{100, 65535, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_EQ(TBX4ImageSegment::IsValidSize(c.Width, c.Height), c.Supported);
        EXPECT_EQ(MessageOf([&] { TBX4ImageSegment::SegmentCount(c.Width, c.Height); }),
                  c.Supported ? "" : "LinesInSegment: image size not supported");
    }
}

// Every line width at every height from 65,000 up: each size is either refused as not supported
// or its bands add up to exactly its height, none longer than the first. The refused ones are 313
// line widths (of four widths each), none below a height of 65,137.
TEST(SegmentGeometry, EveryTallSizeHasARightLayoutOrIsRefused) {
    uint32_t refused = 0;
    uint32_t lowest = 65535;
    for (uint32_t width = 4; width <= 65280; width += 4) {
        // The counters are 32 bits wide because a 16-bit one would wrap to 0 after 65,535 and the
        // loop would not end.
        for (uint32_t height = 65000; height <= 65535; ++height) {
            const auto w = static_cast<uint16_t>(width);
            const auto h = static_cast<uint16_t>(height);
            const TBX4SizeFault fault = TBX4ImageSegment::SizeFault(w, h);
            if (fault == TBX4SizeFault::NotSupported) {
                ++refused;
                lowest = std::min(lowest, height);
                // The three narrower widths are padded to the same line length, so the sweep can
                // go in steps of 4 and still speak for every width.
                for (uint16_t narrower = w - 3; narrower < w; ++narrower) {
                    ASSERT_FALSE(TBX4ImageSegment::IsValidSize(narrower, h))
                        << narrower << "x" << h;
                }
                continue;
            }
            // NotSupported is dealt with first because it hits single heights, with valid ones
            // above them; leaving the loop for it would skip those.
            if (fault != TBX4SizeFault::None) {
                break; // more than 255 segments here and at every greater height
            }
            const uint32_t n = TBX4ImageSegment::SegmentCount(w, h);
            const uint32_t first = TBX4ImageSegment::LinesInSegment(w, h, 0);
            uint32_t lines = 0;
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t band = TBX4ImageSegment::LinesInSegment(w, h, k);
                ASSERT_GE(band, 1u) << w << "x" << h;
                ASSERT_LE(band, first) << w << "x" << h;
                lines += band;
            }
            // Adding up each band, rather than multiplying the first, also catches a wrong share
            // in the middle.
            ASSERT_EQ(lines, h) << w << "x" << h;
        }
    }
    EXPECT_EQ(refused, 313u);
    EXPECT_EQ(lowest, 65137u);
}

TEST(SegmentMemory, LockIsNotCounted) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(100, GMEM_MOVEABLE);
    uint8_t* a = segment.Lock();
    ASSERT_NE(a, nullptr);
    // A second Lock gives the same address and leaves the block's lock count at 1, so a single
    // Unlock releases it however often it was locked.
    EXPECT_EQ(segment.Lock(), a);
    EXPECT_EQ(GlobalFlags(segment.Handle) & GMEM_LOCKCOUNT, 1);
    segment.Unlock();
    EXPECT_FALSE(segment.IsLocked());
    EXPECT_EQ(GlobalFlags(segment.Handle) & GMEM_LOCKCOUNT, 0);
    segment.Unlock(); // nothing to release
    EXPECT_EQ(segment.Size, 100);
}

TEST(SegmentMemory, EmptySegmentsReportTheirState) {
    TBX4ImageSegment segment(nullptr, 3);
    EXPECT_EQ(MessageOf([&] { segment.Lock(); }), "Segment Lock: segment buffer not allocated");
    EXPECT_EQ(MessageOf([&] { segment.Reallocate(10); }),
              "Reallocate: segment buffer not allocated");
    // Detaching from an empty segment gives 0 instead of throwing, unlike the two calls above.
    EXPECT_EQ(segment.DetachBuffer(), 0);
    EXPECT_EQ(segment.Handle, 0);
    EXPECT_EQ(segment.Size, 0);
}

TEST(SegmentMemory, PlaceholderReadsAsDiscardedAndKeepsItsStoredSize) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.AllocatePlaceholder(1234);
    ASSERT_NE(segment.Handle, 0);
    EXPECT_TRUE(GlobalFlags(segment.Handle) & GMEM_DISCARDED);
    EXPECT_EQ(segment.Size, 1234);
    // Without an owner nothing can refill it.
    EXPECT_EQ(segment.Lock(), nullptr);
}

TEST(SegmentMemory, ReallocateKeepsContentsAndLockState) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(4, GMEM_MOVEABLE);
    uint8_t* p = segment.Lock();
    std::memcpy(p, "\x01\x02\x03\x04", 4);
    // Growing may move the block even while it is locked, so p must not be used after this; the
    // check below reads through segment.Address.
    segment.Reallocate(2000);
    ASSERT_TRUE(segment.IsLocked());
    EXPECT_EQ(segment.Size, 2000);
    EXPECT_EQ(std::memcmp(segment.Address, "\x01\x02\x03\x04", 4), 0);
    segment.Unlock();
    segment.Reallocate(3);
    EXPECT_FALSE(segment.IsLocked());
    EXPECT_EQ(GlobalSize(segment.Handle), 3u);
}

TEST(SegmentMemory, OutOfMemory) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(10, GMEM_MOVEABLE);
    // The limit leaves 100 bytes above what is in use, so a request for 1000 fails whatever
    // earlier tests have allocated.
    SetGlobalMemoryLimit(static_cast<uint32_t>(GlobalBytesInUse() + 100));
    EXPECT_EQ(MessageOf([&] { segment.Reallocate(1000); }), "Reallocate: out of memory");
    // After a failed Reallocate the old contents are gone too, and the segment is empty as if
    // never allocated.
    EXPECT_EQ(segment.Handle, 0); // the block was freed
    EXPECT_EQ(MessageOf([&] { segment.Allocate(1000, GMEM_MOVEABLE); }), "Allocate: out of memory");
    EXPECT_EQ(segment.Handle, 0);
    // The limit applies to the whole process and would make later tests fail if it stayed.
    SetGlobalMemoryLimit(std::nullopt);
}

TEST(SegmentMemory, DetachHandsOverANonDiscardableBlock) {
    TBX4ImageSegment segment(nullptr, 0);
    segment.Allocate(16, GMEM_MOVEABLE | GMEM_DISCARDABLE);
    segment.Flags = BX4Encoded | BX4RunsOnly;
    segment.Lock();
    HGLOBAL block = segment.DetachBuffer();
    ASSERT_NE(block, 0);
    EXPECT_EQ(segment.Handle, 0);
    EXPECT_EQ(segment.Size, 0);
    EXPECT_FALSE(segment.IsEncoded());
    // Only the encoded flag is cleared, as it describes the block that was handed over; the other
    // flag stays with the segment.
    EXPECT_EQ(segment.Flags, BX4RunsOnly);
    EXPECT_EQ(GlobalFlags(block), 0); // unlocked, not discardable
    // The block was allocated as discardable, so compaction would empty it if DetachBuffer had not
    // changed that.
    GlobalCompact(0);
    EXPECT_EQ(GlobalSize(block), 16u);
    // The caller owns a detached block and has to free it, since the segment's destructor no
    // longer knows of it.
    GlobalFree(block);
}

TEST(SegmentMemory, FreeBufferClearsEncodedAndTheBlock) {
    uint32_t before = GlobalBlockCount();
    {
        TBX4ImageSegment segment(nullptr, 0);
        segment.Allocate(16, GMEM_MOVEABLE);
        segment.Flags = BX4Encoded;
        segment.Lock();
        segment.FreeBuffer();
        EXPECT_EQ(segment.Handle, 0);
        EXPECT_FALSE(segment.IsLocked());
        EXPECT_FALSE(segment.IsEncoded());
        // A freed segment can be allocated again. This block is left for the destructor, which the
        // inner braces run before the count is compared.
        segment.Allocate(16, GMEM_MOVEABLE);
    }
    EXPECT_EQ(GlobalBlockCount(), before); // the destructor freed the second block
}
