// Pictures for the image tests and the benchmark: a well-mixed hash for noisy pixels, a picture
// painted into stored lines, and a blank image with its pixel view.
#pragma once

#include "display/BX4ImageData.h"
#include "imagelib/BX4Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bx4test {

// Spreads every bit of x over the result: pixels that line coding cannot shorten.
uint32_t Hash(uint32_t x);

// The colour index of pixel (x, y), counted from the top left.
using TPainter = std::function<uint8_t(uint32_t x, uint32_t y)>;

// The picture as stored lines, bottom-up and padded: what an image holds when decoded.
std::vector<uint8_t> StoredLines(uint16_t width, uint16_t height, const TPainter& paint);

// A blank image filled with colour 0 and its view, with no damage recorded; a transparent colour
// when trans is 0..255.
class TView {
public:
    TView(uint16_t width, uint16_t height, int trans = -1);
    ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TBX4ImageData& operator*() { return *Data; }
    TBX4ImageData* operator->() { return Data.get(); }

    TBX4Image Image;
    std::unique_ptr<TBX4ImageData> Data;
};

} // namespace bx4test
