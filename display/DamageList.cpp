/*
 * Detects containment by comparing the overlap with each of the two rectangles; ones that only
 * partly overlap stay separate nodes.
 */
#include "display/DamageList.h"

#include "platform/core/Exceptions.h"

using namespace platform;

void TDamageList::AddRect(const TRect& rect) {
    for (TOxuNode* n = GetNext(nullptr); n != nullptr; n = GetNext(n)) {
        auto* node = CheckedCast<TDamageNode>(n);
        TRect overlap;
        if (!IntersectRect(overlap, rect, node->Rect)) {
            continue;
        }
        if (overlap == rect) {
            return;
        }
        // Node 2,2,5,5 inside rect 0,0,10,10 gives overlap 2,2,5,5, so the node grows.
        if (overlap == node->Rect) {
            node->Rect = rect;
            return;
        }
    }
    Add(std::make_unique<TDamageNode>(rect));
}
