// Reads PNG files for bx4 pack: every colour type and bit depth, interlaced or not, as a
// TPngPicture. A file is outside input: it is read within limits of size and dimensions, and
// anything it does wrong raises an Exception that says what, with nothing else changed.
#pragma once

#include "tools/PngPicture.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The limits of what is read. A side of a library image is 16-bit, and no record holds more than
// 255 segments of 65,280 bytes (about 16.6 million pixels); a larger picture could never be packed,
// so it is refused before its pixels are decoded.
constexpr uint32_t MaxPngSide = 65535;
constexpr uint64_t MaxPngPixels = 16 * 1024 * 1024;
constexpr uint64_t MaxPngFileBytes = 64 * 1024 * 1024;

// The picture that data holds; raises Exception "<what is wrong>" for anything else.
TPngPicture DecodePng(const uint8_t* data, size_t size);

// The picture in fileName: "Cannot open file %s" when it cannot be opened, Exception
// "<fileName>: <what is wrong>" for a file that is not a file, is too large or is no valid PNG.
TPngPicture ReadPngFile(const std::string& fileName);
