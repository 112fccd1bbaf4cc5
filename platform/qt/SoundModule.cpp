/*
 * Exports the factory that hands its caller a started sound backend.
 */
#include "platform/qt/SoundModule.h"
#include "platform/qt/SoundPlayer.h"

// C linkage keeps the symbol equal to CreateSoundBackendEntry.
extern "C" __attribute__((visibility("default"))) platform::TSoundBackend*
PeltaCreateSoundBackend() {
    auto* backend = new platform::TQtSoundBackend;
    backend->Prepare();
    return backend;
}
