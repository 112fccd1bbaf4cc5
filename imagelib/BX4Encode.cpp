// The writer of the stored forms: the line-coded form, with the runs-only and raw forms where line
// coding does not pay. Its output decodes, by the decoder's tables, to exactly the lines it was
// given.
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Segment.h"
#include "platform/core/Rollback.h"
#include "platform/core/Streams.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace platform;

namespace {

using TBytes = std::vector<uint8_t>;

// Appends a few code bytes. (One push_back each: g++ 12 misreads the range insert of a short list
// into a just-cleared vector as an overflow.)
void Emit(TBytes& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        out.push_back(b);
    }
}

// The run of equal bytes starting at p, at most 255 long and not past end.
uint32_t RunLength(const uint8_t* bytes, uint32_t p, uint32_t end) {
    uint32_t n = 1;
    while (p + n < end && n < 255 && bytes[p + n] == bytes[p]) {
        ++n;
    }
    return n;
}

// The stretch of bytes from p that equal the line below, at most 255 long and not past end.
uint32_t CopyLength(const uint8_t* bytes, const uint8_t* prev, uint32_t p, uint32_t end) {
    uint32_t n = 0;
    while (p + n < end && n < 255 && bytes[p + n] == prev[p + n]) {
        ++n;
    }
    return n;
}

class TLineCoder {
public:
    TLineCoder(uint32_t width, uint8_t re, uint8_t te) : Width(width), RE(re), TE(te) {}

    // One run in escape-coded bytes.
    void EscapedRun(TBytes& out, uint8_t v, uint32_t n) const {
        if (n >= 3) {
            if (n == 3 && v != RE && v != TE) {
                Emit(out, {TE, v});
            } else {
                Emit(out, {RE, static_cast<uint8_t>(n), v});
            }
        } else if (v == RE) {
            Emit(out, {RE, static_cast<uint8_t>(n - 1)});
        } else if (v == TE) {
            Emit(out, {TE, n == 1 ? RE : TE});
        } else {
            out.insert(out.end(), n, v);
        }
    }

    // One run in the runs-only form, whose reader knows only RE: TE is a plain byte there.
    void PlainRun(TBytes& out, uint8_t v, uint32_t n) const {
        if (v == RE) {
            if (n <= 2) {
                Emit(out, {RE, static_cast<uint8_t>(n - 1)});
            } else {
                Emit(out, {RE, static_cast<uint8_t>(n), RE});
            }
        } else if (n <= 3) {
            out.insert(out.end(), n, v);
        } else {
            Emit(out, {RE, static_cast<uint8_t>(n), v});
        }
    }

    // Escape-coded bytes for bytes[from, to): runs, and with a line below, copies of stretches that
    // equal it where a copy (three bytes) is shorter than the run under way.
    void Escaped(TBytes& out, const uint8_t* bytes, const uint8_t* prev, uint32_t from,
                 uint32_t to) const {
        uint32_t p = from;
        while (p < to) {
            uint32_t run = RunLength(bytes, p, to);
            if (prev != nullptr) {
                uint32_t copy = CopyLength(bytes, prev, p, to);
                if (copy > 3 && copy > run) {
                    Emit(out, {RE, 2, static_cast<uint8_t>(copy)});
                    p += copy;
                    continue;
                }
            }
            EscapedRun(out, bytes[p], run);
            p += run;
        }
    }

    // The codes of one line against the line below it (none for a segment's first line).
    void EncodeLine(TBytes& out, const uint8_t* line, const uint8_t* prev) {
        out.clear();
        if (prev != nullptr && std::memcmp(line, prev, Width) == 0) {
            out.push_back(7);
            return;
        }
        if (AllEqual(line)) {
            Emit(out, {6, line[0]});
            return;
        }
        uint32_t leading = 0;
        uint32_t trailing = 0;
        if (prev != nullptr) {
            while (leading < Width && leading < 255 && line[leading] == prev[leading]) {
                ++leading;
            }
            while (trailing < Width && trailing < 255 &&
                   line[Width - 1 - trailing] == prev[Width - 1 - trailing]) {
                ++trailing;
            }
            leading = leading >= 8 ? leading : 0;
            trailing = trailing >= 4 ? trailing : 0;
        }
        // The plain attempt: count code, then code 1 with runs and copies, ending with a copy of
        // the trailing stretch. The lines differ, so the two stretches never meet.
        if (leading > 0) {
            out.push_back(static_cast<uint8_t>(leading));
        }
        if (trailing == 0 && leading > 0 && AllEqual(line + leading, Width - leading)) {
            Emit(out, {6, line[leading]});
        } else {
            out.push_back(1);
            Escaped(out, line, prev, leading, Width - trailing);
            if (trailing > 0) {
                Emit(out, {RE, 2, 0});
            }
        }
        if (prev != nullptr) {
            Xored.resize(Width);
            for (uint32_t j = 0; j < Width; ++j) {
                Xored[j] = line[j] ^ prev[j];
            }
            Attempt.assign(1, 2);
            Escaped(Attempt, Xored.data(), nullptr, 0, Width);
            if (Attempt.size() < out.size()) {
                out.swap(Attempt);
            }
        }
        if (out.size() > Width) {
            out.assign(1, 0);
            out.insert(out.end(), line, line + Width);
        }
    }

private:
    bool AllEqual(const uint8_t* bytes, uint32_t n) const {
        for (uint32_t j = 1; j < n; ++j) {
            if (bytes[j] != bytes[0]) {
                return false;
            }
        }
        return true;
    }
    bool AllEqual(const uint8_t* line) const { return AllEqual(line, Width); }

    uint32_t Width;
    uint8_t RE;
    uint8_t TE;
    TBytes Xored;
    TBytes Attempt;
};

// The least and second least frequent byte values among 1 to 255 in the segment's pixels (ties go
// to the lower value); 0 is never an escape.
std::array<uint8_t, 2> ChooseEscapes(const uint8_t* lines, uint32_t width, uint32_t stride,
                                     uint32_t count) {
    std::array<uint32_t, 256> histogram{};
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* line = lines + i * stride;
        for (uint32_t j = 0; j < width; ++j) {
            ++histogram[line[j]];
        }
    }
    uint32_t first = 1;
    for (uint32_t v = 2; v < 256; ++v) {
        if (histogram[v] < histogram[first]) {
            first = v;
        }
    }
    uint32_t second = first == 1 ? 2 : 1;
    for (uint32_t v = second + 1; v < 256; ++v) {
        if (v != first && histogram[v] < histogram[second]) {
            second = v;
        }
    }
    return {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
}

} // namespace

void TBX4ImageSegment::Encode(TStream& lineSource, uint16_t width, uint16_t height) {
    if (IsEncoded()) {
        return;
    }
    // On any error the segment is left with no block and zero escapes and flags.
    TRollback undo([this] {
        RunEscape = 0;
        TripleEscape = 0;
        Flags = 0;
        FreeBuffer();
    });

    const uint32_t stride = LineBytes(width);
    const uint32_t lines = LinesInSegment(width, height, Index);
    TBytes picture(stride * lines);
    lineSource.SetPosition(int64_t(Index) * SegmentBytes(width, height, 0));
    lineSource.ReadBuffer(picture.data(), static_cast<int32_t>(picture.size()));

    std::array<uint8_t, 2> escapes = ChooseEscapes(picture.data(), width, stride, lines);
    RunEscape = escapes[0];
    TripleEscape = escapes[1];
    Flags = 0;

    const uint32_t rawSize = uint32_t(width) * lines;
    Allocate(rawSize, GMEM_MOVEABLE);
    uint8_t* out = Lock();
    if (out == nullptr) {
        throw BX4Exception("Allocate: out of memory");
    }
    TLineCoder coder(width, RunEscape, TripleEscape);
    TBytes code;
    uint32_t used = 0;
    bool fits = true;
    for (uint32_t i = 0; i < lines && fits; ++i) {
        const uint8_t* line = picture.data() + i * stride;
        coder.EncodeLine(code, line, i > 0 ? line - stride : nullptr);
        fits = used + code.size() < rawSize;
        if (fits) {
            std::memcpy(out + used, code.data(), code.size());
            used += static_cast<uint32_t>(code.size());
        }
    }
    if (!fits) {
        // StoreUncoded: runs line by line, or raw lines when even that does not pay.
        used = 0;
        fits = true;
        for (uint32_t i = 0; i < lines && fits; ++i) {
            const uint8_t* line = picture.data() + i * stride;
            code.clear();
            for (uint32_t p = 0; p < width;) {
                uint32_t run = RunLength(line, p, width);
                coder.PlainRun(code, line[p], run);
                p += run;
            }
            fits = used + code.size() < rawSize;
            if (fits) {
                std::memcpy(out + used, code.data(), code.size());
                used += static_cast<uint32_t>(code.size());
            }
        }
        if (fits) {
            Flags = BX4RunsOnly;
        } else {
            for (uint32_t i = 0; i < lines; ++i) {
                std::memcpy(out + i * width, picture.data() + i * stride, width);
            }
            used = rawSize;
            Flags = BX4NoLineCodes;
        }
    }
    Unlock();
    Reallocate(used);
    Flags |= BX4Encoded;
    undo.Commit();
}
