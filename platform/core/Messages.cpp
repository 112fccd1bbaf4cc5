#include "platform/core/Messages.h"

namespace platform {

uint16_t RegisterWindowMessage(std::string_view name) {
    // FNV-1a over the lower-cased bytes: fixed, so every process computes the same number.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        const auto byte = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash = (hash ^ byte) * 16777619u;
    }
    return static_cast<uint16_t>(0xC000u + (hash ^ (hash >> 14)) % 0x4000u);
}

} // namespace platform
