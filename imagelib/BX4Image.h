// One picture: its image header, its segments, and for a picture of the library file where its
// record lies, so that segments are read (and read again after the system discarded them) on
// demand. It draws itself to a device band by band and hands out pixel views over its segments.
#pragma once

#include "imagelib/BX4Format.h"
#include "imagelib/BX4Segment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TDC;
class TStream;
struct TBitmapInfo;
} // namespace platform

class TBX4ImageData;

// The one bitmap description with which library pixels are drawn: 8 bits a pixel, bottom-up lines,
// a colour table of palette indices 0 to 255. Width, height and image size are set by each draw.
extern platform::TBitmapInfo BitmapInfoTemplate;

class TBX4Image {
public:
    TBX4Image();
    virtual ~TBX4Image();
    TBX4Image(const TBX4Image&) = delete;
    TBX4Image& operator=(const TBX4Image&) = delete;

    // A blank image (no line source; pixels undefined until drawn, never discarded) or one encoded
    // from a line source holding the picture as stored lines, bottom-up. Raises BX4Exception for a
    // size no image can have.
    virtual void Initialize(const std::string& name, platform::TStream* lineSource, uint16_t width,
                            uint16_t height);
    // Refills segment k from the library file and decodes it; called by a segment's Lock when its
    // block was discarded.
    virtual void ReloadSegment(uint16_t k);

    // Reads the record at the stream's position: header, segment table and segment headers, all
    // checked; the segments become placeholders read when first locked. Keeps the stream to read
    // them from.
    void LoadFromLibrary(platform::TStream& stream);
    // Reads segment k's stored bytes from the library into a new block.
    void ReadStoredBytes(uint16_t k);
    // Decodes every segment of an image whose State is 1; State becomes 2.
    void DecodeAll();
    void GetSize(uint16_t& width, uint16_t& height) const;
    // DecodeAll, then a new view over the segments; errors are passed on.
    std::unique_ptr<TBX4ImageData> CreateImageData(platform::TBitmapInfo& info);
    // Unlocks every segment and frees the view.
    void FreeImageData(std::unique_ptr<TBX4ImageData> data);
    void FreeSegments();
    // Draws the whole picture with its top-left at (0, 0) or (x, y), opaque, one transfer per
    // segment; nothing unless State is 2. The caller has selected and realised the palette.
    void Draw(platform::TDC* dc, platform::TBitmapInfo& info);
    void DrawAt(platform::TDC* dc, platform::TBitmapInfo& info, int16_t x, int16_t y);
    // Whether discarded segments can be read again (the image came from a library file).
    bool CanReload() const { return Source != nullptr; }

    // Record helpers on a stream positioned at a record; the stream position moves.
    static std::string ReadName(platform::TStream& stream);
    // The record's length after checking its header; raises "Invalid BX4 image header" for a bad
    // header or a length that does not cover the record's header, table and segment headers.
    static int32_t ReadRecordSize(platform::TStream& stream);
    static void InitHeader(TBX4ImageHeader& header, const std::string& name, uint16_t width,
                           uint16_t height);
    // Raises "Invalid BX4 image header" unless the header describes an image that can be read:
    // sizes and segment count not 0, State 1 or 2, Tag 3, a size with lines of at most 65,280 bytes
    // and a segment count equal to the one the size gives. One of the very tall sizes no segment
    // layout holds raises "ValidateHeader: image size not supported", whatever count is stored.
    static void ValidateHeader(const TBX4ImageHeader& header);
    static uint32_t LineBytes(uint16_t width) { return TBX4ImageSegment::LineBytes(width); }
    static uint32_t ImageBytes(uint16_t width, uint16_t height) {
        return TBX4ImageSegment::ImageBytes(width, height);
    }

    TBX4ImageHeader Header;
    std::vector<std::unique_ptr<TBX4ImageSegment>> Segments;
    platform::TStream* Source = nullptr;
    int32_t RecordStart = 0;

private:
    // Record offsets of the end of each segment block, from the checked segment table.
    std::vector<int32_t> SegmentEnds;
};
