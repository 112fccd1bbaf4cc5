#include "platform/qt/Application.h"

#include "platform/core/Graphics.h"
#include "platform/core/SaveInProgress.h"
#include "platform/core/Sound.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/ModuleCopy.h"
#include "platform/qt/SoundModule.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace platform {

namespace {

TApplication* theApplication = nullptr;

QEvent::Type MessageEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message)
        : QEvent(MessageEventType()), Message(message) {}
    TMessage Message;
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    theApplication = this;
    if (const QScreen* screen = primaryScreen()) {
        SetScreenDepth(screen->depth());
    }
    connect(this, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && OnActivate) {
                    try {
                        OnActivate();
                    } catch (...) {
                        ShowCurrentException();
                    }
                }
            });
    connect(this, &QGuiApplication::lastWindowClosed, this, [this] { IsTerminated = true; });
}

TApplication::~TApplication() {
    // The Qt backend needs the application; a backend a test installed stays.
    if (SoundBackend() != nullptr && SoundBackend() == StartedSound) {
        SetSoundBackend(nullptr);
    }
    theApplication = nullptr;
}

void TApplication::StartSound(const std::string& modulePath) {
    if (SoundBackend() != nullptr) {
        return;
    }
    const auto silent = [&modulePath](const std::string& why) {
        std::fprintf(stderr, "pelta: no sound effects: %s: %s\n", modulePath.c_str(), why.c_str());
    };
    // The loader maps the checked private copy: a file cut short or damaged would make it fault,
    // and one rewritten in place later would pull the pages of the running code away.
    const TModuleCopy copy = CopyCheckedModule(modulePath);
    if (!copy.Fault.empty()) {
        silent(copy.Fault);
        return;
    }
    // The module stays loaded for the rest of the run: the backend's code is in it. One without the
    // entry point stays too, as the libraries it brought in are not made to be unloaded.
    const std::string copyPath = "/proc/self/fd/" + std::to_string(copy.Fd.Get());
    void* module = ::dlopen(copyPath.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        silent(::dlerror());
        return;
    }
    const auto create =
        reinterpret_cast<TCreateSoundBackend>(::dlsym(module, CreateSoundBackendEntry));
    if (create == nullptr) {
        silent(std::string("no entry point ") + CreateSoundBackendEntry);
        return;
    }
    StartedSound = create();
    SetSoundBackend(std::unique_ptr<TSoundBackend>(StartedSound));
}

TApplication* TApplication::Instance() {
    return theApplication;
}

void TApplication::PostAppMessage(const TMessage& message) {
    postEvent(this, new TMessageEvent(message));
}

void TApplication::ProcessMessages() {
    processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    IsTerminated = true;
    QCoreApplication::exit(0);
    // A loop still to come (a modal box of the set-up, the message loop itself) ends as soon as it
    // runs.
    auto* again = new QTimer(this);
    connect(again, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
    again->start(10);
}

int TApplication::Run() {
    const int result = exec();
    TSaveInProgress::Ending(); // a signal from here on waits for the save that follows
    return result;
}

void TApplication::ShowException(const std::string& message) {
    MessageBox(message, AppTitle, MB_OK | MB_ICONERROR);
}

void TApplication::ShowCurrentException(bool deferred) {
    std::string message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    if (deferred) {
        QTimer::singleShot(0, this, [this, message] { ShowException(message); });
    } else {
        ShowException(message);
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == MessageEventType()) {
            TMessage& message = static_cast<TMessageEvent*>(event)->Message;
            bool handled = false;
            if (OnMessage) {
                OnMessage(message, handled);
            }
            return true;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The error is reported and the program goes on with the next event.
        ShowCurrentException();
        return false;
    }
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::Quit) {
        IsTerminated = true;
    }
    return QApplication::event(event);
}

} // namespace platform
