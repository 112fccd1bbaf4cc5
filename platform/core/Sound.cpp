/*
 * Plays wave files through one installed backend held in a function-local static. A play request
 * first stops the current sound, then checks that the file exists and walks its chunks to the
 * sample format before the backend gets an absolute path. Without a backend, a stop request still
 * succeeds and a play request returns false.
 */
#include "platform/core/Sound.h"

#include "platform/core/FileUtils.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

std::unique_ptr<TSoundBackend>& Backend() {
    static std::unique_ptr<TSoundBackend> backend;
    return backend;
}

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A RIFF WAVE file whose format chunk says PCM, float or extensible samples: what a wave player
// can decode. Anything else is not handed to the backend at all.
bool IsWaveFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::array<uint8_t, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    // Walk a bounded number of chunks to the format chunk, which usually comes first.
    for (int chunk = 0; chunk < 64; ++chunk) {
        std::array<uint8_t, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
            return false;
        }
        const uint32_t size = LittleEndian32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<uint8_t, 2> tag{};
            if (size < 16 || !in.read(reinterpret_cast<char*>(tag.data()), tag.size())) {
                return false;
            }
            const unsigned format = tag[0] | unsigned(tag[1]) << 8;
            return format == 1 || format == 3 || format == 0xFFFE;
        }
        // RIFF pads chunks to an even length, so a chunk of size 5 skips 6 bytes to reach the next
        // header.
        if (!in.seekg(std::streamoff(size) + (size & 1), std::ios::cur)) {
            return false;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<TSoundBackend> SetSoundBackend(std::unique_ptr<TSoundBackend> backend) {
    // After the swap the parameter holds the previous backend, whose ownership goes to the caller.
    std::swap(Backend(), backend);
    return backend;
}

TSoundBackend* SoundBackend() {
    return Backend().get();
}

bool CloseSoundBackend() {
    // Moving it out empties the slot before Close runs, and the local destroys the backend once
    // the result is computed.
    const std::unique_ptr<TSoundBackend> backend = std::move(Backend());
    return backend == nullptr || backend->Close();
}

bool sndPlaySound(const char* name, [[maybe_unused]] uint32_t flags) {
    TSoundBackend* backend = Backend().get();
    if (backend != nullptr) {
        // Stopping comes before the checks on the name, so a missing or rejected file still ends
        // the current sound.
        backend->Stop();
    }
    if (name == nullptr) {
        return true;
    }
    if (backend == nullptr || !FileExists(name)) {
        return false;
    }
    std::error_code ec;
    const std::string path = std::filesystem::absolute(name, ec).string();
    if (ec || !IsWaveFile(path)) {
        return false;
    }
    return backend->Play(path);
}

} // namespace platform
