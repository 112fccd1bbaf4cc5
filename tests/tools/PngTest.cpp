// The PNG reader and writer of pelta-cli bx4: every colour type read as pack expects it (palette
// pictures as indices, greys of few bits as greys in a palette, 16-bit samples rounded), damaged
// and oversized files refused with a message before any pixel is kept, and written palette
// pictures read back the same.
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "tests/TestDir.h"
#include "tools/PngReader.h"
#include "tools/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

void PutBig32(TBytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

void PutChunk(TBytes& out, const char* type, const TBytes& body) {
    PutBig32(out, uint32_t(body.size()));
    TBytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A PNG file made here: samples are given per pixel (1 to 4 each, in the file's bit depth), top
// line first, and packed, filtered (type 0) and compressed as the format says.
struct TPngFixture {
    uint32_t Width = 1;
    uint32_t Height = 1;
    uint8_t BitDepth = 8;
    uint8_t ColourType = 0;
    bool Interlaced = false;
    std::vector<std::vector<uint16_t>> Pixels; // one entry of samples per pixel
    TBytes Palette;                            // PLTE body, when not empty
    TBytes Transparency;                       // tRNS body, when not empty
};

TPngFixture Fixture(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                    std::vector<std::vector<uint16_t>> pixels = {}) {
    TPngFixture fixture;
    fixture.Width = width;
    fixture.Height = height;
    fixture.BitDepth = bitDepth;
    fixture.ColourType = colourType;
    fixture.Pixels = std::move(pixels);
    return fixture;
}

TBytes RowsOf(const TPngFixture& fixture, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) {
    TBytes rows;
    for (uint32_t y = y0; y < fixture.Height; y += dy) {
        rows.push_back(0); // filter: none
        uint32_t bits = 0;
        int count = 0;
        for (uint32_t x = x0; x < fixture.Width; x += dx) {
            for (uint16_t sample : fixture.Pixels[size_t(y) * fixture.Width + x]) {
                if (fixture.BitDepth == 16) {
                    rows.push_back(uint8_t(sample >> 8));
                    rows.push_back(uint8_t(sample));
                    continue;
                }
                bits = (bits << fixture.BitDepth) | sample;
                count += fixture.BitDepth;
                if (count == 8) {
                    rows.push_back(uint8_t(bits));
                    bits = 0;
                    count = 0;
                }
            }
        }
        if (count > 0) {
            rows.push_back(uint8_t(bits << (8 - count)));
        }
        if (x0 >= fixture.Width) {
            rows.pop_back(); // a pass with no column on this line has no line at all
        }
    }
    return rows;
}

// A fixture whose pixels do not fill its size makes a header with no picture data: enough for a
// file that must be refused by its header.
TBytes MakePng(const TPngFixture& fixture) {
    TBytes raw;
    const bool complete = fixture.Pixels.size() == size_t(fixture.Width) * fixture.Height;
    if (complete && !fixture.Interlaced) {
        raw = RowsOf(fixture, 0, 0, 1, 1);
    } else if (complete) {
        const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) {
            TBytes pass = RowsOf(fixture, p[0], p[1], p[2], p[3]);
            raw.insert(raw.end(), pass.begin(), pass.end());
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    TBytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);

    TBytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes header;
    PutBig32(header, fixture.Width);
    PutBig32(header, fixture.Height);
    header.insert(header.end(),
                  {fixture.BitDepth, fixture.ColourType, 0, 0, uint8_t(fixture.Interlaced)});
    PutChunk(png, "IHDR", header);
    if (!fixture.Palette.empty()) {
        PutChunk(png, "PLTE", fixture.Palette);
    }
    if (!fixture.Transparency.empty()) {
        PutChunk(png, "tRNS", fixture.Transparency);
    }
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

// Samples of one channel each, as many as there are pixels.
std::vector<std::vector<uint16_t>> Greys(std::initializer_list<uint16_t> values) {
    std::vector<std::vector<uint16_t>> pixels;
    for (uint16_t v : values) {
        pixels.push_back({v});
    }
    return pixels;
}

TPngPicture Decode(const TBytes& bytes) {
    return DecodePng(bytes.data(), bytes.size());
}

std::string DecodeError(const TBytes& bytes) {
    try {
        Decode(bytes);
    } catch (const platform::Exception& e) {
        return e.Message;
    }
    return "(no error)";
}

constexpr TPngColour Clear{0, 0, 0, 0};
constexpr TPngColour White{255, 255, 255, 255};
constexpr TPngColour Black{0, 0, 0, 255};

} // namespace

TEST(PngReader, PalettePicturesKeepTheirIndicesAndAlphas) {
    TPngFixture fixture = Fixture(3, 2, 2, PNG_COLOR_TYPE_PALETTE);
    fixture.Pixels = Greys({0, 1, 2, 2, 1, 0});
    fixture.Palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    fixture.Transparency = {0, 128}; // the third entry has no alpha given: opaque
    TPngPicture picture = Decode(MakePng(fixture));
    ASSERT_TRUE(picture.Indexed);
    EXPECT_EQ(picture.Indices, (TBytes{0, 1, 2, 2, 1, 0}));
    const std::vector<TPngColour> palette{{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}};
    EXPECT_EQ(picture.Palette, palette);
    EXPECT_TRUE(picture.HasAlpha);
}

// Greys of fewer than 8 bits (or a transparent grey of 8) are palettes of greys; the 1-bit one
// runs white then black, so its indices are the inverse of its bits.
TEST(PngReader, FewBitGreysArePalettesOfGreys) {
    TPngFixture mono = Fixture(4, 1, 1, PNG_COLOR_TYPE_GRAY);
    mono.Pixels = Greys({0, 1, 1, 0});
    mono.Transparency = {0, 1}; // white is transparent
    TPngPicture picture = Decode(MakePng(mono));
    ASSERT_TRUE(picture.Indexed);
    EXPECT_EQ(picture.Indices, (TBytes{1, 0, 0, 1}));
    EXPECT_EQ(picture.Palette, (std::vector<TPngColour>{{255, 255, 255, 0}, Black}));

    TPngFixture ramp = Fixture(3, 1, 2, PNG_COLOR_TYPE_GRAY);
    ramp.Pixels = Greys({0, 2, 3});
    ramp.Transparency = {0, 2};
    picture = Decode(MakePng(ramp));
    ASSERT_TRUE(picture.Indexed);
    EXPECT_EQ(picture.Indices, (TBytes{0, 2, 3}));
    EXPECT_EQ(picture.Palette, (std::vector<TPngColour>{Black, {85, 85, 85, 255}, Clear, White}));

    TPngFixture eight = Fixture(1, 1, 8, PNG_COLOR_TYPE_GRAY);
    eight.Pixels = Greys({77});
    EXPECT_FALSE(Decode(MakePng(eight)).Indexed);
    eight.Transparency = {0, 5};
    picture = Decode(MakePng(eight));
    ASSERT_TRUE(picture.Indexed);
    EXPECT_EQ(picture.Palette.size(), 256u);
    EXPECT_EQ(picture.Palette[5], Clear);
    EXPECT_EQ(picture.Pixel(0), (TPngColour{77, 77, 77, 255}));
}

TEST(PngReader, ColourPicturesGiveEachPixelsColour) {
    struct Case {
        const char* Name;
        TPngFixture File;
        std::vector<TPngColour> Expected;
        bool HasAlpha;
    };
    // 16-bit samples round to the nearest 8-bit value: 0x0080 is below a half step, 0x0081 above.
    const std::vector<Case> cases{
        {"grey 16",
         Fixture(4, 1, 16, PNG_COLOR_TYPE_GRAY, Greys({0x0080, 0x0081, 0x807F, 0xFFFF})),
         {Black, {1, 1, 1, 255}, {128, 128, 128, 255}, White},
         false},
        {"grey and alpha",
         Fixture(2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {{9, 0}, {200, 255}}),
         {{9, 9, 9, 0}, {200, 200, 200, 255}},
         true},
        {"RGB", Fixture(1, 1, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3}}), {{1, 2, 3, 255}}, false},
        {"RGB with alpha, 16 bits",
         Fixture(1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {{0x0100, 0xFF00, 0x7F7F, 0x7F00}}),
         {{1, 254, 127, 127}},
         true},
    };
    for (const Case& c : cases) {
        TPngPicture picture = Decode(MakePng(c.File));
        ASSERT_FALSE(picture.Indexed) << c.Name;
        EXPECT_EQ(picture.HasAlpha, c.HasAlpha) << c.Name;
        ASSERT_EQ(picture.Colours.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_EQ(picture.Pixel(i), c.Expected[i]) << c.Name << " pixel " << i;
        }
    }
}

// The transparent colour is compared as stored: a 16-bit colour one step away stays opaque.
TEST(PngReader, TheTransparentColourIsMatchedAtFullDepth) {
    TPngFixture fixture = Fixture(3, 1, 16, PNG_COLOR_TYPE_RGB);
    fixture.Pixels = {{0x1234, 0x5678, 0x9ABC}, {0x1234, 0x5678, 0x9ABD}, {0, 0, 0}};
    fixture.Transparency = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    TPngPicture picture = Decode(MakePng(fixture));
    ASSERT_FALSE(picture.Indexed);
    EXPECT_TRUE(picture.HasAlpha);
    EXPECT_EQ(picture.Pixel(0).Alpha, 0);
    EXPECT_EQ(picture.Pixel(1), (TPngColour{0x12, 0x56, 0x9A, 255}));
    EXPECT_EQ(picture.Pixel(2), Black);
}

TEST(PngReader, AnInterlacedPictureReadsAsThePlainOne) {
    TPngFixture fixture = Fixture(11, 9, 4, PNG_COLOR_TYPE_GRAY);
    for (uint16_t i = 0; i < fixture.Width * fixture.Height; ++i) {
        fixture.Pixels.push_back({uint16_t((i * 7 + i / 11) % 16)});
    }
    TPngPicture plain = Decode(MakePng(fixture));
    fixture.Interlaced = true;
    TPngPicture interlaced = Decode(MakePng(fixture));
    EXPECT_EQ(interlaced.Indices, plain.Indices);
    EXPECT_EQ(interlaced.Indices[12], uint8_t((12 * 7 + 1) % 16));
}

TEST(PngReader, DamagedAndOversizedFilesAreRefused) {
    TPngFixture good = Fixture(2, 2, 8, PNG_COLOR_TYPE_PALETTE);
    good.Pixels = Greys({0, 1, 1, 0});
    good.Palette = {1, 2, 3, 4, 5, 6};
    const TBytes file = MakePng(good);

    TBytes cut = file;
    cut.resize(file.size() - 20); // inside the picture's data
    TBytes badCrc = file;
    badCrc[29] ^= 1; // the last byte of the header's check value
    TPngFixture outside = good;
    outside.Pixels = Greys({0, 1, 2, 0}); // index 2 of a palette of two
    TPngFixture noPalette = good;
    noPalette.Palette.clear();
    TPngFixture wide = good;
    wide.Width = MaxPngSide + 1; // refused at the header: the pixels are never read
    TPngFixture huge = good;
    huge.Width = 5000;
    huge.Height = 5000;
    TPngFixture empty = good;
    empty.Width = 0;
    TBytes garbled = file;
    garbled[file.size() - 20] ^= 0xFF; // inside the compressed data
    struct Case {
        const char* Name;
        TBytes Bytes;
        const char* Message;
    };
    const std::vector<Case> cases{
        {"empty", {}, "not a PNG file"},
        {"not a PNG", TBytes(100, 'x'), "not a PNG file"},
        {"cut short", cut, "the file ends early"},
        {"check value wrong", badCrc, "CRC error"},
        {"index outside the palette", MakePng(outside), "outside the palette"},
        {"no palette", MakePng(noPalette), "PLTE"},
        {"wider than a library image", MakePng(wide), "at most 65535 a side"},
        {"more pixels than a library image", MakePng(huge), "more pixels than a library image"},
        {"no width", MakePng(empty), "IHDR"},
        {"damaged data", garbled, ""},
    };
    for (const Case& c : cases) {
        const std::string message = DecodeError(c.Bytes);
        EXPECT_NE(message, "(no error)") << c.Name;
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.Name << ": " << message;
    }
}

TEST(PngReader, FilesAreReadWithinTheirLimit) {
    TTestDir dir("png");
    EXPECT_THROW(ReadPngFile(dir.File("none.png")), platform::EFOpenError);
    auto message = [](const std::string& file) {
        try {
            ReadPngFile(file);
        } catch (const platform::Exception& e) {
            return e.Message;
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(message(dir.File("")), dir.File("") + ": it is not a file");
    // A sparse file just over the limit: refused by its size, before a byte is read.
    const std::string large = dir.File("large.png");
    std::ofstream(large).close();
    ASSERT_EQ(::truncate(large.c_str(), off_t(MaxPngFileBytes + 1)), 0);
    EXPECT_EQ(message(large), large + ": it is larger than 64 MiB");
    const std::string text = dir.File("text.png");
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(message(text), text + ": not a PNG file");
}

// A written picture reads back the same, with alphas up to the last entry that is not opaque.
TEST(PngWriter, APalettePictureReadsBackTheSame) {
    TPngPicture picture;
    picture.Width = 5;
    picture.Height = 3;
    picture.Indexed = true;
    for (int i = 0; i < 256; ++i) {
        picture.Palette.push_back(TPngColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255});
    }
    picture.Palette[5].Alpha = 0;
    for (uint8_t i = 0; i < 15; ++i) {
        picture.Indices.push_back(uint8_t(i * 17));
    }
    const TBytes bytes = EncodeIndexedPng(picture);
    TPngPicture back = Decode(bytes);
    ASSERT_TRUE(back.Indexed);
    EXPECT_EQ(back.Indices, picture.Indices);
    EXPECT_EQ(back.Palette, picture.Palette);
    // Chunks in order: IHDR (8 bits, palette), PLTE of 256, tRNS of 6, pHYs, then the data.
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_PALETTE);
    const size_t trns = 8 + 25 + 12 + 768;
    EXPECT_EQ(std::string(bytes.begin() + trns + 4, bytes.begin() + trns + 8), "tRNS");
    EXPECT_EQ(bytes[trns + 3], 6);

    picture.Palette[5].Alpha = 255; // all opaque: no transparency chunk
    const TBytes opaque = EncodeIndexedPng(picture);
    EXPECT_EQ(std::string(opaque.begin() + trns + 4, opaque.begin() + trns + 8), "pHYs");
    EXPECT_FALSE(Decode(opaque).HasAlpha);
}

TEST(PngWriter, AFileThatCannotBeWrittenSaysSo) {
    TTestDir dir("png");
    TPngPicture picture;
    picture.Width = picture.Height = 1;
    picture.Indexed = true;
    picture.Palette = {Black};
    picture.Indices = {0};
    const std::string file = dir.File("none/a.png");
    try {
        WriteIndexedPng(file, picture);
        FAIL() << "written";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.Message.rfind("Cannot create file " + file + ": ", 0), 0u) << e.Message;
    }
    WriteIndexedPng(dir.File("a.png"), picture);
    EXPECT_EQ(ReadPngFile(dir.File("a.png")).Palette, picture.Palette);
}
