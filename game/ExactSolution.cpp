#include "game/ExactSolution.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Two step values closer than this are a tie: the game's tie rule (the smaller step) decides. For
// points, whose values run to about 1,600 and carry rounding of up to about 1e-10, the proof's own
// tolerance; for wins, whose values are at most 1, ten times less, so that taking the smaller of
// two chances that differ by a hair does not use up what the proof allows, yet a hundred times
// above the exact evaluation's rounding (at 1e-12, strategy iteration chased rounding round in
// circles on some boards).
constexpr double PointsTie = 1e-9;
constexpr double WinsTie = 1e-10;
// Value iteration stops once no value changes by more than this in a sweep, or after RoughSweeps;
// the exact evaluation of the greedy policies of its values then proves them, or strategy
// iteration takes over.
constexpr double RoughTolerance = 1e-3;
constexpr uint32_t RoughSweeps = 80;
// The exact evaluation of a policy sweeps to the precision of the doubles, unless the sweeps
// still needed, foreseen every RateSweeps sweeps from their rate, would cost more than solving the
// chain by elimination: about EliminationCost sweeps of one figure a position (measured on the
// game's boards), or unless they reach MaxChainSweeps.
constexpr double EvaluationTolerance = 1e-12;
constexpr double ChanceTolerance = 1e-13;
constexpr uint32_t RateSweeps = 10;
constexpr double EliminationCost = 20;
constexpr uint32_t MaxChainSweeps = 1000;
// Rounds of each side's strategy iteration and of the best answer's policy iteration within one:
// each round improves the values, so they end far sooner; the limits only bound a failure.
constexpr uint32_t MaxStrategyIterations = 200;
constexpr uint32_t MaxAnswerRounds = 200;

constexpr uint8_t TurnOf(int s) {
    return TPositionGraph::TurnOf(s);
}

} // namespace

TExactSolution::TExactSolution()
    : Check(Graph), Order(SlotCount), ComponentStart(SlotCount + 1), Component(TableSize),
      V(TableSize), Choice(2 * SlotCount), Exits(SlotCount), SavedChoice(2 * SlotCount),
      Local(SlotCount), Solved(3 * SlotCount), Gains(3 * SlotCount), FactoredChoice(2 * SlotCount),
      Chance(3 * TableSize), TieFreeFlag(TableSize), Mark(TableSize), Work(3 * SlotCount),
      Low(SlotCount) {}

bool TExactSolution::IsPosition(TPoint p1, TPoint p2, uint8_t turn) {
    return (turn == 1 || turn == 2) && IsOnBoard(p1) && IsOnBoard(p2) && !(p1 == p2) &&
           !(p1 == GoalSquare(1)) && !(p2 == GoalSquare(2));
}

double TExactSolution::Value(TPoint p1, TPoint p2, uint8_t turn) const {
    return V[TPositionGraph::Slot(p1, p2, turn)];
}

bool TExactSolution::Blocked(TPoint p1, TPoint p2, uint8_t turn) const {
    return Graph.Limit(TPositionGraph::Slot(p1, p2, turn)) == 0;
}

double TExactSolution::StepValue(TPoint p1, TPoint p2, uint8_t turn, uint8_t steps) const {
    return Q(TPositionGraph::Slot(p1, p2, turn), steps);
}

uint8_t TExactSolution::BestStep(TPoint p1, TPoint p2, uint8_t turn, uint8_t offered) const {
    return Choice[2 * TPositionGraph::Slot(p1, p2, turn) + (offered == Options23 ? 1 : 0)];
}

TOutcomeChances TExactSolution::Chances(TPoint p1, TPoint p2, uint8_t turn) const {
    return ChancesOf(TPositionGraph::Slot(p1, p2, turn));
}

TOutcomeChances TExactSolution::StepChances(TPoint p1, TPoint p2, uint8_t turn,
                                            uint8_t steps) const {
    return ChancesOf(Graph.Next(TPositionGraph::Slot(p1, p2, turn), steps));
}

TOutcomeChances TExactSolution::ChancesOf(int s) const {
    const double* c = &Chance[3 * s];
    // What is left of 1 is the endless games; rounding never makes it negative.
    return {c[0], c[1], c[2], std::max(0.0, 1.0 - c[0] - c[1] - c[2])};
}

bool TExactSolution::TieFree(TPoint p1, TPoint p2, uint8_t turn) const {
    return TieFreeFlag[TPositionGraph::Slot(p1, p2, turn)] != 0;
}

double TExactSolution::Q(int s, int steps) const {
    return V[Graph.Next(s, steps)];
}

std::span<const int32_t> TExactSolution::Positions(int begin, int end) const {
    return {Order.data() + begin, Order.data() + end};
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
    auto movable = [&](int t) { return Graph.Limit(t) != 0; };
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
            if (n <= Graph.Limit(s)) {
                call[2 * (depth - 1) + 1] = n + 1;
                int t = Graph.Next(s, n);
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
        uint8_t limit = Graph.Limit(s);
        auto better = [&](uint8_t a, uint8_t b) {
            double gain = TurnOf(s) == 1 ? Q(s, b) - Q(s, a) : Q(s, a) - Q(s, b);
            return gain > Tie ? b : a;
        };
        uint8_t first = limit == 1 ? 1 : better(1, 2);
        Choice[2 * s] = first;
        Choice[2 * s + 1] = limit == 3 ? better(2, 3) : first;
    }
}

// Marks the positions of the component from which the play under the policies can leave it, for
// a win, a blocked end or a later component; from the others it goes round for ever.
void TExactSolution::MarkExits(int begin, int end) {
    int component = Component[Order[begin]];
    int top = 0;
    auto inside = [&](int t) { return Graph.Limit(t) != 0 && Component[t] == component; };
    auto leadsTo = [&](int p, int t) {
        return Graph.Next(p, Choice[2 * p]) == t || Graph.Next(p, Choice[2 * p + 1]) == t;
    };
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Exits[s] =
            !inside(Graph.Next(s, Choice[2 * s])) || !inside(Graph.Next(s, Choice[2 * s + 1])) ? 1
                                                                                               : 0;
        if (Exits[s] != 0) {
            Work[top++] = s;
        }
    }
    while (top > 0) {
        int t = Work[--top];
        for (int p : Graph.Predecessors(t)) {
            if (Exits[p] == 0 && inside(p) && leadsTo(p, t)) {
                Exits[p] = 1;
                Work[top++] = p;
            }
        }
    }
}

// Solves the equations of the policies' chain for figures of the given width a position (a
// position's figures are the mean of those after its two chosen steps) over the component's
// positions from which the play can leave it. Gauss-Seidel sweeps settle most chains in a few
// dozen; where the play rarely leaves a loop they would take thousands, and the equations are
// solved by elimination instead.
template <int Width>
void TExactSolution::SolveChain(int begin, int end, double* x, double tolerance) {
    if (Factored(begin, end)) {
        SolveFactoredChain(begin, end, Width, x);
        return;
    }
    double earlier = 0; // the change of RateSweeps sweeps ago
    double rate = 0;    // by which the changes shrink a sweep, as last measured
    for (uint32_t sweep = 0; sweep < MaxChainSweeps; ++sweep) {
        double change = 0;
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            if (Exits[s] == 0) {
                continue;
            }
            const double* a = x + Width * Graph.Next(s, Choice[2 * s]);
            const double* b = x + Width * Graph.Next(s, Choice[2 * s + 1]);
            for (int i = 0; i < Width; ++i) {
                double v = 0.5 * (a[i] + b[i]);
                change = std::max(change, std::abs(v - x[Width * s + i]));
                x[Width * s + i] = v;
            }
        }
        // What the changes still to come add up to, at that rate.
        double rest = rate > 0 && rate < 1 ? change * rate / (1 - rate) : change;
        if (end - begin == 1 || (change <= tolerance && rest <= tolerance)) {
            return;
        }
        if (sweep % RateSweeps != 0) {
            continue;
        }
        // The sweeps still needed at the rate of the last ones, against what elimination costs.
        rate = earlier > 0 ? std::pow(change / earlier, 1.0 / RateSweeps) : 0;
        earlier = change;
        if (rate >= 1 ||
            (rate > 0 && Width * std::log(tolerance / change) / std::log(rate) > EliminationCost)) {
            break;
        }
    }
    int component = Component[Order[begin]];
    int n = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Local[s] = Exits[s] != 0 ? n++ : -1;
    }
    Elimination.Reset(n, Width);
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        for (int j = 0; j < 2 && Exits[s] != 0; ++j) {
            int t = Graph.Next(s, Choice[2 * s + j]);
            if (Graph.Limit(t) != 0 && Component[t] == component && Exits[t] != 0) {
                Elimination.AddMove(Local[s], Local[t], 0.5);
            } else {
                Elimination.AddExit(Local[s], 0.5, x + Width * t); // solved, or 0 for ever
            }
        }
    }
    Elimination.Solve(Solved.data());
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        for (int i = 0; i < Width && Exits[s] != 0; ++i) {
            x[Width * s + i] = Solved[Width * Local[s] + i];
        }
        FactoredChoice[2 * s] = Choice[2 * s];
        FactoredChoice[2 * s + 1] = Choice[2 * s + 1];
    }
    FactoredBegin = begin;
    FactoredEnd = end;
}

// Whether the last elimination was of this component's chain under the policies it has now, so
// that the chances solve the same equations for other ends.
bool TExactSolution::Factored(int begin, int end) const {
    if (begin != FactoredBegin || end != FactoredEnd) {
        return false;
    }
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        if (FactoredChoice[2 * s] != Choice[2 * s] ||
            FactoredChoice[2 * s + 1] != Choice[2 * s + 1]) {
            return false;
        }
    }
    return true;
}

void TExactSolution::SolveFactoredChain(int begin, int end, int width, double* x) {
    int component = Component[Order[begin]];
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        for (int i = 0; i < width && Local[s] >= 0; ++i) {
            Gains[width * Local[s] + i] = 0;
        }
    }
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        for (int j = 0; j < 2 && Local[s] >= 0; ++j) {
            int t = Graph.Next(s, Choice[2 * s + j]);
            if (Graph.Limit(t) == 0 || Component[t] != component || Local[t] < 0) {
                for (int i = 0; i < width; ++i) {
                    Gains[width * Local[s] + i] += 0.5 * x[width * t + i];
                }
            }
        }
    }
    Elimination.SolveAgain(width, Gains.data(), Solved.data());
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        for (int i = 0; i < width && Local[s] >= 0; ++i) {
            x[width * s + i] = Solved[width * Local[s] + i];
        }
    }
}

// The exact values of the component's positions under both policies: 0 where the play can never
// leave, elsewhere the solution of the chain's equations.
void TExactSolution::EvaluatePolicy(int begin, int end) {
    MarkExits(begin, end);
    for (int k = begin; k < end; ++k) {
        if (Exits[Order[k]] == 0) {
            V[Order[k]] = 0;
        }
    }
    SolveChain<1>(begin, end, V.data(), EvaluationTolerance);
}

// How far the component's values and policies fall short of a proof.
double TExactSolution::CheckPolicy(int begin, int end) {
    TCheckResult result = Check.Check(Positions(begin, end), V.data(), Choice.data());
    Residual = result.BestAnswer;
    return result.Gap();
}

// Switches the side's choices to a step whose value is better by more than a tie on the current
// values, and only then, so that strategy iteration cannot go round in circles. Returns whether
// anything changed.
bool TExactSolution::ImproveStrictly(int begin, int end, uint8_t side) {
    bool changed = false;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = Graph.Limit(s);
        if (TurnOf(s) != side || limit == 1) {
            continue;
        }
        for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
            auto a = static_cast<uint8_t>(j + 1);
            uint8_t current = Choice[2 * s + j];
            uint8_t other = current == a ? static_cast<uint8_t>(a + 1) : a;
            double gain = side == 1 ? Q(s, other) - Q(s, current) : Q(s, current) - Q(s, other);
            if (gain > Tie) {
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

// Where the keeper can hold the play for ever among positions whose values promise the other
// side more than the 0 of a game that never ends, it does: its choices there become steps that
// stay. Returns whether anything changed.
bool TExactSolution::KeepLoops(int begin, int end, uint8_t keeper, TOtherSteps other) {
    Check.FindTrap(Positions(begin, end), keeper, other, ProofTolerance, V.data(), Choice.data());
    bool changed = false;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = Graph.Limit(s);
        if (!Check.Trapped(s) || TurnOf(s) != keeper) {
            continue;
        }
        for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
            auto a = static_cast<uint8_t>(j + 1);
            uint8_t current = Choice[2 * s + j];
            if (!Check.Trapped(Graph.Next(s, current))) {
                Choice[2 * s + j] = current == a && limit > 1 ? static_cast<uint8_t>(a + 1) : a;
                changed = true;
            }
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

// The policies keep whichever of two steps that prove equal they came to, on the rough values of
// value iteration or in strategy iteration: the game's tie rule, the smaller step, is restored
// wherever the proof still holds with it (a tie taken the other way can close a loop that the
// proof must refuse).
void TExactSolution::PreferSmallerTies(int begin, int end) {
    bool changed = false;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t limit = Graph.Limit(s);
        SavedChoice[2 * s] = Choice[2 * s];
        SavedChoice[2 * s + 1] = Choice[2 * s + 1];
        for (int j = 0; j < (limit == 3 ? 2 : 1) && limit > 1; ++j) {
            auto a = static_cast<uint8_t>(j + 1);
            if (Choice[2 * s + j] != a && std::abs(Q(s, a) - Q(s, a + 1)) <= Tie) {
                Choice[2 * s + j] = a;
                changed = true;
            }
        }
        if (limit < 3) {
            Choice[2 * s + 1] = Choice[2 * s];
        }
    }
    if (!changed) {
        return;
    }
    EvaluatePolicy(begin, end);
    if (CheckPolicy(begin, end) <= ProofTolerance) {
        return;
    }
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Choice[2 * s] = SavedChoice[2 * s];
        Choice[2 * s + 1] = SavedChoice[2 * s + 1];
    }
    EvaluatePolicy(begin, end);
    CheckPolicy(begin, end);
}

// Gauss-Seidel sweeps of value iteration over a component until no value changes by more than
// the tolerance, or until the component has had the given number of sweeps in all.
void TExactSolution::IterateValues(int begin, int end, double tolerance, uint32_t sweeps) {
    while (ComponentSweeps < sweeps) {
        ++ComponentSweeps;
        double change = 0;
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            double v = Graph.Backup(s, V.data());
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
        V[s] = Graph.Backup(s, V.data()); // no loop: every step leads to a solved position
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
    if (gap <= ProofTolerance) {
        PreferSmallerTies(begin, end);
    }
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
    auto chancesOf = [&](int s, uint8_t n, int i) { return Chance[3 * Graph.Next(s, n) + i]; };
    auto tiedApart = [&](int s, uint8_t a) {
        if (std::abs(Q(s, a) - Q(s, a + 1)) > Tie) {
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
        uint8_t limit = Graph.Limit(s);
        bool free = !(limit >= 2 && tiedApart(s, 1)) && !(limit == 3 && tiedApart(s, 2));
        for (int j = 0; j < 2 && free; ++j) {
            int t = Graph.Next(s, Choice[2 * s + j]);
            free = TieFreeFlag[t] != 0 || Component[t] == Component[s];
        }
        TieFreeFlag[s] = free ? 1 : 0;
        if (!free) {
            Work[top++] = s;
        }
    }
    while (top > 0) {
        int t = Work[--top];
        for (int p : Graph.Predecessors(t)) {
            if (TieFreeFlag[p] == 0 || Graph.Limit(p) == 0 || Component[p] != Component[t]) {
                continue;
            }
            if (Graph.Next(p, Choice[2 * p]) == t || Graph.Next(p, Choice[2 * p + 1]) == t) {
                TieFreeFlag[p] = 0;
                Work[top++] = p;
            }
        }
    }
}

void TExactSolution::Solve(const TBoard& board, TObjective objective) {
    Stats = {};
    SolvedFor = objective;
    Tie = objective == TObjective::Wins ? WinsTie : PointsTie;
    ComponentStart.resize(SlotCount + 1);
    Graph.Build(board, objective);
    for (int s = 0; s < TableSize; ++s) {
        // Ends: their value, their end's chance, tie-free; no position: nothing at all.
        bool win1 = s >= SlotCount && s < SlotCount + PathLength;
        bool win2 = s >= SlotCount + PathLength;
        V[s] = Graph.IsEnd(s) ? Graph.EndValue(s) : 0.0;
        Chance[3 * s] = win1 ? 1.0 : 0.0;
        Chance[3 * s + 1] = Graph.IsEnd(s) && !win1 && !win2 ? 1.0 : 0.0;
        Chance[3 * s + 2] = win2 ? 1.0 : 0.0;
        TieFreeFlag[s] = Graph.IsPosition(s) || win1 || win2 ? 1 : 0;
        Component[s] = -1;
        Mark[s] = 0;
        if (s < SlotCount) {
            Choice[2 * s] = Choice[2 * s + 1] = 0;
        }
    }
    FindLoops();
    FactoredBegin = FactoredEnd = -1;
    for (std::size_t c = 0; c + 1 < ComponentStart.size(); ++c) {
        SolveComponent(ComponentStart[c], ComponentStart[c + 1]);
    }
    // The proof: the whole board's values and policies, checked from the graph alone.
    Stats.CertificateGap = Check.CheckAll(V.data(), Choice.data()).Gap();
    Stats.Proven = Stats.CertificateGap <= ProofTolerance;
    Stats.Method = Stats.StrategyIterations > 0
                       ? "strongly connected components, Gauss-Seidel value iteration, exact "
                         "policy evaluation, strategy iteration of each side against the "
                         "other's exact best answer"
                       : "strongly connected components, Gauss-Seidel value iteration, exact "
                         "policy evaluation";
}
