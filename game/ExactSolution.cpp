#include "game/ExactSolution.h"

#include "game/Scoring.h"
#include "game/Search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace platform;

namespace {

constexpr int Half = PathLength * PathLength; // slots of one player to move

// Two step values closer than this are a tie: the game's tie rule (the smaller step) decides.
constexpr double TieTolerance = 1e-9;
// Value iteration stops once no value changes by more than this in a sweep, or after RoughSweeps;
// the exact evaluation of the greedy policies of its values then proves them, or strategy
// iteration takes over.
constexpr double RoughTolerance = 1e-9;
constexpr uint32_t RoughSweeps = 300;
// The exact evaluation of a policy iterates to the precision of the doubles; a chain that has not
// settled after this many sweeps counts as evaluated as far as it goes, and the check decides.
constexpr double EvaluationTolerance = 1e-12;
constexpr uint32_t MaxEvaluationSweeps = 100000;
// The sweeps' error is taken to shrink geometrically once the ratio of two sweeps' largest
// changes is above MinSlowRatio and has stayed within SettledRatio of (1 - ratio) for
// SteadySweeps sweeps.
constexpr double MinSlowRatio = 0.5;
constexpr double SettledRatio = 0.01;
constexpr uint32_t SteadySweeps = 5;
constexpr uint32_t MaxExtrapolations = 8;
constexpr double ChanceTolerance = 1e-13;
// Rounds of each side's strategy iteration and of the best answer's policy iteration within one:
// each round improves the values, so they end far sooner; the limits only bound a failure.
constexpr uint32_t MaxStrategyIterations = 200;
constexpr uint32_t MaxAnswerRounds = 200;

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

constexpr uint8_t TurnOf(int s) {
    return s < Half ? 1 : 2;
}

constexpr uint8_t HighestStep(uint8_t options) {
    return options == Options123 ? 3 : options == Options12 ? 2 : options == Options1 ? 1 : 0;
}

// The best of two step values for the player to move: player 1 maximises, player 2 minimises.
inline double Best(uint8_t turn, double a, double b) {
    return turn == 1 ? std::max(a, b) : std::min(a, b);
}

} // namespace

TExactSolution::TExactSolution()
    : StepLimit(TableSize), Next(3 * SlotCount), Valid(TableSize), PredStart(SlotCount + 1),
      Pred(3 * SlotCount), Order(SlotCount), ComponentStart(SlotCount + 1), Component(TableSize),
      V(TableSize), Delta(3 * TableSize), Choice(2 * SlotCount), Exits(SlotCount), Mark(TableSize),
      SavedChoice(2 * SlotCount), Chance(3 * TableSize), TieFreeFlag(TableSize),
      Work(3 * SlotCount), Low(SlotCount) {}

bool TExactSolution::IsPosition(TPoint p1, TPoint p2, uint8_t turn) {
    return (turn == 1 || turn == 2) && IsOnBoard(p1) && IsOnBoard(p2) && !(p1 == p2) &&
           !(p1 == GoalSquare(1)) && !(p2 == GoalSquare(2));
}

int TExactSolution::WinSlot(uint8_t winner, TPoint other) {
    return SlotCount + (winner - 1) * PathLength + PathIndex(other);
}

int TExactSolution::Slot(TPoint p1, TPoint p2, uint8_t turn) {
    return (turn - 1) * Half + PathIndex(p1) * PathLength + PathIndex(p2);
}

double TExactSolution::Value(TPoint p1, TPoint p2, uint8_t turn) const {
    return V[Slot(p1, p2, turn)];
}

bool TExactSolution::Blocked(TPoint p1, TPoint p2, uint8_t turn) const {
    return StepLimit[Slot(p1, p2, turn)] == 0;
}

double TExactSolution::StepValue(TPoint p1, TPoint p2, uint8_t turn, uint8_t steps) const {
    return Q(Slot(p1, p2, turn), steps);
}

uint8_t TExactSolution::BestStep(TPoint p1, TPoint p2, uint8_t turn, uint8_t offered) const {
    return Choice[2 * Slot(p1, p2, turn) + (offered == Options23 ? 1 : 0)];
}

TOutcomeChances TExactSolution::Chances(TPoint p1, TPoint p2, uint8_t turn) const {
    const double* c = &Chance[3 * Slot(p1, p2, turn)];
    // What is left of 1 is the endless games; rounding never makes it negative.
    return {c[0], c[1], c[2], std::max(0.0, 1.0 - c[0] - c[1] - c[2])};
}

bool TExactSolution::TieFree(TPoint p1, TPoint p2, uint8_t turn) const {
    return TieFreeFlag[Slot(p1, p2, turn)] != 0;
}

double TExactSolution::Q(int s, int steps) const {
    return V[Next[3 * s + steps - 1]];
}

// The value of a position from its step values: with all three counts legal the turn offers
// {1,2} or {2,3} at even odds.
double TExactSolution::Backup(int s) const {
    uint8_t turn = TurnOf(s);
    switch (StepLimit[s]) {
    case 1:
        return Q(s, 1);
    case 2:
        return Best(turn, Q(s, 1), Q(s, 2));
    default:
        break;
    }
    double q2 = Q(s, 2);
    return 0.5 * (Best(turn, Q(s, 1), q2) + Best(turn, q2, Q(s, 3)));
}

uint8_t TExactSolution::Better(int s, uint8_t a, uint8_t b, double qa, double qb) const {
    double gain = TurnOf(s) == 1 ? qb - qa : qa - qb;
    return gain > TieTolerance ? b : a;
}

// The value of a win by winner while the other piece stands on other, for player 1.
double TExactSolution::EndValue(uint8_t winner, TPoint other) const {
    double gain = SolvedFor == TObjective::Wins ? 1.0 : double(WinPoints(winner, other));
    return winner == 1 ? gain : -gain;
}

// The value of a game blocked with the pieces on p1 and p2: its bonus for points, 0 for wins.
double TExactSolution::DrawValue(TPoint p1, TPoint p2) const {
    TBlockedDraw draw = BlockedDraw(p1, p2);
    if (SolvedFor == TObjective::Wins || draw.Player == 0) {
        return 0.0;
    }
    return draw.Player == 1 ? draw.Bonus : -double(draw.Bonus);
}

void TExactSolution::BuildMoves(const TBoard& board) {
    TPeltaSearch rules(board);
    for (int s = 0; s < SlotCount; ++s) {
        uint8_t turn = TurnOf(s);
        int i1 = (s % Half) / PathLength;
        int i2 = s % PathLength;
        TPoint p1 = Path.Square[i1];
        TPoint p2 = Path.Square[i2];
        Valid[s] = IsPosition(p1, p2, turn) ? 1 : 0;
        StepLimit[s] = Valid[s] != 0 ? HighestStep(MoveOptions(p1, p2, turn)) : 0;
        for (uint8_t n = 1; n <= 3; ++n) {
            Next[3 * s + n - 1] = 0;
            if (n > StepLimit[s]) {
                continue;
            }
            TSearchPos pos{p1, p2};
            rules.Apply(pos, turn, n);
            TPoint mover = turn == 1 ? pos.P1 : pos.P2;
            if (mover == GoalSquare(turn)) {
                Next[3 * s + n - 1] = WinSlot(turn, turn == 1 ? pos.P2 : pos.P1);
            } else {
                Next[3 * s + n - 1] = Slot(pos.P1, pos.P2, static_cast<uint8_t>(3 - turn));
            }
        }
        V[s] = Valid[s] != 0 && StepLimit[s] == 0 ? DrawValue(p1, p2) : 0.0;
    }
    // The ends by a win, one for each winner and square of the other piece.
    for (uint8_t winner = 1; winner <= 2; ++winner) {
        for (int i = 0; i < PathLength; ++i) {
            int t = WinSlot(winner, Path.Square[i]);
            StepLimit[t] = 0;
            Valid[t] = 0;
            V[t] = EndValue(winner, Path.Square[i]);
            Chance[3 * t] = winner == 1 ? 1.0 : 0.0;
            Chance[3 * t + 1] = 0;
            Chance[3 * t + 2] = winner == 2 ? 1.0 : 0.0;
            Component[t] = -1;
            Mark[t] = 0;
            TieFreeFlag[t] = 1;
        }
    }
    // The predecessors of every slot by any legal step.
    std::fill(PredStart.begin(), PredStart.end(), 0);
    for (int s = 0; s < SlotCount; ++s) {
        for (int n = 1; n <= StepLimit[s]; ++n) {
            if (int t = Next[3 * s + n - 1]; t < SlotCount) {
                ++PredStart[t + 1];
            }
        }
    }
    for (int s = 0; s < SlotCount; ++s) {
        PredStart[s + 1] += PredStart[s];
    }
    std::copy(PredStart.begin(), PredStart.end() - 1, Low.begin());
    for (int s = 0; s < SlotCount; ++s) {
        for (int n = 1; n <= StepLimit[s]; ++n) {
            if (int t = Next[3 * s + n - 1]; t < SlotCount) {
                Pred[Low[t]++] = s;
            }
        }
    }
}

// Tarjan's strongly connected components over the positions that can move, without recursion.
// A component is complete only after every component it leads to, so Order lists the
// components in an order in which each needs only the values of those before it.
void TExactSolution::FindLoops() {
    constexpr int32_t Unvisited = -1;
    constexpr int32_t Done = std::numeric_limits<int32_t>::max();
    std::vector<int32_t>& index = Component; // the visit number until a component is complete
    std::fill(index.begin(), index.end(), Unvisited);
    int32_t* stack = Work.data();            // the positions of open components
    int32_t* call = Work.data() + SlotCount; // the depth-first path (slot, next step)
    int32_t stackSize = 0;
    int32_t counter = 0;
    int32_t ordered = 0;
    int32_t components = 0;
    ComponentStart[0] = 0;
    auto movable = [&](int t) { return t >= 0 && StepLimit[t] != 0; };
    for (int root = 0; root < SlotCount; ++root) {
        if (!movable(root) || index[root] != Unvisited) {
            continue;
        }
        int32_t depth = 0;
        auto open = [&](int s) {
            index[s] = Low[s] = counter++;
            stack[stackSize++] = s;
            Mark[s] = 1;
            call[2 * depth] = s;
            call[2 * depth + 1] = 1;
            ++depth;
        };
        open(root);
        while (depth > 0) {
            int s = call[2 * (depth - 1)];
            int n = call[2 * (depth - 1) + 1];
            if (n <= StepLimit[s]) {
                call[2 * (depth - 1) + 1] = n + 1;
                int t = Next[3 * s + n - 1];
                if (!movable(t)) {
                    continue;
                }
                if (index[t] == Unvisited) {
                    open(t);
                } else if (Mark[t] != 0) {
                    Low[s] = std::min(Low[s], index[t]);
                }
                continue;
            }
            --depth;
            if (depth > 0) {
                int parent = call[2 * (depth - 1)];
                Low[parent] = std::min(Low[parent], Low[s]);
            }
            if (Low[s] == index[s]) {
                int t = 0;
                do {
                    t = stack[--stackSize];
                    Mark[t] = 0;
                    index[t] = Done;
                    Order[ordered++] = t;
                } while (t != s);
                ComponentStart[++components] = ordered;
            }
        }
    }
    ComponentStart.resize(components + 1); // never beyond the capacity reserved at construction
    for (int c = 0; c < components; ++c) {
        for (int k = ComponentStart[c]; k < ComponentStart[c + 1]; ++k) {
            Component[Order[k]] = c;
        }
    }
}

void TExactSolution::ChooseGreedy(int begin, int end) {
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = StepLimit[s];
        uint8_t first = limit == 1 ? 1 : Better(s, 1, 2, Q(s, 1), Q(s, 2));
        Choice[2 * s] = first;
        Choice[2 * s + 1] = limit == 3 ? Better(s, 2, 3, Q(s, 2), Q(s, 3)) : first;
    }
}

// Marks the positions of the component from which the play under the policies can leave it, for
// a win, a blocked end or a later component; from the others it goes round for ever.
void TExactSolution::MarkExits(int begin, int end) {
    int component = Component[Order[begin]];
    int top = 0;
    auto inside = [&](int t) { return t >= 0 && StepLimit[t] != 0 && Component[t] == component; };
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Exits[s] = 0;
        for (int j = 0; j < 2; ++j) {
            if (!inside(Next[3 * s + Choice[2 * s + j] - 1])) {
                Exits[s] = 1;
            }
        }
        if (Exits[s] != 0) {
            Work[top++] = s;
        }
    }
    while (top > 0) {
        int t = Work[--top];
        for (int k = PredStart[t]; k < PredStart[t + 1]; ++k) {
            int p = Pred[k];
            if (Exits[p] != 0 || !inside(p)) {
                continue;
            }
            if (Next[3 * p + Choice[2 * p] - 1] == t || Next[3 * p + Choice[2 * p + 1] - 1] == t) {
                Exits[p] = 1;
                Work[top++] = p;
            }
        }
    }
}

// Solves the equations of the policies' chain for figures of the given width a position (a
// position's figures are the mean of those after its two chosen steps) by Gauss-Seidel sweeps over
// the component's positions from which the play can leave it, until no figure changes by more
// than the tolerance, after the one sweep a single position needs, or after MaxEvaluationSweeps.
// Where the play rarely leaves a loop, the sweeps shrink one error by the same factor each time;
// once that factor has settled, the rest of its geometric series is added at once, and the sweeps
// go on from there.
template <int Width>
void TExactSolution::SolveChain(int begin, int end, double* x, double tolerance) {
    double previous = 0;
    double previousRatio = 0;
    uint32_t steady = 0;
    uint32_t extrapolations = 0;
    for (uint32_t sweep = 0; sweep < MaxEvaluationSweeps; ++sweep) {
        double change = 0;
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            if (Exits[s] == 0) {
                continue;
            }
            const double* a = x + Width * Next[3 * s + Choice[2 * s] - 1];
            const double* b = x + Width * Next[3 * s + Choice[2 * s + 1] - 1];
            for (int i = 0; i < Width; ++i) {
                double d = 0.5 * (a[i] + b[i]) - x[Width * s + i];
                Delta[Width * s + i] = d;
                change = std::max(change, std::abs(d));
                x[Width * s + i] += d;
            }
        }
        if (end - begin == 1 || change <= tolerance) {
            break;
        }
        double ratio = previous > 0 ? change / previous : 0;
        bool settled = ratio > MinSlowRatio && ratio < 1 &&
                       std::abs(ratio - previousRatio) < SettledRatio * (1 - ratio);
        steady = settled ? steady + 1 : 0;
        if (steady >= SteadySweeps && extrapolations < MaxExtrapolations) {
            ++extrapolations;
            double rest = ratio / (1 - ratio);
            for (int k = begin; k < end; ++k) {
                int s = Order[k];
                for (int i = 0; i < Width && Exits[s] != 0; ++i) {
                    x[Width * s + i] += rest * Delta[Width * s + i];
                }
            }
            steady = 0;
            ratio = 0;
            change = 0;
        }
        previousRatio = ratio;
        previous = change;
    }
}

// The exact values of the component's positions under both policies: 0 where the play can never
// leave, elsewhere the solution of the linear equations, by Gauss-Seidel sweeps from the current
// values (after value iteration already near the solution).
void TExactSolution::EvaluatePolicy(int begin, int end) {
    MarkExits(begin, end);
    for (int k = begin; k < end; ++k) {
        if (Exits[Order[k]] == 0) {
            V[Order[k]] = 0;
        }
    }
    SolveChain<1>(begin, end, V.data(), EvaluationTolerance);
}

// How far the current values fall short of a proof: the largest error of a position's own
// equation under the policies, the largest one-move gain of either side's best answer, and the
// loops that either side could keep against the other's policy.
double TExactSolution::CheckPolicy(int begin, int end) {
    Residual = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        double own = 0.5 * (Q(s, Choice[2 * s]) + Q(s, Choice[2 * s + 1]));
        Residual = std::max({Residual, std::abs(own - V[s]), std::abs(Backup(s) - V[s])});
    }
    return std::max({Residual, TrapViolation(begin, end, 1), TrapViolation(begin, end, 2)});
}

bool TExactSolution::Trapped(int t) const {
    return t >= 0 && StepLimit[t] != 0 && Component[t] == Component[Order[TrapBegin]] &&
           Mark[t] != 0;
}

// Marks the positions of the component from which the keeper can hold the play among them for
// ever, the pairs drawn by chance: in every pair it can be offered the keeper has a step that
// stays, and the other side's steps all stay (its chosen ones, or every legal one). With
// onlyWhereLosing, among the positions whose values promise the other side more than 0.
void TExactSolution::FindTrap(int begin, int end, uint8_t keeper, TOtherSteps other,
                              bool onlyWhereLosing) {
    TrapBegin = begin;
    auto holds = [&](int s) {
        uint8_t limit = StepLimit[s];
        if (TurnOf(s) != keeper && other == TOtherSteps::Chosen) {
            return Trapped(Next[3 * s + Choice[2 * s] - 1]) &&
                   Trapped(Next[3 * s + Choice[2 * s + 1] - 1]);
        }
        bool one = Trapped(Next[3 * s]);
        bool two = limit >= 2 && Trapped(Next[3 * s + 1]);
        bool three = limit == 3 && Trapped(Next[3 * s + 2]);
        if (TurnOf(s) != keeper) {
            return one && (limit < 2 || two) && (limit < 3 || three);
        }
        return limit == 1 ? one : limit == 2 ? one || two : (one || two) && (two || three);
    };
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        double promise = keeper == 2 ? V[s] : -V[s]; // to the other side
        Mark[s] = !onlyWhereLosing || promise > ProofTolerance ? 1 : 0;
    }
    int top = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        if (Mark[s] != 0 && !holds(s)) {
            Mark[s] = 0;
            Work[top++] = s;
        }
        // Removing s can break earlier positions: their check follows from the worklist.
        while (top > 0) {
            int t = Work[--top];
            for (int j = PredStart[t]; j < PredStart[t + 1]; ++j) {
                int p = Pred[j];
                if (Trapped(p) && !holds(p)) {
                    Mark[p] = 0;
                    Work[top++] = p;
                }
            }
        }
    }
}

// A game that never ends scores 0, so where the keeper can hold the play for ever against the
// other side's policy, that policy proves nothing unless its values give the other side at most
// 0 there. Returns how much more than 0 they promise it.
double TExactSolution::TrapViolation(int begin, int end, uint8_t keeper) {
    FindTrap(begin, end, keeper, TOtherSteps::Chosen, false);
    double violation = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        if (Mark[s] != 0) {
            violation = std::max(violation, keeper == 2 ? V[s] : -V[s]);
        }
    }
    return violation;
}

// Switches the side's choices to a step whose value is better by more than a tie on the current
// values, and only then, so that strategy iteration cannot go round in circles. Returns whether
// anything changed.
bool TExactSolution::ImproveStrictly(int begin, int end, uint8_t side) {
    bool changed = false;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = StepLimit[s];
        if (TurnOf(s) != side || limit == 1) {
            continue;
        }
        for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
            auto a = static_cast<uint8_t>(j + 1);
            uint8_t current = Choice[2 * s + j];
            uint8_t other = current == a ? static_cast<uint8_t>(a + 1) : a;
            double gain = side == 1 ? Q(s, other) - Q(s, current) : Q(s, current) - Q(s, other);
            if (gain > TieTolerance) {
                Choice[2 * s + j] = other;
                changed = true;
            }
        }
        if (limit < 3) {
            Choice[2 * s + 1] = Choice[2 * s];
        }
    }
    return changed;
}

// Where the keeper can hold the play for ever in positions whose values promise the other side
// more than the 0 of a game that never ends, it does: its choices there become steps that stay.
// Returns whether anything changed.
bool TExactSolution::KeepLoops(int begin, int end, uint8_t keeper, TOtherSteps other) {
    FindTrap(begin, end, keeper, other, true);
    bool changed = false;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = StepLimit[s];
        if (Mark[s] == 0 || TurnOf(s) != keeper) {
            continue;
        }
        for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
            auto a = static_cast<uint8_t>(j + 1);
            uint8_t current = Choice[2 * s + j];
            if (Trapped(Next[3 * s + current - 1])) {
                continue;
            }
            Choice[2 * s + j] = current == a && limit > 1 ? static_cast<uint8_t>(a + 1) : a;
            changed = true;
        }
        if (limit < 3) {
            Choice[2 * s + 1] = Choice[2 * s];
        }
    }
    return changed;
}

// Policy iteration of the responder against the other side's fixed choices: on return the
// responder's choices are its best answer and V holds their exact values.
void TExactSolution::BestAnswer(int begin, int end, uint8_t responder) {
    for (uint32_t round = 0; round < MaxAnswerRounds; ++round) {
        EvaluatePolicy(begin, end);
        if (!KeepLoops(begin, end, responder, TOtherSteps::Chosen) &&
            !ImproveStrictly(begin, end, responder)) {
            return;
        }
    }
    EvaluatePolicy(begin, end);
}

// Strategy iteration of one side against the other's exact best answer, which makes its values
// rise round by round until no step improves them: then its choices are optimal, and what the
// best answer leaves it is what they guarantee. A loop it can hold against every step of the
// other side, where the values promise it less than 0, it holds.
void TExactSolution::ImproveAgainstBestAnswer(int begin, int end, uint8_t improver) {
    for (uint32_t round = 0; round < MaxStrategyIterations; ++round) {
        ++Stats.StrategyIterations;
        BestAnswer(begin, end, static_cast<uint8_t>(3 - improver));
        if (!KeepLoops(begin, end, improver, TOtherSteps::Any) &&
            !ImproveStrictly(begin, end, improver)) {
            return;
        }
    }
}

// The fallback where the greedy policies of value iteration fail the check: an optimal policy for
// each side by its own strategy iteration. Each side's policy with the other's best answer to it
// is checked, and then the two optimal policies against each other; the first that holds is the
// proof. Returns the gap of the last.
double TExactSolution::StrategyIteration(int begin, int end) {
    ImproveAgainstBestAnswer(begin, end, 1);
    double gap = CheckPolicy(begin, end);
    if (gap <= ProofTolerance) {
        return gap;
    }
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        SavedChoice[2 * s] = Choice[2 * s];
        SavedChoice[2 * s + 1] = Choice[2 * s + 1];
    }
    ImproveAgainstBestAnswer(begin, end, 2);
    gap = CheckPolicy(begin, end);
    if (gap <= ProofTolerance) {
        return gap;
    }
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        if (TurnOf(s) == 1) {
            Choice[2 * s] = SavedChoice[2 * s];
            Choice[2 * s + 1] = SavedChoice[2 * s + 1];
        }
    }
    EvaluatePolicy(begin, end);
    return CheckPolicy(begin, end);
}

// Gauss-Seidel sweeps of value iteration over a component until no value changes by more than
// the tolerance, or until the component has had the given number of sweeps in all.
void TExactSolution::IterateValues(int begin, int end, double tolerance, uint32_t sweeps) {
    while (ComponentSweeps < sweeps) {
        ++ComponentSweeps;
        double change = 0;
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            double v = Backup(s);
            change = std::max(change, std::abs(v - V[s]));
            V[s] = v;
        }
        if (change <= tolerance) {
            break;
        }
    }
    Stats.Sweeps = std::max(Stats.Sweeps, ComponentSweeps);
}

void TExactSolution::SolveComponent(int begin, int end) {
    if (end - begin == 1) {
        int s = Order[begin];
        V[s] = Backup(s); // no loop: every step leads to a solved position
        ChooseGreedy(begin, end);
        Exits[s] = 1;
        SolveChances(begin, end);
        SolveTieFree(begin, end);
        return;
    }
    ComponentSweeps = 0;
    // Value iteration to a first precision is usually enough for the greedy policies to be
    // optimal, and their exact evaluation then gives the values to the last digits. Where the
    // check fails, each side's policy is made optimal by strategy iteration.
    IterateValues(begin, end, RoughTolerance, RoughSweeps);
    ChooseGreedy(begin, end);
    EvaluatePolicy(begin, end);
    double gap = CheckPolicy(begin, end);
    if (gap > ProofTolerance) {
        gap = StrategyIteration(begin, end);
    }
    Stats.CertificateGap = std::max(Stats.CertificateGap, gap);
    Stats.Residual = std::max(Stats.Residual, Residual);
    SolveChances(begin, end);
    SolveTieFree(begin, end);
}

// The chances of each end under the policies, from those of the positions the component leads to.
void TExactSolution::SolveChances(int begin, int end) {
    for (int k = begin; k < end; ++k) {
        std::fill_n(&Chance[3 * Order[k]], 3, 0.0);
    }
    SolveChain<3>(begin, end, Chance.data(), ChanceTolerance);
}

// A position is tie-free unless it, or a position the play can reach from it, has two optimal
// steps in an offered pair whose chances differ.
void TExactSolution::SolveTieFree(int begin, int end) {
    auto chancesOf = [&](int s, uint8_t n, int i) {
        int t = Next[3 * s + n - 1];
        return Chance[3 * t + i];
    };
    auto tiedApart = [&](int s, uint8_t a) {
        if (std::abs(Q(s, a) - Q(s, a + 1)) > TieTolerance) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            if (std::abs(chancesOf(s, a, i) - chancesOf(s, a + 1, i)) > ProofTolerance) {
                return true;
            }
        }
        return false;
    };
    int top = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = StepLimit[s];
        bool free = !(limit >= 2 && tiedApart(s, 1)) && !(limit == 3 && tiedApart(s, 2));
        for (int j = 0; j < 2 && free; ++j) {
            int t = Next[3 * s + Choice[2 * s + j] - 1];
            free = TieFreeFlag[t] != 0 || Component[t] == Component[s];
        }
        TieFreeFlag[s] = free ? 1 : 0;
        if (!free) {
            Work[top++] = s;
        }
    }
    while (top > 0) {
        int t = Work[--top];
        for (int k = PredStart[t]; k < PredStart[t + 1]; ++k) {
            int p = Pred[k];
            if (TieFreeFlag[p] == 0 || StepLimit[p] == 0 || Component[p] != Component[t]) {
                continue;
            }
            if (Next[3 * p + Choice[2 * p] - 1] == t || Next[3 * p + Choice[2 * p + 1] - 1] == t) {
                TieFreeFlag[p] = 0;
                Work[top++] = p;
            }
        }
    }
}

void TExactSolution::Solve(const TBoard& board, TObjective objective) {
    Stats = {};
    SolvedFor = objective;
    ComponentStart.resize(SlotCount + 1);
    BuildMoves(board);
    for (int s = 0; s < SlotCount; ++s) {
        // Blocked positions: their end value, a draw, tie-free; no position: nothing at all.
        Choice[2 * s] = Choice[2 * s + 1] = 0;
        TieFreeFlag[s] = Valid[s];
        Chance[3 * s] = Chance[3 * s + 2] = 0;
        Chance[3 * s + 1] = Valid[s] != 0 && StepLimit[s] == 0 ? 1.0 : 0.0;
        Component[s] = -1;
        Mark[s] = 0;
    }
    FindLoops();
    for (std::size_t c = 0; c + 1 < ComponentStart.size(); ++c) {
        SolveComponent(ComponentStart[c], ComponentStart[c + 1]);
    }
    Stats.Proven = Stats.CertificateGap <= ProofTolerance;
    Stats.Method = Stats.StrategyIterations > 0
                       ? "strongly connected components, Gauss-Seidel value iteration, exact "
                         "policy evaluation, strategy iteration"
                       : "strongly connected components, Gauss-Seidel value iteration, exact "
                         "policy evaluation";
}
