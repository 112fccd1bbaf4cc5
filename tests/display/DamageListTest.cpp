// The damage list's containment merge.
#include "display/DamageList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// The walk starts at GetNext(nullptr), which gives the first node, and ends on null. The cast
// relies on each node of a damage list being a TDamageNode.
std::vector<TRect> Rects(const TDamageList& list) {
    std::vector<TRect> rects;
    for (TOxuNode* n = list.GetNext(nullptr); n != nullptr; n = list.GetNext(n)) {
        rects.push_back(static_cast<TDamageNode*>(n)->Rect);
    }
    return rects;
}

} // namespace

TEST(DamageList, ContainmentMerge) {
    struct Case {
        const char* Name;
        std::vector<TRect> Added;
        std::vector<TRect> Expected;
    };
    // The expected lists are compared in order, so they also fix where a merged rectangle goes. In
    // the "replaces the first it holds" case, (0, 0, 10, 10) takes the place of (0, 0, 5, 5) at
    // the front, while (6, 6, 9, 9) stays although it lies inside too: one added rectangle
    // replaces at most one node here.
    const std::vector<Case> cases{
        {"inside the first", {Rect(0, 0, 10, 10), Rect(2, 2, 5, 5)}, {Rect(0, 0, 10, 10)}},
        {"holds the first", {Rect(2, 2, 5, 5), Rect(0, 0, 10, 10)}, {Rect(0, 0, 10, 10)}},
        {"overlapping",
         {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)},
         {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}},
        {"touching edges",
         {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)},
         {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}},
        {"twice the same", {Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)}, {Rect(1, 2, 3, 4)}},
        {"replaces the first it holds, keeps the rest",
         {Rect(0, 0, 5, 5), Rect(6, 6, 9, 9), Rect(0, 0, 10, 10)},
         {Rect(0, 0, 10, 10), Rect(6, 6, 9, 9)}},
        {"passes a node it only overlaps",
         {Rect(0, 0, 4, 20), Rect(8, 8, 9, 9), Rect(2, 2, 12, 12)},
         {Rect(0, 0, 4, 20), Rect(2, 2, 12, 12)}},
        {"empty rectangles are nodes of their own",
         {Rect(0, 0, 10, 10), TRect{}, TRect{}},
         {Rect(0, 0, 10, 10), TRect{}, TRect{}}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, since merging depends on what is already in it.
        TDamageList list;
        for (const TRect& r : c.Added) {
            list.AddRect(r);
        }
        EXPECT_EQ(Rects(list), c.Expected) << c.Name;
    }
}
