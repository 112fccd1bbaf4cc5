#include "platform/qt/TerminationSignals.h"

#include "platform/qt/Application.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only wakes the message loop through a pipe: nothing else is safe inside it.
int WakeWriteFd = -1;

void WakeOnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(WakeWriteFd, &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndSignals) {
        sigaction(signal, &action, nullptr);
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
        SetHandler(SIG_DFL);
        app.Terminate();
    });
    SetHandler(WakeOnSignal);
}

} // namespace platform
