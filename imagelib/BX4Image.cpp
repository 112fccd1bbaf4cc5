#include "imagelib/BX4Image.h"

#include "display/BX4ImageData.h"
#include "platform/core/Graphics.h"
#include "platform/core/Rollback.h"
#include "platform/core/Streams.h"

#include <limits>

using namespace platform;

namespace {

TBitmapInfo MakeBitmapInfoTemplate() {
    TBitmapInfo info;
    info.Header = TBitmapInfoHeader{};
    info.Header.Size = 40;
    info.Header.Planes = 1;
    info.Header.BitCount = 8;
    info.Header.Compression = BI_RGB;
    for (uint16_t i = 0; i < MaxPaletteEntries; ++i) {
        info.Colors[i] = i;
    }
    return info;
}

[[noreturn]] void InvalidHeader() {
    throw BX4Exception("Invalid BX4 image header");
}

TBX4ImageHeader ReadHeader(TStream& stream) {
    uint8_t bytes[BX4ImageHeaderSize];
    if (stream.Read(bytes, sizeof bytes) != int32_t(sizeof bytes)) {
        InvalidHeader();
    }
    return TBX4ImageHeader::FromBytes(bytes);
}

// The offset of segment block k's first byte within the record.
int32_t BlockStart(const std::vector<int32_t>& ends, uint32_t segCount, uint32_t k) {
    return k == 0 ? int32_t(BX4ImageHeaderSize + 4 * segCount) : ends[k - 1];
}

} // namespace

TBitmapInfo BitmapInfoTemplate = MakeBitmapInfoTemplate();

TBX4Image::TBX4Image() = default;

TBX4Image::~TBX4Image() {
    FreeSegments();
}

void TBX4Image::Initialize(const std::string& name, TStream* lineSource, uint16_t width,
                           uint16_t height) {
    FreeSegments();
    Source = nullptr;
    TRollback undo([this] { FreeSegments(); });

    TBX4ImageSegment::CheckSize(width, height, "Initialize");
    InitHeader(Header, name, width, height);
    Segments.resize(Header.SegCount);
    for (uint16_t k = 0; k < Header.SegCount; ++k) {
        Segments[k] = std::make_unique<TBX4ImageSegment>(this, k);
        if (lineSource != nullptr) {
            Segments[k]->Encode(*lineSource, width, height);
        } else {
            Segments[k]->Allocate(TBX4ImageSegment::SegmentBytes(width, height, k), GMEM_MOVEABLE);
        }
    }
    Header.State = lineSource != nullptr ? BX4StateDecode : BX4StateReady;
    undo.Commit();
}

void TBX4Image::LoadFromLibrary(TStream& stream) {
    FreeSegments();
    TRollback undo([this] {
        Source = nullptr;
        FreeSegments();
    });

    int64_t start = stream.GetPosition();
    if (start < 0 || start > std::numeric_limits<int32_t>::max()) {
        InvalidHeader();
    }
    RecordStart = static_cast<int32_t>(start);
    Source = &stream;
    TBX4ImageHeader header = ReadHeader(stream);
    ValidateHeader(header);
    Header = header;

    // The segment table must describe blocks that follow one another, each with its three header
    // bytes and at least one stored byte, and no more stored bytes than a segment's size can count.
    const uint32_t n = header.SegCount;
    std::vector<uint8_t> table(4 * n);
    if (stream.Read(table.data(), static_cast<int32_t>(table.size())) != int32_t(table.size())) {
        InvalidHeader();
    }
    Segments.resize(n);
    SegmentEnds.resize(n);
    int64_t p = BX4ImageHeaderSize + 4 * n;
    for (uint32_t k = 0; k < n; ++k) {
        int64_t end = BX4ReadLE32(&table[4 * k]);
        int64_t stored = end - p - int64_t(BX4SegmentHeaderSize);
        if (stored < 1 || stored > std::numeric_limits<uint16_t>::max()) {
            InvalidHeader();
        }
        SegmentEnds[k] = static_cast<int32_t>(end);
        Segments[k] = std::make_unique<TBX4ImageSegment>(this, static_cast<uint16_t>(k));
        Segments[k]->AllocatePlaceholder(static_cast<uint16_t>(stored));
        p = end;
    }
    for (uint32_t k = 0; k < n; ++k) {
        TBX4ImageSegment& segment = *Segments[k];
        stream.SetPosition(int64_t(RecordStart) + BlockStart(SegmentEnds, n, k));
        segment.ReadSegmentHeader(stream);
        // Plain pixel lines are used as they are read, so they must fill the segment.
        if (!segment.StoredEncoded &&
            segment.Size < TBX4ImageSegment::SegmentBytes(header.Width, header.Height, k)) {
            InvalidHeader();
        }
    }
    undo.Commit();
}

void TBX4Image::ReadStoredBytes(uint16_t k) {
    if (Source == nullptr) {
        throw BX4Exception("ReadStoredBytes: no library file");
    }
    if (k >= Segments.size() || k >= SegmentEnds.size()) {
        throw BX4Exception("ReadStoredBytes: no such segment");
    }
    TBX4ImageSegment& segment = *Segments[k];
    int32_t start = BlockStart(SegmentEnds, Header.SegCount, k) + int32_t(BX4SegmentHeaderSize);
    int32_t count = SegmentEnds[k] - start;
    Source->SetPosition(int64_t(RecordStart) + start);
    // The directory scan made sure the record lies inside the file; a read that still comes up
    // short (the file shrank while open) is reported instead of leaving part of the block
    // undefined.
    segment.Allocate(static_cast<uint32_t>(count), GMEM_MOVEABLE);
    uint8_t* bytes = segment.Lock();
    bool complete = bytes != nullptr && Source->Read(bytes, count) == count;
    segment.Unlock();
    if (!complete) {
        segment.FreeBuffer();
        throw BX4Exception("ReadStoredBytes: read failed");
    }
    if (segment.StoredEncoded) {
        segment.Flags |= BX4Encoded;
    } else {
        segment.Flags &= static_cast<uint8_t>(~BX4Encoded);
    }
}

void TBX4Image::ReloadSegment(uint16_t k) {
    ReadStoredBytes(k);
    Segments[k]->Decode(Header.Width, Header.Height);
}

void TBX4Image::DecodeAll() {
    if (Header.State != BX4StateDecode) {
        return;
    }
    TRollback undo([this] { FreeSegments(); });
    for (auto& segment : Segments) {
        segment->Decode(Header.Width, Header.Height);
    }
    Header.State = BX4StateReady;
    undo.Commit();
}

void TBX4Image::GetSize(uint16_t& width, uint16_t& height) const {
    width = Header.Width;
    height = Header.Height;
}

// Like every other creating operation of the library, this passes its error on: its callers and the
// drawing code behind them have no use for a missing view.
std::unique_ptr<TBX4ImageData> TBX4Image::CreateImageData(TBitmapInfo& info) {
    DecodeAll();
    if (Segments.empty() || Header.State != BX4StateReady) {
        throw BX4Exception("CreateImageData: image has no pixels");
    }
    auto data = std::make_unique<TBX4ImageData>();
    data->Init(Header.Width, Header.Height, Header.SegCount, Segments, Header.TransColour,
               Header.Transparent != 0, &info);
    return data;
}

void TBX4Image::FreeImageData(std::unique_ptr<TBX4ImageData> data) {
    for (auto& segment : Segments) {
        segment->Unlock();
    }
    data.reset();
}

void TBX4Image::FreeSegments() {
    Segments.clear();
    SegmentEnds.clear();
    Header.State = BX4StateEmpty;
}

void TBX4Image::Draw(TDC* dc, TBitmapInfo& info) {
    DrawAt(dc, info, 0, 0);
}

void TBX4Image::DrawAt(TDC* dc, TBitmapInfo& info, int16_t x, int16_t y) {
    if (Header.State != BX4StateReady) {
        return;
    }
    const uint16_t width = Header.Width;
    const uint16_t height = Header.Height;
    info.Header.Width = width;
    int bottom = height;
    for (uint32_t k = 0; k < Segments.size(); ++k) {
        const uint16_t lines = TBX4ImageSegment::LinesInSegment(width, height, k);
        info.Header.Height = lines;
        info.Header.SizeImage = LineBytes(width) * lines;
        bottom -= lines;
        TBX4ImageSegment& segment = *Segments[k];
        TSegmentUnlock unlock(segment);
        const uint8_t* bits = segment.Lock();
        if (bits == nullptr) {
            throw BX4Exception("Draw: Lock failed");
        }
        StretchDIBits(dc, x, y + bottom, width, lines, 0, 0, width, lines, bits, &info,
                      DIB_PAL_COLORS, SRCCOPY);
    }
}

std::string TBX4Image::ReadName(TStream& stream) {
    return ReadHeader(stream).NameString();
}

int32_t TBX4Image::ReadRecordSize(TStream& stream) {
    TBX4ImageHeader header = ReadHeader(stream);
    ValidateHeader(header);
    const uint32_t n = header.SegCount;
    stream.Seek(4 * (int64_t(n) - 1), TSeekOrigin::Current);
    uint8_t last[4];
    if (stream.Read(last, sizeof last) != int32_t(sizeof last)) {
        InvalidHeader();
    }
    int32_t size = BX4ReadLE32(last);
    // A length that does not cover the header, the table and the segment headers would make a walk
    // over the records stall, go backwards or read the next record as this one's segments.
    if (int64_t(size) < int64_t(BX4ImageHeaderSize) + int64_t(4 + BX4SegmentHeaderSize + 1) * n) {
        InvalidHeader();
    }
    return size;
}

void TBX4Image::InitHeader(TBX4ImageHeader& header, const std::string& name, uint16_t width,
                           uint16_t height) {
    header = TBX4ImageHeader{};
    for (size_t i = 0; i < name.size() && i < BX4NameSize; ++i) {
        header.Name[i] = static_cast<uint8_t>(name[i]);
    }
    header.Width = width;
    header.Height = height;
    header.SegCount = static_cast<uint8_t>(TBX4ImageSegment::SegmentCount(width, height));
    header.State = BX4StateEmpty;
    header.TransColour = 0;
    header.Transparent = 0;
    header.Tag = BX4ImageTag;
}

void TBX4Image::ValidateHeader(const TBX4ImageHeader& header) {
    if (header.Width == 0 || header.Height == 0 || header.SegCount == 0 ||
        (header.State != BX4StateDecode && header.State != BX4StateReady) ||
        header.Tag != BX4ImageTag) {
        InvalidHeader();
    }
    // Files of other writers may hold the very tall sizes whose segments no layout describes
    // right, whatever count they store.
    const TBX4SizeFault fault = TBX4ImageSegment::SizeFault(header.Width, header.Height);
    if (fault == TBX4SizeFault::NotSupported) {
        throw BX4Exception("ValidateHeader: image size not supported");
    }
    // The segments are addressed by the count the size gives; a record that stores another count,
    // or a size no segment layout can hold, cannot be read safely.
    if (fault != TBX4SizeFault::None ||
        TBX4ImageSegment::SegmentCount(header.Width, header.Height) != header.SegCount) {
        InvalidHeader();
    }
}
