// The sound player's Qt backend: wave files through Qt Multimedia's sound effects, silent (and
// without a word on the console) where there is no audio output or a file cannot be decoded.
#pragma once

#include "platform/core/Sound.h"

#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

namespace platform {

class TQtSoundBackend : public TSoundBackend {
public:
    // Keeps Qt Multimedia's own warnings off the console from the first sound on, for as long as a
    // backend exists.
    TQtSoundBackend();
    ~TQtSoundBackend() override;
    // Finds the audio output now rather than at the first sound.
    void Prepare();
    bool Play(const std::string& fileName) override;
    void Stop() override;

private:
    // One loaded effect per file: the game plays a handful of files again and again.
    std::map<QString, std::unique_ptr<QSoundEffect>> Effects;
    QSoundEffect* Playing = nullptr;
};

} // namespace platform
