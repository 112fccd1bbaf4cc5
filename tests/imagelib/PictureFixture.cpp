// Test pictures and blank pixel views, shared by the image tests and the benchmark.
#include "tests/imagelib/PictureFixture.h"

#include "imagelib/BX4Segment.h"

namespace bx4test {

// Makes pixels for tests: StoredLines paints a padded bottom-up buffer, and TView holds a blank
// image with its view, handing the view back on destruction.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

std::vector<uint8_t> StoredLines(uint16_t width, uint16_t height, const TPainter& paint) {
    const uint32_t stride = TBX4ImageSegment::LineBytes(width);
    std::vector<uint8_t> lines(size_t(stride) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // At width 5 the stride is 8, so pixel (2, 0) of three lines lands at 2 * 8 + 2 = 18.
            lines[size_t(height - 1 - y) * stride + x] = paint(x, y);
        }
    }
    return lines;
}

TView::TView(uint16_t width, uint16_t height, int trans) {
    Image.Initialize("", nullptr, width, height);
    if (trans >= 0) {
        Image.Header.Transparent = 1;
        Image.Header.TransColour = static_cast<uint8_t>(trans);
    }
    Data = Image.CreateImageData(BitmapInfoTemplate);
    Data->FillRect(Data->GetBounds(), 0);
    // Otherwise the fill would count as damage.
    Data->ClearDamage();
}

TView::~TView() {
    Image.FreeImageData(std::move(Data));
}

} // namespace bx4test
