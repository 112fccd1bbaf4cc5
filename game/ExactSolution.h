// The exact solution of a board: for every position (the squares of both pieces and the player to
// move) its value under optimal play by both, the value of each legal step count, the best step
// for each pair that can be offered, and the chances of each way the game can end under that play.
// Solved once per board and proven by TSolutionCheck: each side's policy against the other's best
// answer, and the loops either side could hold for ever.
#pragma once

#include "game/ChainElimination.h"
#include "game/PositionGraph.h"
#include "game/Rules.h"
#include "game/SolutionCheck.h"

#include <cstdint>
#include <vector>

// The chances of the ways a game can end; they add up to 1.
struct TOutcomeChances {
    double Win1 = 0;
    double Draw = 0;
    double Win2 = 0;
    double Endless = 0; // a game that goes on for ever
};

struct TSolveStatistics {
    const char* Method = "";
    // The most Gauss-Seidel sweeps of value iteration that one loop of positions took.
    uint32_t Sweeps = 0;
    // The largest difference between a value and the chance-weighted best of its step values.
    double Residual = 0;
    // The gap of the proof's check over the whole board (TSolutionCheck); the values are proven
    // when it is at most ProofTolerance.
    double CertificateGap = 0;
    // Rounds of strategy iteration, over all loops that needed them.
    uint32_t StrategyIterations = 0;
    bool Proven = false;
};

class TExactSolution {
public:
    // The positions: both pieces on the board, on different squares, neither on its goal.
    static constexpr int PositionCount = 5942;
    // What the proof allows a move to be off by: each position's value against its own step
    // values, and either side's best one-move answer against the values. A value's error is at
    // most that times the moves left to play.
    static constexpr double ProofTolerance = 1e-9;

    // Allocates the tables that every Solve reuses.
    TExactSolution();
    TExactSolution(const TExactSolution&) = delete;
    TExactSolution& operator=(const TExactSolution&) = delete;

    // Solves every position of the board for the objective; deterministic, draws no random
    // numbers. Only a loop that the play rarely leaves, solved by elimination, allocates.
    void Solve(const TBoard& board, TObjective objective = TObjective::Points);
    TObjective Objective() const { return SolvedFor; }

    static bool IsPosition(platform::TPoint p1, platform::TPoint p2, uint8_t turn);

    // The queries below take a position for which IsPosition holds. Values are, for player 1 minus
    // player 2, the expected points of this game or the chance of a win (by the objective); a game
    // that never ends counts 0.
    double Value(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;
    // No step is possible: the game ends blocked, and Value is its end value.
    bool Blocked(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;
    // The value after the player to move takes steps, one of MoveOptions(p1, p2, turn).
    double StepValue(platform::TPoint p1, platform::TPoint p2, uint8_t turn, uint8_t steps) const;
    // The optimal step among the offered counts ({1}, {1,2} or {2,3} as a bit set, an offer the
    // position can make); of two equal ones the smaller, unless the proof needed the other (one
    // that ends a loop the smaller could go round for ever).
    uint8_t BestStep(platform::TPoint p1, platform::TPoint p2, uint8_t turn, uint8_t offered) const;
    // The chances of the game's end when both sides play BestStep from here.
    TOutcomeChances Chances(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;
    // The chances once the player to move has taken steps, and both play BestStep after that.
    TOutcomeChances StepChances(platform::TPoint p1, platform::TPoint p2, uint8_t turn,
                                uint8_t steps) const;
    // False when, somewhere on the way under that play, two optimal steps lead to different
    // chances, so that the chances depend on the tie rule.
    bool TieFree(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;

    const TSolveStatistics& Statistics() const { return Stats; }
    // Whether the proof holds: every reader treats an unproven board as having no solution.
    bool Proven() const { return Stats.Proven; }

private:
    using TOtherSteps = TSolutionCheck::TOtherSteps;
    static constexpr int SlotCount = TPositionGraph::SlotCount;
    static constexpr int TableSize = TPositionGraph::TableSize;

    void FindLoops();
    void SolveComponent(int begin, int end);
    void IterateValues(int begin, int end, double tolerance, uint32_t sweeps);
    double Q(int s, int steps) const;
    TOutcomeChances ChancesOf(int s) const;
    std::span<const int32_t> Positions(int begin, int end) const;
    void ChooseGreedy(int begin, int end);
    void MarkExits(int begin, int end);
    template <int Width> void SolveChain(int begin, int end, double* x, double tolerance);
    bool Factored(int begin, int end) const;
    void SolveFactoredChain(int begin, int end, int width, double* x);
    void EvaluatePolicy(int begin, int end);
    double CheckPolicy(int begin, int end);
    bool ImproveStrictly(int begin, int end, uint8_t side);
    bool KeepLoops(int begin, int end, uint8_t keeper, TOtherSteps other);
    void BestAnswer(int begin, int end, uint8_t responder);
    void ImproveAgainstBestAnswer(int begin, int end, uint8_t improver);
    double StrategyIteration(int begin, int end);
    void PreferSmallerTies(int begin, int end);
    void SolveChances(int begin, int end);
    void SolveTieFree(int begin, int end);

    TPositionGraph Graph;
    TSolutionCheck Check;
    TChainElimination Elimination;
    // The loops: the positions that can move, grouped into strongly connected components, each
    // component after every component it leads to.
    std::vector<int32_t> Order;
    std::vector<int32_t> ComponentStart;
    std::vector<int32_t> Component; // per slot
    // The solution per slot.
    std::vector<double> V;
    std::vector<uint8_t> Choice;      // 2 a slot: the step for the pair with 1, for {2,3}
    std::vector<uint8_t> Exits;       // under the policies the play can leave the component
    std::vector<uint8_t> SavedChoice; // scratch: player 1's optimal policy, 2 a slot
    std::vector<int32_t> Local;       // scratch: a position's state in the elimination
    std::vector<double> Solved;       // scratch: the elimination's figures
    std::vector<double> Gains;        // scratch: the ends' figures for an elimination solved again
    // The component whose chain the elimination holds, and the policies it was eliminated for.
    int FactoredBegin = -1;
    int FactoredEnd = -1;
    std::vector<uint8_t> FactoredChoice;
    std::vector<double> Chance; // 3 a slot: win 1, draw, win 2
    std::vector<uint8_t> TieFreeFlag;
    std::vector<uint8_t> Mark; // scratch
    std::vector<int32_t> Work; // scratch stack
    std::vector<int32_t> Low;  // scratch of FindLoops
    TSolveStatistics Stats;
    TObjective SolvedFor = TObjective::Points;
    double Tie = 0;               // two step values closer than this are equal, by the objective
    uint32_t ComponentSweeps = 0; // of the component being solved
    double Residual = 0;          // of its values, by CheckPolicy
};
