#include "tools/PngReader.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileInput.h"
#include "platform/core/SysUtils.h"
#include "tools/PngSession.h"

#include <png.h>

#include <cstring>
#include <iterator>

using namespace platform;

namespace {

// libpng's limit on the bytes of any one chunk it keeps (text, profiles); the pixel data is not
// held whole and has its own limits above.
constexpr png_alloc_size_t MaxChunkBytes = 1024 * 1024;

struct TSource {
    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<TSource*>(png_get_io_ptr(png));
    if (count > source->Size - source->Position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, source->Data + source->Position, count);
    source->Position += count;
}

// The decoded rows (8 bits a sample or 16, as the file stores them; samples of fewer bits one to
// a byte) and what the header said.
struct TDecoder : TPngSession {
    TDecoder() : TPngSession(TKind::Read) {}

    std::vector<uint8_t> Rows;
    std::vector<png_bytep> RowStarts;
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
    size_t RowBytes = 0;
};

// The libpng calls, in the one frame that its errors jump back to: false after an error, with the
// message in the decoder. Nothing here owns anything, so the jump skips no clean-up.
bool Decode(TDecoder& d, TSource& source) {
    if (setjmp(png_jmpbuf(d.Png))) {
        return false;
    }
    png_set_user_limits(d.Png, MaxPngSide, MaxPngSide);
    png_set_chunk_malloc_max(d.Png, MaxChunkBytes);
    png_set_read_fn(d.Png, &source, ReadBytes);
    png_read_info(d.Png, d.Info);
    int interlace = 0;
    png_get_IHDR(d.Png, d.Info, &d.Width, &d.Height, &d.BitDepth, &d.ColourType, &interlace,
                 nullptr, nullptr);
    if (uint64_t(d.Width) * d.Height > MaxPngPixels) {
        png_error(d.Png, "the picture has more pixels than a library image can hold");
    }
    if (d.BitDepth < 8) {
        png_set_packing(d.Png);
    }
    png_set_interlace_handling(d.Png);
    png_read_update_info(d.Png, d.Info);
    d.RowBytes = png_get_rowbytes(d.Png, d.Info);
    d.Rows.resize(d.RowBytes * d.Height);
    d.RowStarts.resize(d.Height);
    for (png_uint_32 y = 0; y < d.Height; ++y) {
        d.RowStarts[y] = d.Rows.data() + size_t(y) * d.RowBytes;
    }
    png_read_image(d.Png, d.RowStarts.data());
    png_read_end(d.Png, nullptr);
    return true;
}

// A 16-bit sample as 8 bits, rounded to the nearest.
uint8_t To8(uint32_t value) {
    return static_cast<uint8_t>((value * 255 + 32895) >> 16);
}

// A grey picture of 1 bit is read as a palette of white and black, in that order (each pixel's
// index the inverse of its bit), and its transparent grey keeps its colour; one of 2 to 8 bits as
// the grey ramp from black, its transparent grey made clear black. This is how pack has always
// read them, and the order decides which index a clear pixel takes.
bool IsInvertedGrey(const TDecoder& d) {
    return d.ColourType == PNG_COLOR_TYPE_GRAY && d.BitDepth == 1;
}

// The palette, with the alpha of the transparency chunk. A grey picture of fewer than 8 bits, or
// of 8 bits with a transparent grey, is read as a palette picture of greys (see IsInvertedGrey).
std::vector<TPngColour> PaletteOf(const TDecoder& d) {
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    const bool hasTransparency =
        png_get_tRNS(d.Png, d.Info, &alphas, &alphaCount, &transparent) != 0;
    std::vector<TPngColour> palette;
    if (d.ColourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(d.Png, d.Info, &entries, &count);
        for (int i = 0; i < count; ++i) {
            const bool hasAlpha = hasTransparency && i < alphaCount;
            palette.push_back(TPngColour{entries[i].red, entries[i].green, entries[i].blue,
                                         hasAlpha ? alphas[i] : uint8_t(255)});
        }
        return palette;
    }
    if (IsInvertedGrey(d)) {
        palette = {TPngColour{255, 255, 255, 255}, TPngColour{0, 0, 0, 255}};
        if (hasTransparency && transparent->gray <= 1) {
            palette[1 - transparent->gray].Alpha = 0;
        }
        return palette;
    }
    const int count = 1 << d.BitDepth;
    for (int i = 0; i < count; ++i) {
        const auto grey = static_cast<uint8_t>(i * 255 / (count - 1));
        const bool clear = hasTransparency && transparent->gray == i;
        palette.push_back(clear ? TPngColour{0, 0, 0, 0} : TPngColour{grey, grey, grey, 255});
    }
    return palette;
}

bool IsIndexed(const TDecoder& d) {
    return d.ColourType == PNG_COLOR_TYPE_PALETTE ||
           (d.ColourType == PNG_COLOR_TYPE_GRAY &&
            (d.BitDepth < 8 || (d.BitDepth == 8 && png_get_valid(d.Png, d.Info, PNG_INFO_tRNS))));
}

void ReadIndices(const TDecoder& d, TPngPicture& picture) {
    picture.Palette = PaletteOf(d);
    picture.HasAlpha = false;
    const uint8_t flip = IsInvertedGrey(d) ? 1 : 0;
    picture.Indices.reserve(size_t(d.Width) * d.Height);
    for (png_uint_32 y = 0; y < d.Height; ++y) {
        const uint8_t* row = d.RowStarts[y];
        for (png_uint_32 x = 0; x < d.Width; ++x) {
            if (row[x] >= picture.Palette.size()) {
                throw Exception("a pixel's index is outside the palette");
            }
            picture.Indices.push_back(row[x] ^ flip);
        }
    }
    for (const TPngColour& c : picture.Palette) {
        picture.HasAlpha = picture.HasAlpha || c.Alpha != 255;
    }
}

// The colour pictures: grey, grey and alpha, RGB and RGB with alpha, of 8 or 16 bits a sample;
// a transparency chunk makes its one grey or RGB value clear (compared as stored).
void ReadColours(const TDecoder& d, TPngPicture& picture) {
    png_color_16p transparent = nullptr;
    const bool hasTransparency = png_get_tRNS(d.Png, d.Info, nullptr, nullptr, &transparent) != 0;
    const int channels = png_get_channels(d.Png, d.Info);
    const bool wide = d.BitDepth == 16;
    const bool hasAlphaChannel = (d.ColourType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool grey = (d.ColourType & PNG_COLOR_MASK_COLOR) == 0;
    picture.HasAlpha = hasAlphaChannel || hasTransparency;
    picture.Colours.reserve(size_t(d.Width) * d.Height);
    for (png_uint_32 y = 0; y < d.Height; ++y) {
        const uint8_t* p = d.RowStarts[y];
        for (png_uint_32 x = 0; x < d.Width; ++x) {
            uint32_t samples[4] = {};
            for (int c = 0; c < channels; ++c, p += wide ? 2 : 1) {
                samples[c] = wide ? uint32_t(p[0]) << 8 | p[1] : p[0];
            }
            auto to8 = [&](uint32_t sample) { return wide ? To8(sample) : uint8_t(sample); };
            TPngColour colour;
            if (grey) {
                colour.Red = colour.Green = colour.Blue = to8(samples[0]);
                colour.Alpha = hasAlphaChannel ? to8(samples[1]) : uint8_t(255);
                if (hasTransparency && samples[0] == transparent->gray) {
                    colour.Alpha = 0;
                }
            } else {
                colour = TPngColour{to8(samples[0]), to8(samples[1]), to8(samples[2]),
                                    hasAlphaChannel ? to8(samples[3]) : uint8_t(255)};
                if (hasTransparency && samples[0] == transparent->red &&
                    samples[1] == transparent->green && samples[2] == transparent->blue) {
                    colour.Alpha = 0;
                }
            }
            picture.Colours.push_back(colour);
        }
    }
}

} // namespace

TPngPicture DecodePng(const uint8_t* data, size_t size) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        throw Exception("not a PNG file");
    }
    // The header's size, said plainly here; libpng's own limit would only call the header invalid.
    constexpr size_t SizeAt = 16; // after the signature, the header's length and type
    if (size >= SizeAt + 8 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        auto big32 = [&](size_t at) {
            return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                   uint32_t(data[at + 2]) << 8 | data[at + 3];
        };
        const uint32_t width = big32(SizeAt), height = big32(SizeAt + 4);
        if (width > MaxPngSide || height > MaxPngSide) {
            throw Exception(Format("the picture is %u x %u pixels; a library image has at most "
                                   "%u a side",
                                   width, height, MaxPngSide));
        }
    }
    TDecoder decoder;
    if (!decoder.Valid()) {
        throw Exception("out of memory");
    }
    TSource source{data, size};
    if (!Decode(decoder, source)) {
        throw Exception(decoder.Error());
    }
    TPngPicture picture;
    picture.Width = decoder.Width;
    picture.Height = decoder.Height;
    picture.Indexed = IsIndexed(decoder);
    if (picture.Indexed) {
        ReadIndices(decoder, picture);
    } else {
        ReadColours(decoder, picture);
    }
    return picture;
}

TPngPicture ReadPngFile(const std::string& fileName) {
    TFileInput file(fileName, MaxPngFileBytes);
    if (file.Fault() == TFileInput::TFault::CannotOpen) {
        throw EFOpenError(fileName);
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(&file),
                               std::istreambuf_iterator<char>()};
    if (file.Fault() != TFileInput::TFault::None) {
        throw Exception(fileName + ": " + file.Why());
    }
    try {
        return DecodePng(bytes.data(), bytes.size());
    } catch (const Exception& e) {
        throw Exception(fileName + ": " + e.Message);
    }
}
