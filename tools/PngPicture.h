// A PNG picture as the bx4 commands use it: the pixels of a palette picture as indices into its
// palette, those of any other as colours, each with its alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPngColour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 255; // 0 clear, 255 opaque

    bool operator==(const TPngColour&) const = default;
};

struct TPngPicture {
    uint32_t Width = 0;
    uint32_t Height = 0;
    // Indexed: Indices holds one entry of Palette per pixel. Otherwise Colours holds the pixels.
    bool Indexed = false;
    // Whether the picture can hold clear pixels: an alpha channel, or a colour marked transparent.
    bool HasAlpha = false;
    std::vector<TPngColour> Palette;
    std::vector<uint8_t> Indices;    // top line first, Width a line
    std::vector<TPngColour> Colours; // top line first, Width a line

    // The colour of pixel i (counted from the top left, line by line).
    TPngColour Pixel(size_t i) const { return Indexed ? Palette[Indices[i]] : Colours[i]; }
};
