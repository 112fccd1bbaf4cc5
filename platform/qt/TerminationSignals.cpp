#include "platform/qt/TerminationSignals.h"

#include "platform/core/SaveInProgress.h"
#include "platform/qt/Application.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal this soon after the first is taken as part of the same request (a terminal's hang-up
// and its shell's signal, a session manager's second try): the loop, busy for a moment, may not
// have acted on the first, and the save is still to come.
constexpr int64_t SameRequestMilliseconds = 150;

// The first signal only wakes the message loop through a pipe: nothing else is safe inside the
// handler. Any later one does not wait for the loop, which may be held up elsewhere.
int WakeWriteFd = -1;
std::atomic<int64_t> FirstAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now); // safe in a handler
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void OnEndSignal(int signal) {
    const int saved = errno;
    if (TSaveInProgress::AskEnd()) {
        FirstAt.store(Milliseconds());
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(WakeWriteFd, &byte, 1);
    } else {
        TSaveInProgress::EndAfterSave(signal,
                                      Milliseconds() - FirstAt.load() < SameRequestMilliseconds);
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
    // Not restarted: a call blocked for good (an open of a FIFO that nobody writes) returns, and
    // the program's retry loops give it up once the end is asked for (RetryInterrupted).
    action.sa_flags = 0;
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
        TSaveInProgress::Ending();
        app.Terminate();
    });
    SetHandlers();
}

} // namespace platform
