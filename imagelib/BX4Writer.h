// Writes whole library files: the file header, the 256-colour table and one record per image, each
// segment line-coded by the library's own encoder (or stored in a plainer form where coding does
// not pay).
#pragma once

#include "imagelib/BX4Format.h"

#include <cstdint>
#include <string>
#include <vector>

// One picture to be written.
struct TBX4WriterImage {
    BX4ImageName Name;        // 1 to 8 characters; stored padded with zero bytes
    uint16_t Width = 0;       // pixels, at least 1
    uint16_t Height = 0;      // pixels, at least 1
    bool Transparent = false; // whether TransColour is transparent when the image is blitted
    uint8_t TransColour = 0;  // the transparent palette index
    bool DecodeOnLoad =
        false; // stored State 1 (decoded when loaded) instead of 2 (decoded when used)
    std::vector<uint8_t> Pixels; // palette indices, top line first, Width bytes a line, no padding
};

// The bytes of a library file holding the colour table and the images in the given order.
// Raises BX4Exception for an image that cannot be stored (empty or over-long name, zero size,
// pixel count not Width x Height, lines over 65,280 bytes, more than 255 segments, or a very tall
// size no segment layout holds: "WriteBX4Library: image size not supported").
std::vector<uint8_t> BuildBX4Library(const TBX4ColourTable& colours,
                                     const std::vector<TBX4WriterImage>& images);

// BuildBX4Library written to a file; a file that cannot be created raises "Cannot create file %s".
void WriteBX4Library(const std::string& fileName, const TBX4ColourTable& colours,
                     const std::vector<TBX4WriterImage>& images);
