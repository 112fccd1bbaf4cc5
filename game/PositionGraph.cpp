/*
 * Numbers each placing of the two pieces with a player to move as a slot, and turns a board into
 * flat tables over the slots: steps, successors, end values and predecessors. Wins have slots of
 * their own behind the positions. Build fills the forward tables first, because the predecessor
 * lists are derived from them.
 */
#include "game/PositionGraph.h"

#include "game/Scoring.h"
#include "game/Search.h"

#include <algorithm>

using namespace platform;

namespace {

struct TPathSquares {
    TPoint Square[PathLength];
};

constexpr TPathSquares MakePathSquares() {
    TPathSquares t{};
    for (int16_t x = 1; x <= LaneCount; ++x) {
        for (int16_t y = 1; y <= RowCount; ++y) {
            t.Square[PathIndex({x, y})] = {x, y};
        }
    }
    return t;
}

constexpr TPathSquares Path = MakePathSquares();

// One number can stand for the set because the counts run from 1 without a gap: Options12 gives 2,
// so steps 1 and 2 are legal.
constexpr uint8_t HighestStep(uint8_t options) {
    return options == Options123 ? 3 : options == Options12 ? 2 : options == Options1 ? 1 : 0;
}

// The value of a win by winner while the other piece stands on other, for player 1.
double WinValue(TObjective objective, uint8_t winner, TPoint other) {
    double gain = objective == TObjective::Wins ? 1.0 : double(WinPoints(winner, other));
    return winner == 1 ? gain : -gain;
}

// The value of a game blocked with the pieces on p1 and p2: its bonus for points, 0 for wins.
double DrawValue(TObjective objective, TPoint p1, TPoint p2) {
    TBlockedDraw draw = BlockedDraw(p1, p2);
    if (objective == TObjective::Wins || draw.Player == 0) {
        return 0.0;
    }
    return draw.Player == 1 ? draw.Bonus : -double(draw.Bonus);
}

} // namespace

TPositionGraph::TPositionGraph()
    : StepLimit(TableSize), NextSlot(3 * SlotCount), Valid(TableSize), End(TableSize),
      PredStart(SlotCount + 1), Pred(3 * SlotCount) {
    MovableSlots.reserve(SlotCount);
}

int TPositionGraph::Slot(TPoint p1, TPoint p2, uint8_t turn) {
    // Build takes this number apart again by division and remainder, so the two must change
    // together.
    return (turn - 1) * Half + PathIndex(p1) * PathLength + PathIndex(p2);
}

int TPositionGraph::WinSlot(uint8_t winner, TPoint other) {
    // Player 1's wins come first, then player 2's, each by the square of the losing piece.
    return SlotCount + (winner - 1) * PathLength + PathIndex(other);
}

std::span<const int32_t> TPositionGraph::Predecessors(int s) const {
    return {Pred.data() + PredStart[s], Pred.data() + PredStart[s + 1]};
}

void TPositionGraph::Build(const TBoard& board, TObjective objective) {
    const TPeltaSearch rules(board);
    MovableSlots.clear();
    for (int s = 0; s < SlotCount; ++s) {
        uint8_t turn = TurnOf(s);
        TPoint p1 = Path.Square[(s % Half) / PathLength];
        TPoint p2 = Path.Square[s % PathLength];
        // A piece already on its own goal has ended the game, which a win slot stands for instead.
        Valid[s] = (p1 == p2 || p1 == GoalSquare(1) || p2 == GoalSquare(2)) ? 0 : 1;
        StepLimit[s] = Valid[s] != 0 ? HighestStep(MoveOptions(p1, p2, turn)) : 0;
        // A valid position without a step is a blocked draw, so its value is known at once.
        End[s] = Valid[s] != 0 && StepLimit[s] == 0 ? DrawValue(objective, p1, p2) : 0.0;
        if (StepLimit[s] != 0) {
            MovableSlots.push_back(s);
        }
        for (uint8_t n = 1; n <= 3; ++n) {
            // Slot 0 has both pieces on one square and is no valid position, so it can fill the
            // places beyond StepLimit.
            NextSlot[3 * s + n - 1] = 0;
            if (n > StepLimit[s]) {
                continue;
            }
            int i1 = PathIndex(p1);
            int i2 = PathIndex(p2);
            // RestIndex takes the mover's index before the other piece's, so the two swap for
            // player 2.
            TPoint rest = Path.Square[turn == 1 ? rules.RestIndex(1, i1, i2, n)
                                                : rules.RestIndex(2, i2, i1, n)];
            TPoint q1 = turn == 1 ? rest : p1;
            TPoint q2 = turn == 1 ? p2 : rest;
            NextSlot[3 * s + n - 1] = rest == GoalSquare(turn)
                                          ? WinSlot(turn, turn == 1 ? q2 : q1)
                                          : Slot(q1, q2, static_cast<uint8_t>(3 - turn));
        }
    }
    for (uint8_t winner = 1; winner <= 2; ++winner) {
        for (int i = 0; i < PathLength; ++i) {
            int t = WinSlot(winner, Path.Square[i]);
            StepLimit[t] = 0;
            Valid[t] = 0;
            End[t] = WinValue(objective, winner, Path.Square[i]);
        }
    }
    // The predecessors of every slot by any legal step: counted, summed to where each slot's list
    // ends, then placed from the end, which leaves each start in place.
    std::fill(PredStart.begin(), PredStart.end(), 0);
    for (int s : MovableSlots) {
        for (int n = 1; n <= StepLimit[s]; ++n) {
            // Win slots start at SlotCount and have no entry in PredStart, so steps that win are
            // left out.
            if (int t = Next(s, n); t < SlotCount) {
                ++PredStart[t];
            }
        }
    }
    for (int s = 1; s <= SlotCount; ++s) {
        PredStart[s] += PredStart[s - 1];
    }
    for (int s : MovableSlots) {
        for (int n = 1; n <= StepLimit[s]; ++n) {
            if (int t = Next(s, n); t < SlotCount) {
                // Counts 2, 0, 1 sum to 2, 2, 3 with a closing 3; placing lowers them to 0, 2, 2,
                // 3, so slot 1's list is empty and slot 2's runs from 2 to 3.
                Pred[--PredStart[t]] = s;
            }
        }
    }
}
