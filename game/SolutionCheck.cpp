/*
 * Measures how far a table of values and a policy are from solving the graph, as the largest error
 * found in three tests. Check compares each value with what the policy yields and with the best
 * step, then looks for endless play through TrapViolation, and CheckAll adds the end slots.
 * FindTrap marks positions with the current Stamp and strikes out those the keeper cannot hold;
 * TrapViolation reads the marks that remain.
 */
#include "game/SolutionCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

double TCheckResult::Gap() const {
    return std::max({OwnEquation, BestAnswer, Loops});
}

TSolutionCheck::TSolutionCheck(const TPositionGraph& graph)
    : Graph(graph), Mark(TPositionGraph::TableSize), Work(TPositionGraph::SlotCount) {}

TCheckResult TSolutionCheck::Check(std::span<const int32_t> positions, const double* values,
                                   const uint8_t* choices) {
    TCheckResult result;
    for (int s : positions) {
        result.OwnEquation = std::max(result.OwnEquation,
                                      std::abs(Graph.PolicyValue(s, values, choices) - values[s]));
        result.BestAnswer =
            std::max(result.BestAnswer, std::abs(Graph.Backup(s, values) - values[s]));
    }
    // The two equations alone cannot expose a loop: positions leading only to one another satisfy
    // both with 0.3 throughout, though a game that never ends is worth 0.
    result.Loops = std::max(TrapViolation(positions, 1, values, choices),
                            TrapViolation(positions, 2, values, choices));
    return result;
}

TCheckResult TSolutionCheck::CheckAll(const double* values, const uint8_t* choices) {
    TCheckResult result = Check(Graph.Movable(), values, choices);
    // Movable leaves out wins and blocked positions, yet steps read their values, so these are
    // compared with EndValue here.
    for (int s = 0; s < TPositionGraph::TableSize; ++s) {
        if (Graph.IsEnd(s)) {
            result.OwnEquation =
                std::max(result.OwnEquation, std::abs(values[s] - Graph.EndValue(s)));
        }
    }
    return result;
}

void TSolutionCheck::FindTrap(std::span<const int32_t> positions, uint8_t keeper, TOtherSteps other,
                              double promisedAbove, const double* values, const uint8_t* choices) {
    if (++Stamp == 0) { // wrapped: old stamps could match again
        std::fill(Mark.begin(), Mark.end(), 0);
        Stamp = 1;
    }
    auto holds = [&](int s) {
        uint8_t limit = Graph.Limit(s);
        bool keeps = TPositionGraph::TurnOf(s) == keeper;
        if (!keeps && other == TOtherSteps::Chosen) {
            // Either pair may be offered, so both choices must stay inside.
            return Trapped(Graph.Next(s, choices[2 * s])) &&
                   Trapped(Graph.Next(s, choices[2 * s + 1]));
        }
        bool one = Trapped(Graph.Next(s, 1));
        bool two = limit >= 2 && Trapped(Graph.Next(s, 2));
        bool three = limit == 3 && Trapped(Graph.Next(s, 3));
        if (!keeps) {
            return one && (limit < 2 || two) && (limit < 3 || three);
        }
        // With three counts each pair needs a step that stays: 2 alone serves both, 1 and 3 serve
        // one each, 1 alone fails on {2,3}.
        return limit == 1 ? one : limit == 2 ? one || two : (one || two) && (two || three);
    };
    for (int s : positions) {
        double promise = keeper == 2 ? values[s] : -values[s]; // to the other side
        Mark[s] = promise > promisedAbove ? Stamp : 0;
    }
    // Each slot is pushed only as its mark is cleared, hence at most once, so Work never needs
    // more than SlotCount entries.
    int top = 0;
    for (int s : positions) {
        if (Trapped(s) && !holds(s)) {
            Mark[s] = 0;
            Work[top++] = s;
        }
        // Removing s can break positions checked before: the worklist follows them.
        while (top > 0) {
            int t = Work[--top];
            for (int p : Graph.Predecessors(t)) {
                if (Trapped(p) && !holds(p)) {
                    Mark[p] = 0;
                    Work[top++] = p;
                }
            }
        }
    }
}

// How much more than 0 the values promise the other side where the keeper can hold the play for
// ever against the other side's policy.
double TSolutionCheck::TrapViolation(std::span<const int32_t> positions, uint8_t keeper,
                                     const double* values, const uint8_t* choices) {
    // Minus infinity lets every finite value in, so the trap starts from all the positions given.
    // With keeper 2, a trapped value of 0.3 counts as 0.3 and one of -0.2 as nothing.
    FindTrap(positions, keeper, TOtherSteps::Chosen, -std::numeric_limits<double>::infinity(),
             values, choices);
    double violation = 0;
    for (int s : positions) {
        if (Trapped(s)) {
            violation = std::max(violation, keeper == 2 ? values[s] : -values[s]);
        }
    }
    return violation;
}
