// Arbitrary bytes from a peer of the single-instance socket, arriving in pieces of arbitrary
// sizes: the reader never takes more than one frame, and it gives a message exactly when the frame
// carries the tag and the expected number, the one message whose frame is the bytes it took. The
// input's first two bytes are the expected number, the third chooses the sizes of the pieces.
#include "platform/qt/InstanceFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const auto expected = uint16_t(data[0] | data[1] << 8);
    const uint8_t sizes = data[2];
    data += 3;
    size -= 3;
    platform::TInstanceFrameReader reader(expected);
    std::vector<unsigned char> taken;
    for (size_t at = 0, piece = 0; at < size; ++piece) {
        const size_t offered = std::min<size_t>(size - at, 1 + ((sizes >> (piece % 6)) & 7));
        const size_t wanted = reader.Wanted();
        const size_t n = reader.Take(data + at, offered);
        Check(n == std::min(offered, wanted) && reader.Wanted() == wanted - n);
        if (n == 0) {
            break; // the frame is complete: the rest is never read
        }
        taken.insert(taken.end(), data + at, data + at + n);
        at += n;
    }
    const std::optional<platform::TMessage> message = reader.Message();
    if (reader.Wanted() > 0) {
        Check(!message);
        return 0;
    }
    Check(taken.size() == platform::InstanceFrameSize);
    const bool wellFormed = std::memcmp(taken.data(), "PMSG", 4) == 0 &&
                            (taken[4] | taken[5] << 8) == expected && taken[6] == 0 &&
                            taken[7] == 0;
    Check(message.has_value() == wellFormed);
    if (message) {
        Check(message->Msg == expected && message->Result == 0);
        const platform::TInstanceFrame again =
            platform::EncodeInstanceFrame(expected, message->WParam, message->LParam);
        Check(std::equal(again.begin(), again.end(), taken.begin()));
    }
    return 0;
}
