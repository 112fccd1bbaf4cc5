#include "platform/qt/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace platform {

namespace {

// How long the end of a backend waits for its sound thread.
constexpr unsigned long StopWaitMilliseconds = 2000;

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

// The loaded effects, on the sound thread: one per file, as the game plays a handful of files again
// and again.
class TSoundWorker : public QObject {
public:
    void Play(const QString& name) {
        Stop();
        std::unique_ptr<QSoundEffect>& effect = Effects[name];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl::fromLocalFile(name));
        }
        if (effect->status() == QSoundEffect::Error) {
            return;
        }
        // An effect that is still loading starts as soon as it is loaded.
        effect->play();
        Playing = effect.get();
    }

    void Stop() {
        if (Playing != nullptr) {
            Playing->stop();
            Playing = nullptr;
        }
    }

private:
    std::map<QString, std::unique_ptr<QSoundEffect>> Effects;
    QSoundEffect* Playing = nullptr;
};

TQtSoundBackend::TQtSoundBackend() : Thread(new QThread), Worker(new TSoundWorker) {
    ++filterUsers;
    Worker->moveToThread(Thread);
    QObject::connect(Thread, &QThread::finished, Worker, &QObject::deleteLater);
    Thread->start();
}

TQtSoundBackend::~TQtSoundBackend() {
    Thread->quit();
    if (!Thread->wait(StopWaitMilliseconds)) {
        // A sound server that stopped answering holds the thread inside the sound library, whose
        // own teardown at exit would then abort on the lock the thread holds. The backend goes
        // only when the program ends, after the settings have been saved: it ends here.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    delete Thread;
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
    EnsureFilter();
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        Stop();
        return false; // no output to play on: nothing sounds
    }
    QMetaObject::invokeMethod(
        Worker, [worker = Worker, name = QString::fromStdString(fileName)] { worker->Play(name); });
    return true;
}

void TQtSoundBackend::Stop() {
    QMetaObject::invokeMethod(Worker, [worker = Worker] { worker->Stop(); });
}

} // namespace platform
