#include "platform/qt/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler previousHandler = nullptr;
int filterUsers = 0;

// Qt Multimedia reports a missing audio device, an unreachable sound server or a file it cannot
// decode on the console, through the default category; those reports are dropped.
bool IsMultimediaNoise(const QMessageLogContext& context, const QString& text) {
    const char* category = context.category != nullptr ? context.category : "";
    return qstrncmp(category, "qt.multimedia", 13) == 0 || text.startsWith("QSoundEffect") ||
           text.startsWith("PulseAudioService") || text.startsWith("No audio device") ||
           text.startsWith("QAudioSink") || text.startsWith("QAudioOutput");
}

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg && IsMultimediaNoise(context, text)) {
        return;
    }
    if (previousHandler != nullptr) { // Qt's own printing handler unless another was installed
        previousHandler(type, context, text);
    }
}

// Puts the filter in front again: a handler installed after it (a test framework's, say) would
// otherwise see the reports first.
void EnsureFilter() {
    const QtMessageHandler current = qInstallMessageHandler(FilterMessages);
    if (current != FilterMessages) {
        previousHandler = current;
    }
}

} // namespace

TQtSoundBackend::TQtSoundBackend() {
    ++filterUsers;
}

TQtSoundBackend::~TQtSoundBackend() {
    Playing = nullptr;
    Effects.clear();
    if (--filterUsers == 0 && previousHandler != nullptr) {
        const QtMessageHandler current = qInstallMessageHandler(previousHandler);
        if (current != FilterMessages) {
            qInstallMessageHandler(current); // another handler is in front: it stays there
        }
        previousHandler = nullptr;
    }
}

void TQtSoundBackend::Prepare() {
    EnsureFilter();
    QMediaDevices::defaultAudioOutput();
}

bool TQtSoundBackend::Play(const std::string& fileName) {
    Stop();
    EnsureFilter();
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        return false; // no output to play on: nothing sounds
    }
    const QString name = QString::fromStdString(fileName);
    std::unique_ptr<QSoundEffect>& effect = Effects[name];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(name));
    }
    if (effect->status() == QSoundEffect::Error) {
        return false;
    }
    // An effect that is still loading starts as soon as it is loaded.
    effect->play();
    Playing = effect.get();
    return true;
}

void TQtSoundBackend::Stop() {
    if (Playing != nullptr) {
        Playing->stop();
        Playing = nullptr;
    }
}

} // namespace platform
