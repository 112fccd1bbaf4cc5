#include "platform/qt/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <QtGlobal>

#include <atomic>
#include <map>
#include <memory>

namespace platform {

namespace {

// How long closing a backend waits for its thread. A thread that is not held inside the sound
// library ends within milliseconds; one that is stays there until the server's own timeout (half
// a minute), so a longer wait would only hold up the end of the program, a termination signal's
// included. The program then ends without waiting for it.
constexpr unsigned long StopWaitMilliseconds = 500;

// The handler the filter passes other messages on to; the effects' thread reads it.
std::atomic<QtMessageHandler> previousHandler = nullptr;
int filterUsers = 0;

// Qt Multimedia reports a missing audio device, an unreachable sound server or a file it cannot
// decode on the console, through the default category, some of them as quoted strings
// ("PulseAudioService: Connection failure: Timeout" comes with its quotes); those reports are
// dropped.
bool IsMultimediaNoise(const QMessageLogContext& context, const QString& message) {
    const char* category = context.category != nullptr ? context.category : "";
    const QStringView text =
        QStringView(message).startsWith(u'"') ? QStringView(message).mid(1) : QStringView(message);
    return qstrncmp(category, "qt.multimedia", 13) == 0 || text.startsWith(u"QSoundEffect") ||
           text.startsWith(u"PulseAudioService") || text.startsWith(u"No audio device") ||
           text.startsWith(u"QAudioSink") || text.startsWith(u"QAudioOutput");
}

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg && IsMultimediaNoise(context, text)) {
        return;
    }
    if (const QtMessageHandler previous = previousHandler.load(); previous != nullptr) {
        previous(type, context, text); // Qt's own printing handler unless another was installed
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
    explicit TSoundWorker(TDefaultOutput defaultOutput) : DefaultOutput(std::move(defaultOutput)) {}

    // Numbers a request on the calling thread. Each request first stops what plays, so one that a
    // newer request has replaced by the time the sound thread reaches it is dropped: a server that
    // answers again after a long wait does not get every sound of that wait in a row.
    uint64_t NewRequest() { return ++Latest; }

    void FindOutput() { DefaultOutput(); }

    void Play(uint64_t request, const QString& name) {
        if (request != Latest) {
            return;
        }
        StopPlaying();
        if (DefaultOutput().isNull()) {
            return; // no output to play on: nothing sounds
        }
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

    void Stop(uint64_t request) {
        if (request == Latest) {
            StopPlaying();
        }
    }

private:
    void StopPlaying() {
        if (Playing != nullptr) {
            Playing->stop();
            Playing = nullptr;
        }
    }

    const TDefaultOutput DefaultOutput;
    std::atomic<uint64_t> Latest = 0;
    std::map<QString, std::unique_ptr<QSoundEffect>> Effects;
    QSoundEffect* Playing = nullptr;
};

TQtSoundBackend::TQtSoundBackend(TDefaultOutput defaultOutput)
    : Thread(new QThread),
      Worker(new TSoundWorker(defaultOutput ? std::move(defaultOutput)
                                            : TDefaultOutput(QMediaDevices::defaultAudioOutput))) {
    ++filterUsers;
    EnsureFilter();
    Worker->moveToThread(Thread);
    QObject::connect(Thread, &QThread::finished, Worker, &QObject::deleteLater);
    // A thread that Close had to leave goes once it ends, if it ever does; one that Close saw end
    // is deleted there, and the pending deletion with it.
    QObject::connect(Thread, &QThread::finished, Thread, &QObject::deleteLater);
    Thread->start();
}

TQtSoundBackend::~TQtSoundBackend() {
    // A thread left inside the sound library may still report from there: the filter stays.
    if (!Close() || --filterUsers != 0 || previousHandler == nullptr) {
        return;
    }
    const QtMessageHandler current = qInstallMessageHandler(previousHandler);
    if (current != FilterMessages) {
        qInstallMessageHandler(current); // another handler is in front: it stays there
    }
    previousHandler = nullptr;
}

bool TQtSoundBackend::Close() {
    if (Thread != nullptr) {
        Thread->quit();
        if (Thread->wait(StopWaitMilliseconds)) {
            delete Thread; // the worker and its effects went at the thread's end
        } else {
            Stuck = true; // a running thread must not be destroyed: it is left as it is
        }
        Thread = nullptr;
        Worker = nullptr;
    }
    return !Stuck;
}

void TQtSoundBackend::Prepare() {
    if (Worker != nullptr) {
        EnsureFilter();
        QMetaObject::invokeMethod(Worker, [worker = Worker] { worker->FindOutput(); });
    }
}

bool TQtSoundBackend::Play(const std::string& fileName) {
    if (Worker == nullptr) {
        return false;
    }
    EnsureFilter();
    QMetaObject::invokeMethod(
        Worker, [worker = Worker, request = Worker->NewRequest(),
                 name = QString::fromStdString(fileName)] { worker->Play(request, name); });
    return true;
}

void TQtSoundBackend::Stop() {
    if (Worker != nullptr) {
        QMetaObject::invokeMethod(
            Worker, [worker = Worker, request = Worker->NewRequest()] { worker->Stop(request); });
    }
}

} // namespace platform
