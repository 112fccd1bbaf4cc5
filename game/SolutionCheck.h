// The check that proves a board's solution: values and a policy for each side, tested against the
// board's graph alone, whatever found them. It holds with a gap g when each position's value is
// its own policy's mean within g (its own equation), neither side's best one-move answer gains
// more than g on the values, the ends have their values, and neither side can hold the play for
// ever against the other's policy where the values promise that other side more than g over the
// 0 of a game that never ends. Then each side's policy gives it its value, short of at most g for
// every move still to come.
#pragma once

#include "game/PositionGraph.h"

#include <cstdint>
#include <span>
#include <vector>

struct TCheckResult {
    double OwnEquation = 0; // also the ends' values
    double BestAnswer = 0;
    double Loops = 0;
    double Gap() const;
};

class TSolutionCheck {
public:
    // Which steps of the side that does not hold a loop must stay in it: those its policy
    // chooses, or every legal one.
    enum class TOtherSteps : uint8_t { Chosen, Any };

    explicit TSolutionCheck(const TPositionGraph& graph);

    // Values are per slot of the graph, choices two a slot: the step for the pair with 1 (or the
    // only offer), then the step for {2,3}. Check looks at the listed positions, which can move
    // (a loop of positions, with every slot they lead to solved); CheckAll at the whole board.
    TCheckResult Check(std::span<const int32_t> positions, const double* values,
                       const uint8_t* choices);
    TCheckResult CheckAll(const double* values, const uint8_t* choices);

    // Marks the listed positions from which the keeper can hold the play among them for ever, the
    // pairs drawn by chance: in every pair it can be offered the keeper has a step that stays, and
    // the other side's steps all stay. Only among the positions whose values promise the other
    // side more than promisedAbove (minus infinity: all of them).
    void FindTrap(std::span<const int32_t> positions, uint8_t keeper, TOtherSteps other,
                  double promisedAbove, const double* values, const uint8_t* choices);
    bool Trapped(int s) const { return Mark[s] == Stamp; }

private:
    double TrapViolation(std::span<const int32_t> positions, uint8_t keeper, const double* values,
                         const uint8_t* choices);

    const TPositionGraph& Graph;
    // A position is marked by the stamp of the FindTrap that marked it, so that no marks of an
    // earlier one need clearing.
    std::vector<uint32_t> Mark;
    uint32_t Stamp = 0;
    std::vector<int32_t> Work;
};
