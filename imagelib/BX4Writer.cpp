/*
 * Builds a whole library in one byte vector and, for WriteBX4Library, puts it on disk through a
 * temporary file. BuildBX4Library lays down the file header and the colour table, then
 * AppendRecord adds the images one by one: it checks the image, turns its pixels into stored
 * lines, has a local TBX4Image code them and copies out header, offset table and segments. The
 * disk is touched only after the last byte is built, so a refused image leaves an existing library
 * as it was.
 */
#include "imagelib/BX4Writer.h"

#include "imagelib/BX4Image.h"
#include "platform/core/Streams.h"

#include <cstdio>
#include <cstring>
#include <limits>

using namespace platform;

namespace {

void CheckImage(const TBX4WriterImage& image) {
    if (image.Name.empty() || image.Name.size() > BX4NameSize ||
        image.Name.find('\0') != std::string::npos) {
        throw BX4Exception("WriteBX4Library: image name \"" + image.Name +
                           "\" must have 1 to 8 characters");
    }
    TBX4ImageSegment::CheckSize(image.Width, image.Height, "WriteBX4Library");
    // Widened before multiplying: two 16-bit values multiply as int, which 65535 x 65535 would
    // overflow. StoredLines relies on this match when it copies whole lines.
    if (image.Pixels.size() != size_t(image.Width) * image.Height) {
        throw BX4Exception("WriteBX4Library: pixels of \"" + image.Name +
                           "\" do not match its size");
    }
}

// The picture as stored lines: bottom line first, each padded with zeros to a multiple of 4 bytes.
TMemoryStream StoredLines(const TBX4WriterImage& image) {
    const uint32_t stride = TBX4ImageSegment::LineBytes(image.Width);
    std::vector<uint8_t> lines(size_t(stride) * image.Height, 0);
    for (uint32_t y = 0; y < image.Height; ++y) {
        // With width 5, stride 8 and height 3, the top line goes to byte 16 and bytes 21 to 23
        // stay zero.
        std::memcpy(&lines[size_t(image.Height - 1 - y) * stride],
                    &image.Pixels[size_t(y) * image.Width], image.Width);
    }
    return TMemoryStream(std::move(lines));
}

void AppendRecord(std::vector<uint8_t>& out, const TBX4WriterImage& image) {
    CheckImage(image);
    TMemoryStream lines = StoredLines(image);
    TBX4Image coded;
    coded.Initialize(image.Name, &lines, image.Width, image.Height);

    TBX4ImageHeader header = coded.Header;
    header.State = image.DecodeOnLoad ? BX4StateDecode : BX4StateReady;
    header.TransColour = image.TransColour;
    header.Transparent = image.Transparent ? 1 : 0;

    const size_t start = out.size();
    const auto headerBytes = header.ToBytes();
    out.insert(out.end(), headerBytes.begin(), headerBytes.end());
    const size_t table = out.size();
    // Room for one 32-bit offset per segment; the values are known only as the coded segments are
    // appended.
    out.resize(out.size() + 4 * coded.Segments.size());
    for (size_t k = 0; k < coded.Segments.size(); ++k) {
        TBX4ImageSegment& segment = *coded.Segments[k];
        const uint8_t* bytes = segment.Lock();
        if (bytes == nullptr) {
            throw BX4Exception("WriteBX4Library: segment lost");
        }
        out.insert(out.end(), {segment.RunEscape, segment.TripleEscape, segment.Flags});
        out.insert(out.end(), bytes, bytes + segment.Size);
        segment.Unlock();
        // Checked before the offset is narrowed to 32 signed bits below.
        if (out.size() - start > size_t(std::numeric_limits<int32_t>::max())) {
            throw BX4Exception("WriteBX4Library: file too large");
        }
        // The entry is where segment k ends, counted from the record's start: a record at 1000
        // whose segment ends at 1500 stores 500. The table is reached by index because the inserts
        // may move the vector's storage.
        BX4WriteLE32(&out[table + 4 * k], static_cast<int32_t>(out.size() - start));
    }
}

} // namespace

std::vector<uint8_t> BuildBX4Library(const TBX4ColourTable& colours,
                                     const std::vector<TBX4WriterImage>& images) {
    std::vector<uint8_t> out;
    const auto header = BX4FileHeaderBytes();
    out.insert(out.end(), header.begin(), header.end());
    for (const TBX4Colour& c : colours) {
        out.insert(out.end(), {c.Blue, c.Green, c.Red, c.Reserved});
    }
    for (const TBX4WriterImage& image : images) {
        AppendRecord(out, image);
        // Records are measured from their own start, so their sum needs this second check;
        // WriteBX4Library then narrows the size to int32_t.
        if (out.size() > size_t(std::numeric_limits<int32_t>::max())) {
            throw BX4Exception("WriteBX4Library: file too large");
        }
    }
    return out;
}

void WriteBX4Library(const std::string& fileName, const TBX4ColourTable& colours,
                     const std::vector<TBX4WriterImage>& images) {
    const std::vector<uint8_t> bytes = BuildBX4Library(colours, images);
    // Written beside the target and renamed over it, so that a failure never leaves half a library.
    const std::string temporary = fileName + ".tmp";
    {
        // The inner scope destroys the stream before the rename.
        TFileStream out(temporary, TFileMode::Create);
        try {
            out.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        } catch (const EWriteError&) {
            std::remove(temporary.c_str());
            throw EFCreateError(fileName);
        }
    }
    if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw EFCreateError(fileName);
    }
}
