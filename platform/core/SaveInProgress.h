// A file save and the signals that end the program meet here: a save in progress holds a
// TSaveInProgress, and an end that a signal handler asks for meanwhile waits for the save to
// finish, so that no half-written file is left behind. Everything here is async-signal-safe.
#pragma once

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace platform {

class TSaveInProgress {
public:
    TSaveInProgress() { Saving.fetch_add(1); }
    // The last save to end carries out an end that was asked for while it ran.
    ~TSaveInProgress() {
        if (Saving.fetch_sub(1) == 1) {
            if (const int signal = PendingEnd.load()) {
                EndBySignal(signal);
            }
        }
    }
    TSaveInProgress(const TSaveInProgress&) = delete;
    TSaveInProgress& operator=(const TSaveInProgress&) = delete;

    // For a signal handler: ends the program by the signal at once, or, while a save runs, as soon
    // as it has finished. A save that does not finish cannot hold the program: a further request
    // ends it at once.
    static void EndAfterSave(int signal) {
        const int earlier = PendingEnd.exchange(signal);
        if (earlier != 0 || Saving.load() == 0) {
            EndBySignal(signal);
        }
    }

private:
    // The signal's own default action ends the program, so that its parent sees which signal it
    // was; should the signal be held back, the conventional exit status does the same.
    static void EndBySignal(int signal) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
        _exit(128 + signal);
    }

    static inline std::atomic<int> Saving{0};
    static inline std::atomic<int> PendingEnd{0};
    static_assert(std::atomic<int>::is_always_lock_free);
};

} // namespace platform
