// A headless game with a partner elsewhere: this side's seat is a computer, the partner's seat a
// person whose moves the match checks and plays, so that the rules' own turn flow runs unchanged
// on both sides. Before each tick it waits, through the pump, for what the match needs from the
// partner.
#pragma once

#include "net/NetMatch.h"
#include "tools/SelfPlay.h"

#include <functional>

class TNetGame : public THeadlessGame {
public:
    // pump hands the partner's next message to the match; it throws once a wait has timed out.
    explicit TNetGame(std::function<void()> pump);
    void Attach(TNetMatch& match);
    void MovePiece(uint8_t steps) override;

protected:
    void BeforeTick() override;
    // The rule for games that could never end, with both sides' seats.
    bool GameCanNeverEnd() override;

private:
    std::function<void()> Pump;
    TNetMatch* Match = nullptr;
};
