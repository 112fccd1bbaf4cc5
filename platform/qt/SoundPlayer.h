// The sound player's Qt backend: wave files through Qt Multimedia's sound effects, silent (and
// without a word on the console) where there is no audio output or a file cannot be decoded. Every
// call into the sound library (finding the output, loading, playing, stopping) is made on the
// effects' own thread, so that a sound server that does not answer never holds up the window.
#pragma once

#include "platform/core/Sound.h"

#include <QAudioDevice>

#include <functional>

class QThread;

namespace platform {

class TSoundWorker;

// Gives the default audio output, a null device when there is none; called on the effects' thread
// only. It is where a sound server that does not answer holds the caller (tests stand in one).
using TDefaultOutput = std::function<QAudioDevice()>;

class TQtSoundBackend : public TSoundBackend {
public:
    // Keeps Qt Multimedia's own warnings off the console for as long as a backend exists. Without
    // a defaultOutput the system's is asked (QMediaDevices).
    explicit TQtSoundBackend(TDefaultOutput defaultOutput = nullptr);
    // Closes the backend if that was not done; when it could not be closed, its thread is left
    // running to the end of the process.
    ~TQtSoundBackend() override;
    TQtSoundBackend(const TQtSoundBackend&) = delete;
    TQtSoundBackend& operator=(const TQtSoundBackend&) = delete;
    // Has the effects' thread find the audio output now rather than at the first sound.
    void Prepare();
    // Hands the file to the effects' thread and returns at once: true unless the backend is closed.
    // The thread drops a request that a newer one has replaced before it got to it.
    bool Play(const std::string& fileName) override;
    void Stop() override;
    // Ends the effects' thread; false when it did not end within a short wait (a sound server that
    // does not answer holds it inside the sound library).
    bool Close() override;

private:
    QThread* Thread;      // null once closed
    TSoundWorker* Worker; // lives on Thread
    bool Stuck = false;   // Close found the thread held inside the sound library
};

} // namespace platform
