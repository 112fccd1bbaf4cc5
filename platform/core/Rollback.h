// A guard for operations of several steps that must leave their object as it was when a step
// fails: the undo action runs when the scope ends before Commit, on an exception or an early
// return alike.
#pragma once

#include <utility>

namespace platform {

template <typename TAction> class TRollback {
public:
    explicit TRollback(TAction action) : Action(std::move(action)) {}
    ~TRollback() {
        if (!Committed) {
            Action();
        }
    }
    TRollback(const TRollback&) = delete;
    TRollback& operator=(const TRollback&) = delete;

    // The operation succeeded: nothing to undo.
    void Commit() { Committed = true; }

private:
    TAction Action;
    bool Committed = false;
};

} // namespace platform
