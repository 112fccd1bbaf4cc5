// The positions of a board as a graph: a slot for each player to move and square of each piece
// (some slots are no position), then an end slot for each win, and each legal step leading from a
// position to the slot it reaches. Built from the rules once a board; the exact solution and the
// check of its proof both read it.
#pragma once

#include "game/Rules.h"

#include <cstdint>
#include <span>
#include <vector>

// What optimal play maximises. Points: the game's score, as a series adds them up, so that a likely
// small win may be traded for a fair chance of a big one. Wins: a win counts +1, a loss -1, a draw
// and a game that never ends 0, so the value is the chance of a win minus the other's.
enum class TObjective : uint8_t { Points, Wins };

class TPositionGraph {
public:
    static constexpr int Half = PathLength * PathLength; // the slots of one player to move
    static constexpr int SlotCount = 2 * Half;
    // After the positions' slots the ends by a win, one for each winner and square of the other
    // piece, so that a step's value is read alike whether it wins or not.
    static constexpr int TableSize = SlotCount + 2 * PathLength;

    static int Slot(platform::TPoint p1, platform::TPoint p2, uint8_t turn);
    static int WinSlot(uint8_t winner, platform::TPoint other);
    static constexpr uint8_t TurnOf(int s) { return s < Half ? 1 : 2; }

    // Allocates the tables that every Build reuses.
    TPositionGraph();
    void Build(const TBoard& board, TObjective objective);

    // Both pieces on the board, on different squares, neither on its goal.
    bool IsPosition(int s) const { return Valid[s] != 0; }
    // The highest legal step count: 0 for a blocked position, an end or a slot of no position.
    uint8_t Limit(int s) const { return StepLimit[s]; }
    // The slot that steps (1 to Limit) lead to.
    int Next(int s, int steps) const { return NextSlot[3 * s + steps - 1]; }
    // Where the game ends (a blocked position or a win): its value for player 1, by the objective.
    bool IsEnd(int s) const { return s >= SlotCount || (Valid[s] != 0 && StepLimit[s] == 0); }
    double EndValue(int s) const { return End[s]; }
    // The positions that lead to s by some legal step.
    std::span<const int32_t> Predecessors(int s) const;
    // Every position that can move.
    std::span<const int32_t> Movable() const { return MovableSlots; }

    // The value of position s before its offer, from the values v of the slots its steps lead to,
    // each side choosing its best step: with all three counts legal the turn offers {1,2} or
    // {2,3} at even odds.
    double Backup(int s, const double* v) const {
        auto best = [turn = TurnOf(s)](double a, double b) {
            return turn == 1 ? (a > b ? a : b) : (a < b ? a : b);
        };
        double q1 = v[Next(s, 1)];
        if (StepLimit[s] == 1) {
            return q1;
        }
        double q2 = v[Next(s, 2)];
        if (StepLimit[s] == 2) {
            return best(q1, q2);
        }
        return 0.5 * (best(q1, q2) + best(q2, v[Next(s, 3)]));
    }
    // The value of s under a policy: the mean of its two choices' values (one a pair offered,
    // the first for {1,2} or the only offer, the second for {2,3}).
    double PolicyValue(int s, const double* v, const uint8_t* choices) const {
        return 0.5 * (v[Next(s, choices[2 * s])] + v[Next(s, choices[2 * s + 1])]);
    }

private:
    std::vector<uint8_t> StepLimit;
    std::vector<int32_t> NextSlot; // 3 a slot
    std::vector<uint8_t> Valid;
    std::vector<double> End;
    std::vector<int32_t> PredStart; // offsets into Pred
    std::vector<int32_t> Pred;
    std::vector<int32_t> MovableSlots;
};
