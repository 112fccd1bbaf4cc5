// A flag set for as long as a guard lives: the move driver's scripting and the computer's search
// mark themselves so that the window's events in between leave them alone.
#pragma once

// Sets a flag for as long as the guard lives, also when the guarded code leaves by an exception.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
    ~TFlagGuard() { Flag = Before; } // a guard inside another leaves the flag set
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& Flag;
    bool Before;
};
