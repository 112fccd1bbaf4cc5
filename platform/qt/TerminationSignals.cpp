#include "platform/qt/TerminationSignals.h"

#include "platform/core/SaveInProgress.h"
#include "platform/qt/Application.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The first signal only wakes the message loop through a pipe: nothing else is safe inside the
// handler. Any later one does not wait for the loop, which may be held up elsewhere.
int WakeWriteFd = -1;
std::atomic<bool> EndAsked{false};

void OnEndSignal(int signal) {
    const int saved = errno;
    if (EndAsked.exchange(true)) {
        TSaveInProgress::EndAfterSave(signal);
    } else {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(WakeWriteFd, &byte, 1);
    }
    errno = saved;
}

void SetHandlers() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : EndSignals) {
        sigaddset(&action.sa_mask, signal); // one handler at a time
    }
    action.sa_flags = SA_RESTART;
    for (int signal : EndSignals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

} // namespace

void EndOnTerminationSignals(TApplication& app) {
    int fds[2];
    if (WakeWriteFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // without a pipe the signals keep their default: the program ends at once
    }
    WakeWriteFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier, fds] {
        notifier->setEnabled(false);
        char bytes[16];
        while (::read(fds[0], bytes, sizeof bytes) > 0) {
        }
        app.Terminate();
    });
    SetHandlers();
}

} // namespace platform
