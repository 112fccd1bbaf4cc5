// The exact solution of a board: for every position (the squares of both pieces and the player to
// move) its value under optimal play by both, the value of each legal step count, the best step
// for each pair that can be offered, and the chances of each way the game can end under that play.
// Solved once per board and proven: each side's policy is checked against the other's best answer.
#pragma once

#include "game/Rules.h"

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
    // The most that either side's best answer gains on the values against the other side's
    // policy: its best move against the policy's exact values, or a loop it could keep for ever
    // where the values promise the policy's side more than the 0 of a game that never ends. The
    // values are proven when it is at most ProofTolerance.
    double CertificateGap = 0;
    // Rounds of strategy iteration, over all loops that needed them.
    uint32_t StrategyIterations = 0;
    bool Proven = false;
};

// What optimal play maximises. Points: the game's score, as a series adds them up, so that a likely
// small win may be traded for a fair chance of a big one. Wins: a win counts +1, a loss -1, a draw
// and a game that never ends 0, so the value is the chance of a win minus the other's.
enum class TObjective : uint8_t { Points, Wins };

class TExactSolution {
public:
    // The positions: both pieces on the board, on different squares, neither on its goal.
    static constexpr int PositionCount = 5942;
    static constexpr double ProofTolerance = 1e-9;

    // Allocates the tables that every Solve reuses.
    TExactSolution();

    // Solves every position of the board for the objective; deterministic, draws no random
    // numbers, allocates nothing.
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
    // position can make); of two equal ones the smaller, unless that one could go round a loop
    // for ever where the other ends it.
    uint8_t BestStep(platform::TPoint p1, platform::TPoint p2, uint8_t turn, uint8_t offered) const;
    // The chances of the game's end when both sides play BestStep from here.
    TOutcomeChances Chances(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;
    // False when, somewhere on the way under that play, two optimal steps lead to different
    // chances, so that the chances depend on the tie rule.
    bool TieFree(platform::TPoint p1, platform::TPoint p2, uint8_t turn) const;

    const TSolveStatistics& Statistics() const { return Stats; }
    // Whether the certificate holds: every reader treats an unproven board as having no solution.
    bool Proven() const { return Stats.Proven; }

private:
    // Positions are held in slots (turn, piece 1's path index, piece 2's path index), some of
    // which are no position.
    static constexpr int SlotCount = 2 * PathLength * PathLength;
    static int Slot(platform::TPoint p1, platform::TPoint p2, uint8_t turn);
    // After them the ends by a win, one for each winner and square of the other piece, so that a
    // step's value and chances are read alike whether it wins or not.
    static constexpr int TableSize = SlotCount + 2 * PathLength;
    static int WinSlot(uint8_t winner, platform::TPoint other);

    void BuildMoves(const TBoard& board);
    double EndValue(uint8_t winner, platform::TPoint other) const;
    double DrawValue(platform::TPoint p1, platform::TPoint p2) const;
    void FindLoops();
    void SolveComponent(int begin, int end);
    void IterateValues(int begin, int end, double tolerance, uint32_t sweeps);
    double Backup(int s) const;
    double Q(int s, int steps) const;
    uint8_t Better(int s, uint8_t a, uint8_t b, double qa, double qb) const;
    void ChooseGreedy(int begin, int end);
    void MarkExits(int begin, int end);
    template <int Width> void SolveChain(int begin, int end, double* x, double tolerance);
    void EvaluatePolicy(int begin, int end);
    double CheckPolicy(int begin, int end);
    // Which steps of the side that does not keep a loop must stay in it: those its policy
    // chooses, or every legal one.
    enum class TOtherSteps : uint8_t { Chosen, Any };
    void FindTrap(int begin, int end, uint8_t keeper, TOtherSteps other, bool onlyWhereLosing);
    bool Trapped(int t) const;
    double TrapViolation(int begin, int end, uint8_t keeper);
    bool ImproveStrictly(int begin, int end, uint8_t side);
    bool KeepLoops(int begin, int end, uint8_t keeper, TOtherSteps other);
    void BestAnswer(int begin, int end, uint8_t responder);
    void ImproveAgainstBestAnswer(int begin, int end, uint8_t improver);
    double StrategyIteration(int begin, int end);
    void SolveChances(int begin, int end);
    void SolveTieFree(int begin, int end);

    // Per slot: the highest legal step count (0 for a blocked position, an end or no position)
    // and the slot after each step.
    std::vector<uint8_t> StepLimit;
    std::vector<int32_t> Next;      // 3 a slot
    std::vector<uint8_t> Valid;     // the slot is a position
    std::vector<int32_t> PredStart; // predecessors by any legal step, as offsets into Pred
    std::vector<int32_t> Pred;
    // The loops: the positions that can move, grouped into strongly connected components, each
    // component after every component it leads to.
    std::vector<int32_t> Order;
    std::vector<int32_t> ComponentStart;
    std::vector<int32_t> Component; // per slot
    // The solution per slot.
    std::vector<double> V;
    std::vector<double> Delta;        // scratch: the last sweep's changes, 3 a slot
    std::vector<uint8_t> Choice;      // 2 a slot: the step for the pair with 1, for {2,3}
    std::vector<uint8_t> Exits;       // under the policies the play can leave the component
    std::vector<uint8_t> Mark;        // scratch
    std::vector<uint8_t> SavedChoice; // scratch: player 1's optimal policy, 2 a slot
    std::vector<double> Chance;       // 3 a slot: win 1, draw, win 2
    std::vector<uint8_t> TieFreeFlag;
    std::vector<int32_t> Work; // scratch stack
    std::vector<int32_t> Low;  // scratch of FindLoops
    TSolveStatistics Stats;
    TObjective SolvedFor = TObjective::Points;
    uint32_t ComponentSweeps = 0; // of the component being solved
    int TrapBegin = 0;            // the component FindTrap marks
    double Residual = 0;          // of its values, by CheckPolicy
};
