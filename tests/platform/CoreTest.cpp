// Rectangles, strict integer conversion, formatting and the seeded random generator.
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Types.h"

#include <gtest/gtest.h>

#include <array>

using namespace platform;

// Calls the core helpers with fixed inputs and compares the results with literal values, including
// inputs on either side of a limit. The tests share no fixture. The random generator keeps its
// seed between calls, so the test that needs a repeatable sequence sets the seed itself before
// drawing.
TEST(Rect, IntersectionIsAllZerosWhenEmpty) {
    TRect r;
    EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
    EXPECT_EQ(r, Rect(5, 5, 10, 10));
    // Non-zero contents here show that the failed call clears the result. The two inputs share
    // only the line x = 10, which the first excludes as its right edge.
    r = Rect(1, 2, 3, 4);
    EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
    EXPECT_EQ(r, TRect{});
}

TEST(Rect, PointInsideExcludesRightAndBottom) {
    // Left 109 plus width 35 gives right 144, and top 106 plus height 35 gives bottom 141, so
    // (143, 140) is the last point inside.
    TRect r = Bounds(109, 106, 35, 35);
    EXPECT_TRUE(PtInRect(r, Point(109, 106)));
    EXPECT_TRUE(PtInRect(r, Point(143, 140)));
    EXPECT_FALSE(PtInRect(r, Point(144, 120)));
    EXPECT_FALSE(PtInRect(r, Point(120, 141)));
    EXPECT_FALSE(PtInRect(r, Point(108, 120)));
}

TEST(StrToInt, AcceptsOnlyStrictDecimal) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const std::array cases{
        Case{"0", true, 0},
        Case{"12", true, 12},
        Case{"-1", true, -1},
        Case{"+7", true, 7},
        Case{"2147483647", true, 2147483647},
        Case{"-2147483648", true, INT32_MIN},
        Case{"2147483648", false, 0},
        Case{"", false, 0},
        Case{"-", false, 0},
        Case{" 1", false, 0},
        Case{"1 ", false, 0},
        Case{"0x10", false, 0},
        Case{"1.5", false, 0},
        Case{"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        } else {
            // Caught by hand, because the message has to match as well as the exception type.
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "accepted '" << c.text << "'";
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "'" + std::string(c.text) + "' is not a valid integer value");
            }
        }
    }
}

TEST(Format, FormatsNumbersAndStrings) {
    EXPECT_EQ(Format("AdvancePiece: x=%d y=%d", 9, -1), "AdvancePiece: x=9 y=-1");
    EXPECT_EQ(Format("Draw (Bonus = %d)", 76), "Draw (Bonus = 76)");
    EXPECT_EQ(Format("%.4d", 145), "0145");
    EXPECT_EQ(Format("%05d|%-3d|", 42, 7), "00042|7  |");
    EXPECT_EQ(Format("Cannot open file %s", std::string("a.bx4")), "Cannot open file a.bx4");
    EXPECT_EQ(Format("100%% %d", 3), "100% 3");
    // A specifier without an argument stays in the output as text.
    EXPECT_EQ(Format("%d %d", 1), "1 %d");
    EXPECT_EQ(Format("[%5s|%-4s|%.2s]", std::string("ab"), std::string("c"), std::string("xyz")),
              "[   ab|c   |xy]");
    EXPECT_EQ(Format("'%s'", std::string(600, 'q')).size(), 602u);
}

TEST(Random, SeedRepeatsAndStaysInRange) {
    SetRandSeed(1234);
    std::array<uint32_t, 50> first{};
    for (auto& v : first) {
        v = Random(7);
        EXPECT_LT(v, 7u);
    }
    SetRandSeed(1234);
    for (auto v : first) {
        EXPECT_EQ(Random(7), v);
    }
    std::array<int, 4> counts{};
    for (int i = 0; i < 40000; ++i) {
        ++counts[Random(4)];
    }
    // An even spread is 40000 / 4 = 10000 per value. One count has a standard deviation of about
    // 87, so 600 leaves wide room.
    for (int c : counts) {
        EXPECT_NEAR(c, 10000, 600);
    }
}
