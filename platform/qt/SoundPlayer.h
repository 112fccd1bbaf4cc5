// The sound player's Qt backend: wave files through Qt Multimedia's sound effects, silent (and
// without a word on the console) where there is no audio output or a file cannot be decoded. The
// effects live on a thread of their own, so that a sound server that stops answering never holds
// up the window.
#pragma once

#include "platform/core/Sound.h"

class QThread;

namespace platform {

class TSoundWorker;

class TQtSoundBackend : public TSoundBackend {
public:
    // Keeps Qt Multimedia's own warnings off the console from the first sound on, for as long as a
    // backend exists.
    TQtSoundBackend();
    ~TQtSoundBackend() override;
    TQtSoundBackend(const TQtSoundBackend&) = delete;
    TQtSoundBackend& operator=(const TQtSoundBackend&) = delete;
    // Finds the audio output now rather than at the first sound.
    void Prepare();
    bool Play(const std::string& fileName) override;
    void Stop() override;

private:
    QThread* Thread;
    TSoundWorker* Worker; // lives on Thread
};

} // namespace platform
