// The sound backend lives in a module of its own, "pelta-sound.so", which the game loads after its
// first frame: the audio libraries it pulls in take longer to load than the window takes to draw.
#pragma once

#include "platform/core/Sound.h"

namespace platform {

// The module's one entry point: a new Qt sound backend, its thread already finding the audio
// output.
using TCreateSoundBackend = TSoundBackend* (*)();
constexpr const char* CreateSoundBackendEntry = "PeltaCreateSoundBackend";

} // namespace platform
