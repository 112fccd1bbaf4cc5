// A modal dialog stops the move's slide where it stood: once it closes, the slide goes on from
// there rather than jumping ahead by the time the dialog was open.
#pragma once

#include "platform/core/Clock.h"

#include <cstdint>

// Sets StepStart to the current tick count in every case, also when the dialog fails to open.
class TStepStartReset {
public:
    explicit TStepStartReset(int32_t& stepStart) : StepStart(stepStart) {}
    ~TStepStartReset() { StepStart = static_cast<int32_t>(platform::GetTickCount()); }
    TStepStartReset(const TStepStartReset&) = delete;
    TStepStartReset& operator=(const TStepStartReset&) = delete;

private:
    int32_t& StepStart;
};
