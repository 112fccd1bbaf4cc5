// The damage list of a pixel view: the rectangles that changed since they were last shown. A new
// rectangle that lies inside a recorded one adds nothing; one that holds a recorded one replaces
// it.
#pragma once

#include "display/OxuList.h"
#include "platform/core/Types.h"

class TDamageNode : public TOxuNode {
public:
    explicit TDamageNode(const platform::TRect& rect) : Rect(rect) {}
    platform::TRect Rect;
};

class TDamageList : public TOxuList {
public:
    // Records the rectangle, merging by containment with the first node it meets that contains it
    // or that it contains; an empty rectangle is kept as a node of its own.
    void AddRect(const platform::TRect& rect);
};
