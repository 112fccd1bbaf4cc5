// Arbitrary bytes as a PNG file for bx4 pack: read within the limits, or refused with a message.
// A palette picture that reads is written again and must read back the same; crashes, sanitizer
// reports and pictures that break their own shape are faults.
#include "platform/core/Exceptions.h"
#include "tools/PngReader.h"
#include "tools/PngWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPngPicture picture;
    try {
        picture = DecodePng(data, size);
    } catch (const platform::Exception&) {
        return 0;
    }
    const size_t pixels = size_t(picture.Width) * picture.Height;
    if (picture.Width == 0 || picture.Width > MaxPngSide || picture.Height > MaxPngSide ||
        (picture.Indexed ? picture.Indices.size() : picture.Colours.size()) != pixels) {
        std::abort();
    }
    if (!picture.Indexed || picture.Palette.empty()) {
        return 0;
    }
    const std::vector<uint8_t> again = EncodeIndexedPng(picture);
    const TPngPicture back = DecodePng(again.data(), again.size());
    if (!back.Indexed || back.Indices != picture.Indices || back.Palette != picture.Palette) {
        std::abort();
    }
    return 0;
}
