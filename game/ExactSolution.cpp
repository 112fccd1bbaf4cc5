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
// Value iteration stops once no value changes by more than this in a sweep: first roughly, then,
// where the greedy policies of the rough values fail the check, to full precision.
constexpr double RoughTolerance = 1e-9;
constexpr double SweepTolerance = 1e-12;
// Values that have not settled after this many sweeps are tried as they are: the exact evaluation
// of their greedy policies proves them, or value iteration goes on to MaxSweeps, after which the
// loops are left to strategy iteration.
constexpr uint32_t RoughSweeps = 300;
constexpr uint32_t MaxSweeps = 2000;
// The exact evaluation of a policy iterates to the precision of the doubles; a chain that has not
// settled after this many sweeps counts as evaluated as far as it goes, and the check decides.
constexpr double EvaluationTolerance = 1e-12;
constexpr uint32_t MaxEvaluationSweeps = 100000;
constexpr double ChanceTolerance = 1e-13;
constexpr uint32_t MaxStrategyIterations = 200;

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
      V(TableSize), Choice(2 * SlotCount), Exits(SlotCount), Mark(TableSize), Moves(TableSize),
      Target(SlotCount), Layer(TableSize), Chance(3 * TableSize), TieFreeFlag(TableSize),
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

// Gauss-Seidel sweeps over the component's positions from which the play can leave it: update(s)
// sets the figures of s from its policies' steps and returns how much they changed. The sweeps end
// when no figure changes by more than the tolerance, after the one sweep a single position needs
// (its steps all leave), or after MaxEvaluationSweeps.
template <class TUpdate>
void TExactSolution::SweepExits(int begin, int end, double tolerance, TUpdate update) {
    for (uint32_t sweep = 0; sweep < MaxEvaluationSweeps; ++sweep) {
        double change = 0;
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            if (Exits[s] != 0) {
                change = std::max(change, update(s));
            }
        }
        if (end - begin == 1 || change <= tolerance) {
            break;
        }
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
    SweepExits(begin, end, EvaluationTolerance, [&](int s) {
        double v = 0.5 * (Q(s, Choice[2 * s]) + Q(s, Choice[2 * s + 1]));
        double change = std::abs(v - V[s]);
        V[s] = v;
        return change;
    });
}

// How far the current values fall short of a proof: the largest one-move gain of either side's
// best answer, and the loops that either side could keep against the other's policy.
double TExactSolution::CheckPolicy(int begin, int end) {
    Residual = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Residual = std::max(Residual, std::abs(Backup(s) - V[s]));
    }
    return std::max({Residual, TrapViolation(begin, end, 1), TrapViolation(begin, end, 2)});
}

// The positions of the component from which the keeper can hold the play in it for ever, with the
// other side on its policy and the pairs drawn by chance: a game that never ends scores 0, so the
// policy of the other side proves nothing there unless its values give it at most 0. Leaves the
// positions marked in Mark; returns how much more than 0 the values promise the other side.
double TExactSolution::TrapViolation(int begin, int end, uint8_t keeper) {
    int component = Component[Order[begin]];
    auto inTrap = [&](int t) {
        return t >= 0 && StepLimit[t] != 0 && Component[t] == component && Mark[t] != 0;
    };
    // The keeper needs a step into the trap in every pair it can be offered; the other side's
    // chosen steps must all stay in it.
    auto holds = [&](int s) {
        uint8_t limit = StepLimit[s];
        if (TurnOf(s) != keeper) {
            return inTrap(Next[3 * s + Choice[2 * s] - 1]) &&
                   inTrap(Next[3 * s + Choice[2 * s + 1] - 1]);
        }
        bool one = inTrap(Next[3 * s]);
        bool two = limit >= 2 && inTrap(Next[3 * s + 1]);
        bool three = limit == 3 && inTrap(Next[3 * s + 2]);
        return limit == 1 ? one : limit == 2 ? one || two : (one || two) && (two || three);
    };
    for (int k = begin; k < end; ++k) {
        Mark[Order[k]] = 1;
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
                if (inTrap(p) && !holds(p)) {
                    Mark[p] = 0;
                    Work[top++] = p;
                }
            }
        }
    }
    double violation = 0;
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        if (Mark[s] != 0) {
            violation = std::max(violation, keeper == 2 ? V[s] : -V[s]);
        }
    }
    return violation;
}

// Expected moves until the play leaves the component under the policies; infinite where it never
// does.
void TExactSolution::ExpectedMoves(int begin, int end) {
    int component = Component[Order[begin]];
    auto moves = [&](int t) {
        return t >= 0 && StepLimit[t] != 0 && Component[t] == component ? Moves[t] : 0.0;
    };
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        Moves[s] = Exits[s] != 0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    SweepExits(begin, end, 1e-9, [&](int s) {
        double m = 1 + 0.5 * (moves(Next[3 * s + Choice[2 * s] - 1]) +
                              moves(Next[3 * s + Choice[2 * s + 1] - 1]));
        double change = std::abs(m - Moves[s]);
        Moves[s] = m;
        return change;
    });
}

// One round of strategy iteration. Where one side can keep a loop for ever against the other's
// policy and the values promise that other side more than 0 there, the keeper keeps it. Otherwise
// each side switches to a step that is better on the current exact values; of equal steps it
// takes the one that reaches its gain sooner, or its loss later. Returns false when nothing
// changes.
bool TExactSolution::ImprovePolicy(int begin, int end) {
    int component = Component[Order[begin]];
    bool changed = false;
    for (uint8_t keeper = 1; keeper <= 2; ++keeper) {
        if (TrapViolation(begin, end, keeper) <= ProofTolerance) {
            continue;
        }
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            if (Mark[s] == 0 || TurnOf(s) != keeper) {
                continue;
            }
            auto keeps = [&](uint8_t n) {
                int t = Next[3 * s + n - 1];
                return t >= 0 && StepLimit[t] != 0 && Component[t] == component && Mark[t] != 0;
            };
            uint8_t limit = StepLimit[s];
            uint8_t first = keeps(1) || limit == 1 ? 1 : 2;
            uint8_t second = limit == 3 ? (keeps(2) ? 2 : 3) : first;
            changed = changed || first != Choice[2 * s] || second != Choice[2 * s + 1];
            Choice[2 * s] = first;
            Choice[2 * s + 1] = second;
        }
    }
    if (changed) {
        return true;
    }
    ExpectedMoves(begin, end);
    auto movesAfter = [&](int s, uint8_t n) {
        int t = Next[3 * s + n - 1];
        return t >= 0 && StepLimit[t] != 0 && Component[t] == component ? Moves[t] : 0.0;
    };
    for (int k = begin; k < end; ++k) {
        int s = Order[k];
        uint8_t turn = TurnOf(s);
        uint8_t limit = StepLimit[s];
        for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
            if (limit == 1) {
                continue;
            }
            uint8_t a = j == 0 ? 1 : 2;
            uint8_t b = static_cast<uint8_t>(a + 1);
            uint8_t current = Choice[2 * s + j];
            uint8_t other = current == a ? b : a;
            double qc = Q(s, current);
            double qo = Q(s, other);
            double gain = turn == 1 ? qo - qc : qc - qo;
            bool take = gain > TieTolerance;
            if (!take && gain >= -TieTolerance) {
                double mine = turn == 1 ? qc : -qc; // what the tied steps promise the mover
                double mc = movesAfter(s, current);
                double mo = movesAfter(s, other);
                take = (mine > TieTolerance && mo < mc - 1e-9) ||
                       (mine < -TieTolerance && mo > mc + 1e-9);
            }
            if (take) {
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

// Where the greedy policies go round a loop for ever, the side that gains there must leave it:
// among its optimal steps on the values of value iteration, each side takes the one nearest to a
// way out of the positions where it gains (a gain sooner), found layer by layer from those ways
// out; where it loses it keeps the smaller step and leaves the way out to the other side.
void TExactSolution::ChooseWayOut(int begin, int end) {
    int component = Component[Order[begin]];
    ChooseGreedy(begin, end);
    auto optimal = [&](int s, uint8_t n, uint8_t a) {
        double best = Best(TurnOf(s), Q(s, a), Q(s, a + 1));
        return std::abs(Q(s, n) - best) <= TieTolerance;
    };
    for (uint8_t side = 1; side <= 2; ++side) {
        auto gains = [&](int t) {
            return t >= 0 && StepLimit[t] != 0 && Component[t] == component &&
                   (side == 1 ? V[t] > TieTolerance : V[t] < -TieTolerance);
        };
        // Layer[t]: 0 outside the gains, otherwise the round in which t joined; -1 not yet.
        auto layerOf = [&](int t) { return gains(t) ? Layer[t] : 0; };
        for (int k = begin; k < end; ++k) {
            Layer[Order[k]] = -1;
        }
        for (int32_t round = 1;; ++round) {
            bool grown = false;
            for (int k = begin; k < end; ++k) {
                int s = Order[k];
                if (!gains(s) || Layer[s] != -1) {
                    continue;
                }
                uint8_t limit = StepLimit[s];
                bool joins = false;
                for (uint8_t a = 1; a <= (limit == 3 ? 2 : 1) && !joins; ++a) {
                    uint8_t last = limit == 1 ? 1 : static_cast<uint8_t>(a + 1);
                    bool any = false;
                    bool all = true;
                    for (uint8_t n = a; n <= last; ++n) {
                        if (last > a && !optimal(s, n, a)) {
                            continue;
                        }
                        int l = layerOf(Next[3 * s + n - 1]);
                        bool before = l >= 0 && l < round;
                        any = any || before;
                        all = all && before;
                    }
                    // The side's own choice needs one step out; the other side's, every one.
                    joins = TurnOf(s) == side ? any : all;
                }
                if (joins) {
                    Layer[s] = round;
                    grown = true;
                }
            }
            if (!grown) {
                break;
            }
        }
        for (int k = begin; k < end; ++k) {
            int s = Order[k];
            uint8_t limit = StepLimit[s];
            if (!gains(s) || TurnOf(s) != side || limit == 1) {
                continue;
            }
            for (int j = 0; j < (limit == 3 ? 2 : 1); ++j) {
                auto a = static_cast<uint8_t>(j + 1);
                auto b = static_cast<uint8_t>(a + 1);
                auto rank = [&](uint8_t n) {
                    int t = Next[3 * s + n - 1];
                    int l = layerOf(t);
                    return l < 0 ? std::numeric_limits<int>::max() : l;
                };
                if (optimal(s, a, a) && optimal(s, b, a)) {
                    Choice[2 * s + j] = rank(b) < rank(a) ? b : a;
                }
            }
            if (limit < 3) {
                Choice[2 * s + 1] = Choice[2 * s];
            }
        }
    }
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
    // check fails, value iteration goes on to full precision before the loops are taken apart.
    double gap = 0;
    for (auto [tolerance, sweeps] :
         {std::pair(RoughTolerance, RoughSweeps), std::pair(SweepTolerance, MaxSweeps)}) {
        IterateValues(begin, end, tolerance, sweeps);
        for (int k = begin; k < end; ++k) {
            Target[Order[k]] = V[Order[k]];
        }
        ChooseGreedy(begin, end);
        EvaluatePolicy(begin, end);
        gap = CheckPolicy(begin, end);
        if (gap <= ProofTolerance) {
            break;
        }
        for (int k = begin; k < end; ++k) {
            V[Order[k]] = Target[Order[k]];
        }
    }
    if (gap > ProofTolerance) {
        ChooseWayOut(begin, end);
        EvaluatePolicy(begin, end);
        gap = CheckPolicy(begin, end);
        ++Stats.StrategyIterations;
    }
    for (uint32_t round = 0; gap > ProofTolerance && round < MaxStrategyIterations; ++round) {
        ++Stats.StrategyIterations;
        if (!ImprovePolicy(begin, end)) {
            break;
        }
        EvaluatePolicy(begin, end);
        gap = CheckPolicy(begin, end);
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
    SweepExits(begin, end, ChanceTolerance, [&](int s) {
        const double* a = &Chance[3 * Next[3 * s + Choice[2 * s] - 1]];
        const double* b = &Chance[3 * Next[3 * s + Choice[2 * s + 1] - 1]];
        double* c = &Chance[3 * s];
        double change = 0;
        for (int i = 0; i < 3; ++i) {
            double p = 0.5 * (a[i] + b[i]);
            change = std::max(change, std::abs(p - c[i]));
            c[i] = p;
        }
        return change;
    });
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
