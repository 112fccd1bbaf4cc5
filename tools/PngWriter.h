// Writes the palette PNG files of bx4 extract: 8 bits a pixel, the full palette, a transparency
// chunk up to the last entry that is not opaque, libpng's default compression.
#pragma once

#include "tools/PngPicture.h"

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG file of picture, which must be Indexed with Width x Height indices into a
// palette of 1 to 256 entries; raises Exception with libpng's message should libpng fail.
std::vector<uint8_t> EncodeIndexedPng(const TPngPicture& picture);

// EncodeIndexedPng written to fileName, which is replaced whole or left as it was: "Cannot create
// file %s: <why>" when it cannot be written.
void WriteIndexedPng(const std::string& fileName, const TPngPicture& picture);
