// pelta-cli bx4: inspects, extracts and packs library files with the library's own reader, decoder
// and writer. PNG goes through libpng (tools/PngReader, tools/PngWriter), a small C library,
// rather than the GUI toolkit's image classes: linking those made every command of pelta-cli load
// the toolkit's libraries at start (dozens of them), for the sake of this one.
//
//   bx4 list FILE                              every record: size, segments, state, transparency,
//                                              each segment's stored form and bytes; all decoded
//   bx4 extract FILE NAME OUT.png              one image as an indexed PNG with the colour table
//   bx4 extract FILE --all DIR                 every image, as DIR/<name>.png
//   bx4 pack OUT.bx4 --palette FILE [--transparent N] IMAGE.png...
//                                              images named after their files; the colour table
//                                              from a library file or an indexed PNG
//
// Errors of the library (and of reading or writing files) print its message and exit with 2, as
// do usage errors.
#include "tools/Bx4Command.h"

#include "imagelib/BX4Image.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "tools/PngReader.h"
#include "tools/PngWriter.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int ExitBad = 2;

const char* const Synopsis =
    "usage: pelta-cli bx4 list FILE\n"
    "       pelta-cli bx4 extract FILE NAME OUT.png | extract FILE --all DIR\n"
    "       pelta-cli bx4 pack OUT.bx4 --palette FILE [--transparent N] IMAGE.png...\n";

int UsageError(const std::string& message) {
    std::cerr << "pelta-cli bx4: " << message << "\n" << Synopsis;
    return ExitBad;
}

const char* FormName(uint8_t flags) {
    if (!(flags & BX4Encoded)) {
        return "plain lines";
    }
    if (flags & BX4RunsOnly) {
        return "runs only";
    }
    if (flags & BX4NoLineCodes) {
        return "raw lines";
    }
    return "line-coded";
}

// Locks every segment once, which reads and decodes it; the decoder's own error passes out.
void DecodeEverySegment(TBX4Image& image) {
    for (const auto& segment : image.Segments) {
        if (segment->Lock() == nullptr) {
            throw BX4Exception("Segment Lock: segment " + std::to_string(segment->Index) +
                               " cannot be locked");
        }
        segment->Unlock();
    }
}

int List(const std::string& fileName) {
    TBX4Library library;
    library.Open(fileName, /*readOnly=*/true);
    // Every record in file order, duplicates included, as the directory scan walks them.
    TFileStream& stream = *library.Stream;
    int records = 0;
    for (int32_t p = BX4FirstRecordOffset; p < library.OpenSize; ++records) {
        stream.SetPosition(p);
        int32_t length = TBX4Image::ReadRecordSize(stream);
        stream.SetPosition(p);
        TBX4Image image;
        image.LoadFromLibrary(stream);
        const TBX4ImageHeader& h = image.Header;
        std::cout << '"' << h.NameString() << "\" at " << p << ": " << h.Width << " x " << h.Height
                  << ", " << int(h.SegCount) << (h.SegCount == 1 ? " segment" : " segments")
                  << ", state " << int(h.State) << ", "
                  << (h.Transparent ? "transparent colour " + std::to_string(h.TransColour)
                                    : std::string("opaque"))
                  << ", " << length << " bytes\n";
        for (const auto& segment : image.Segments) {
            const uint16_t lines =
                TBX4ImageSegment::LinesInSegment(h.Width, h.Height, segment->Index);
            std::cout << "  segment " << segment->Index << ": " << lines
                      << (lines == 1 ? " line, " : " lines, ") << FormName(segment->Flags) << ", "
                      << segment->Size << " bytes, escapes " << int(segment->RunEscape) << " "
                      << int(segment->TripleEscape) << "\n";
        }
        p += length;
    }
    // Only the last of several records with one name can be used; decoding those checks the data.
    for (const auto& [name, offset] : library.Directory) {
        TImageNode* node = library.GetImage(name);
        DecodeEverySegment(*node->Image);
        library.ReleaseImage(node);
    }
    std::cout << records << (records == 1 ? " record, " : " records, ") << library.Directory.size()
              << " names, " << library.OpenSize << " bytes, all segments decode\n";
    return 0;
}

// The picture read band by band from its segments: the drawing area's line walk is 16-bit and
// would not reach the lines of the tallest images.
TPngPicture ToPng(const TBX4ColourTable& colours, TBX4Image& picture) {
    picture.DecodeAll();
    const TBX4ImageHeader& h = picture.Header;
    TPngPicture image;
    image.Width = h.Width;
    image.Height = h.Height;
    image.Indexed = true;
    image.Indices.resize(size_t(h.Width) * h.Height);
    for (int i = 0; i < 256; ++i) {
        const TBX4Colour& c = colours[size_t(i)];
        bool clear = h.Transparent != 0 && i == h.TransColour;
        image.Palette.push_back(
            TPngColour{c.Red, c.Green, c.Blue, clear ? uint8_t(0) : uint8_t(255)});
    }
    const uint32_t stride = TBX4ImageSegment::LineBytes(h.Width);
    uint32_t memoryLine = 0; // lines are stored bottom-up
    for (const auto& segment : picture.Segments) {
        const uint16_t lines = TBX4ImageSegment::LinesInSegment(h.Width, h.Height, segment->Index);
        TSegmentUnlock unlock(*segment);
        const uint8_t* bits = segment->Lock();
        if (bits == nullptr) {
            throw BX4Exception("extract: Lock failed");
        }
        for (uint32_t i = 0; i < lines; ++i, ++memoryLine) {
            const uint8_t* line = bits + size_t(i) * stride;
            std::copy(line, line + h.Width,
                      image.Indices.begin() + ptrdiff_t(h.Height - 1 - memoryLine) * h.Width);
        }
    }
    return image;
}

// A file name made of the record's name alone: a name from a file never reaches outside DIR.
std::string SafeFileName(const std::string& name, std::set<std::string>& used) {
    std::string safe = name.empty() ? std::string(1, '_') : name;
    for (char& c : safe) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        if (!plain) {
            c = '_';
        }
    }
    std::string candidate = safe;
    for (int n = 2; !used.insert(BX4LowerName(candidate)).second; ++n) {
        candidate = Format("%s-%d", safe, n);
    }
    return candidate + ".png";
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        return UsageError("extract needs FILE NAME OUT.png or FILE --all DIR");
    }
    TBX4Library library;
    library.Open(args[0], /*readOnly=*/true);
    if (args[1] == "--all") {
        std::filesystem::path dir = args[2];
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        std::set<std::string> used;
        for (const auto& [name, offset] : library.Directory) {
            TImageNode* node = library.GetImage(name);
            std::string file =
                (dir / SafeFileName(node->Image->Header.NameString(), used)).string();
            WriteIndexedPng(file, ToPng(*library.ColorTable, *node->Image));
            library.ReleaseImage(node);
            std::cout << file << "\n";
        }
        return 0;
    }
    TImageNode* node = library.GetImage(args[1]);
    WriteIndexedPng(args[2], ToPng(*library.ColorTable, *node->Image));
    library.ReleaseImage(node);
    return 0;
}

TBX4ColourTable LoadPalette(const std::string& fileName) {
    TFileStream probe(fileName, TFileMode::OpenRead);
    char magic[2] = {};
    probe.Read(magic, 2);
    if (magic[0] == 'B' && magic[1] == 'X') {
        TBX4Library library;
        library.Open(fileName, /*readOnly=*/true);
        return *library.ColorTable;
    }
    const TPngPicture image = ReadPngFile(fileName);
    if (!image.Indexed) {
        throw Exception("pack: palette " + fileName +
                        " is neither a library file nor an indexed image");
    }
    TBX4ColourTable table{};
    for (size_t i = 0; i < image.Palette.size(); ++i) {
        const TPngColour& c = image.Palette[i];
        table[i] = TBX4Colour{c.Blue, c.Green, c.Red, 0};
    }
    return table;
}

// The table entry nearest to a colour (an exact one when there is one; the lowest index on a tie),
// leaving out the transparent index skip (-1 for none).
uint8_t Nearest(const TBX4ColourTable& table, TPngColour colour, int skip) {
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < 256; ++i) {
        if (i == skip) {
            continue;
        }
        const TBX4Colour& c = table[size_t(i)];
        long dr = long(c.Red) - colour.Red, dg = long(c.Green) - colour.Green,
             db = long(c.Blue) - colour.Blue;
        long distance = dr * dr + dg * dg + db * db;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

TBX4WriterImage FromPng(const std::string& fileName, const TBX4ColourTable& table,
                        std::optional<uint8_t> transparent) {
    const TPngPicture image = ReadPngFile(fileName);
    TBX4WriterImage out;
    out.Name = std::filesystem::path(fileName).stem().string();
    // The reader refuses sides beyond 16 bits.
    out.Width = static_cast<uint16_t>(image.Width);
    out.Height = static_cast<uint16_t>(image.Height);
    const bool indexed = image.Indexed;
    const std::vector<TPngColour>& colours = image.Palette;
    // An indexed image whose palette is the library's keeps its indices; the first clear entry of
    // its palette is its transparent colour unless one was given.
    bool sameTable = indexed;
    bool clearEntry = false;
    for (size_t i = 0; i < colours.size(); ++i) {
        const TBX4Colour& c = table[i];
        const TPngColour& entry = colours[i];
        if (entry.Alpha >= 128 &&
            (entry.Red != c.Red || entry.Green != c.Green || entry.Blue != c.Blue)) {
            sameTable = false;
        }
        if (entry.Alpha < 128) {
            clearEntry = true;
            if (!transparent) {
                transparent = static_cast<uint8_t>(i);
            }
        }
    }
    if (!image.HasAlpha && !indexed) {
        transparent.reset();
    }
    const int clearIndex = transparent ? int(*transparent) : -1; // -1: no transparent index
    out.Pixels.reserve(size_t(out.Width) * out.Height);
    bool anyClear = false;
    for (size_t i = 0; i < size_t(out.Width) * out.Height; ++i) {
        const TPngColour colour = image.Pixel(i);
        if (colour.Alpha < 128) {
            if (clearIndex < 0) {
                throw Exception("pack: " + fileName +
                                " has transparent pixels; give --transparent N");
            }
            out.Pixels.push_back(static_cast<uint8_t>(clearIndex));
            anyClear = true;
        } else if (sameTable) {
            out.Pixels.push_back(image.Indices[i]);
        } else {
            out.Pixels.push_back(Nearest(table, colour, clearIndex));
        }
    }
    // Transparent: a picture with clear pixels, or an indexed one whose palette has a clear entry.
    out.Transparent = clearIndex >= 0 && (anyClear || clearEntry);
    out.TransColour = clearIndex >= 0 ? static_cast<uint8_t>(clearIndex) : uint8_t(0);
    return out;
}

int Pack(const std::vector<std::string>& args) {
    std::string output;
    std::string palette;
    std::optional<uint8_t> transparent;
    std::vector<std::string> images;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--palette" && i + 1 < args.size()) {
            palette = args[++i];
        } else if (args[i] == "--transparent" && i + 1 < args.size()) {
            int32_t value = StrToInt(args[++i]);
            if (value < 0 || value > 255) {
                return UsageError("--transparent takes a palette index 0 to 255");
            }
            transparent = static_cast<uint8_t>(value);
        } else if (args[i].starts_with("--")) {
            return UsageError("unknown option " + args[i]);
        } else if (output.empty()) {
            output = args[i];
        } else {
            images.push_back(args[i]);
        }
    }
    if (output.empty() || palette.empty()) {
        return UsageError("pack needs OUT.bx4 and --palette FILE");
    }
    TBX4ColourTable table = LoadPalette(palette);
    std::vector<TBX4WriterImage> pictures;
    for (const std::string& file : images) {
        pictures.push_back(FromPng(file, table, transparent));
    }
    WriteBX4Library(output, table, pictures);
    std::cout << output << ": " << pictures.size()
              << (pictures.size() == 1 ? " image\n" : " images\n");
    return 0;
}

} // namespace

std::string Bx4Usage() {
    return std::string(Synopsis) +
           "\n"
           "Inspects, extracts and packs image library files.\n"
           "\n"
           "  list                 every image: size, segments, state, transparency and the\n"
           "                       stored form and bytes of each segment\n"
           "  extract              one image, or every image into DIR, as indexed PNG files\n"
           "  pack                 the PNG images, named after their files, with the colour\n"
           "                       table of FILE (a library file or an indexed PNG)\n"
           "  --transparent N      the palette index of transparent pixels\n";
}

int RunBx4Command(int argc, char** argv) {
    if (argc < 2) {
        return UsageError("a subcommand is needed");
    }
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "list") {
            if (args.size() != 1) {
                return UsageError("list needs FILE");
            }
            return List(args[0]);
        }
        if (command == "extract") {
            return Extract(args);
        }
        if (command == "pack") {
            return Pack(args);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return ExitBad;
    }
    return UsageError("unknown subcommand " + command);
}
