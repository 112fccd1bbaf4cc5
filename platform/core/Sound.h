// The sound player: sndPlaySound starts a wave file and returns at once, or stops what plays. The
// sound itself comes from a backend that the window system layer installs (tests install one that
// records); without one nothing sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

constexpr uint32_t SND_SYNC = 0x0000;
constexpr uint32_t SND_ASYNC = 0x0001;
constexpr uint32_t SND_NODEFAULT = 0x0002;

class TSoundBackend {
public:
    virtual ~TSoundBackend() = default;
    // Starts the wave file (an absolute path of an existing file) in place of any sound that plays;
    // false when it cannot be played. Must return at once and report nothing.
    virtual bool Play(const std::string& fileName) = 0;
    virtual void Stop() = 0;
    // Ends the backend's work before it goes; false when it could not, because something of its
    // own is held inside the sound library, and the program must then end without that library's
    // teardown at exit.
    virtual bool Close() { return true; }
};

// Installs a backend and returns the previous one; null leaves the player silent.
std::unique_ptr<TSoundBackend> SetSoundBackend(std::unique_ptr<TSoundBackend> backend);
TSoundBackend* SoundBackend();
// Takes the installed backend out, closes it and destroys it; what its Close said (true without
// one).
bool CloseSoundBackend();

// Null name: stops the sound that plays and returns true. Otherwise plays the named wave file
// (relative to the current directory) and returns whether it started; a file that is missing or is
// not a PCM wave file plays nothing, and no default sound ever replaces it. The call never waits
// for the sound, whether or not SND_ASYNC is given: the game never waits for one.
bool sndPlaySound(const char* name, uint32_t flags);

} // namespace platform
