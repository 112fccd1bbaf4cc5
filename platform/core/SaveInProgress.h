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
            if (EndAsked.load()) {
                SavedSinceEnd.store(true);
            }
            if (const int signal = PendingEnd.load()) {
                EndBySignal(signal);
            }
        }
    }
    TSaveInProgress(const TSaveInProgress&) = delete;
    TSaveInProgress& operator=(const TSaveInProgress&) = delete;

    // For a signal handler: notes that the end of the program has been asked for; true the first
    // time.
    static bool AskEnd() { return !EndAsked.exchange(true); }
    // The program has acted on that request, or ended its loop: its save is to come.
    static void Ending() { OnTheWay.store(true); }
    // Whether a system call that an interruption cut short is to be made again. Not once the end
    // has been asked for, outside a save: a call blocked for good (an open of a FIFO that nobody
    // writes) must let the program go back to its loop and end.
    static bool RetryInterrupted() { return !EndAsked.load() || Saving.load() > 0; }

    // For a signal handler, on a further request: ends the program by the signal at once, or, while
    // a save runs or is still to come, as soon as it has finished. A save is to come once the
    // program is on its way to it, and counts as such while the first request is recent: the loop
    // may not have come round to it yet. A save that does not finish cannot hold the program: a
    // request after this one ends it at once.
    static void EndAfterSave(int signal, bool firstIsRecent) {
        const int earlier = PendingEnd.exchange(signal);
        const bool toCome = (OnTheWay.load() || firstIsRecent) && !SavedSinceEnd.load();
        if (earlier != 0 || (Saving.load() == 0 && !toCome)) {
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
    static inline std::atomic<bool> EndAsked{false};
    static inline std::atomic<bool> OnTheWay{false};
    static inline std::atomic<bool> SavedSinceEnd{false};
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
};

} // namespace platform
