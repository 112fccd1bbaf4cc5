#include "tools/PngWriter.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Streams.h"
#include "tools/PngSession.h"

#include <png.h>

#include <string_view>

using namespace platform;

namespace {

// The resolution a picture declares: 100 dots per inch (3,937 a metre), which extracted pictures
// have always carried, so that a picture extracts to the same bytes as it ever did.
constexpr png_uint_32 DotsPerMetre = 3937;

struct TSink {
    std::vector<uint8_t>* Bytes;
    bool OutOfMemory = false;
};

// No exception may pass through libpng's frames: a failed append is reported as libpng's error.
void WriteBytes(png_structp png, png_bytep data, size_t count) {
    auto* sink = static_cast<TSink*>(png_get_io_ptr(png));
    try {
        sink->Bytes->insert(sink->Bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        sink->OutOfMemory = true;
    }
    if (sink->OutOfMemory) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}

// What libpng is handed: the palette, its alphas (none when all are opaque), the lines.
struct TEncoder : TPngSession {
    TEncoder() : TPngSession(TKind::Write) {}

    std::vector<png_color> Colours;
    std::vector<png_byte> Alphas;
    std::vector<png_const_bytep> RowStarts;
};

// The libpng calls, in the one frame that its errors jump back to (see the reader's Decode).
bool Encode(TEncoder& e, const TPngPicture& picture, TSink& sink) {
    if (setjmp(png_jmpbuf(e.Png))) {
        return false;
    }
    png_set_write_fn(e.Png, &sink, WriteBytes, Flush);
    png_set_IHDR(e.Png, e.Info, picture.Width, picture.Height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(e.Png, e.Info, e.Colours.data(), int(e.Colours.size()));
    if (!e.Alphas.empty()) {
        png_set_tRNS(e.Png, e.Info, e.Alphas.data(), int(e.Alphas.size()), nullptr);
    }
    png_set_pHYs(e.Png, e.Info, DotsPerMetre, DotsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(e.Png, e.Info);
    png_write_rows(e.Png, const_cast<png_bytepp>(e.RowStarts.data()), picture.Height);
    png_write_end(e.Png, e.Info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeIndexedPng(const TPngPicture& picture) {
    TEncoder encoder;
    if (!encoder.Valid()) {
        throw Exception("out of memory");
    }
    size_t opaqueFrom = 0; // the entries from here on are all opaque and need no alpha
    for (size_t i = 0; i < picture.Palette.size(); ++i) {
        const TPngColour& c = picture.Palette[i];
        encoder.Colours.push_back(png_color{c.Red, c.Green, c.Blue});
        encoder.Alphas.push_back(c.Alpha);
        if (c.Alpha != 255) {
            opaqueFrom = i + 1;
        }
    }
    encoder.Alphas.resize(opaqueFrom);
    for (uint32_t y = 0; y < picture.Height; ++y) {
        encoder.RowStarts.push_back(picture.Indices.data() + size_t(y) * picture.Width);
    }
    std::vector<uint8_t> bytes;
    TSink sink{&bytes};
    if (!Encode(encoder, picture, sink)) {
        throw Exception(encoder.Error());
    }
    return bytes;
}

void WriteIndexedPng(const std::string& fileName, const TPngPicture& picture) {
    const std::vector<uint8_t> bytes = EncodeIndexedPng(picture);
    std::string why;
    if (!ReplaceFileContents(
            fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            why)) {
        EFCreateError error(fileName);
        error.Message += ": " + why;
        throw error;
    }
}
