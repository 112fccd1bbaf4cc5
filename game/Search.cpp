#include "game/Search.h"

#include "game/Offer.h"
#include "game/PeltaGame.h"

#include <algorithm>

using namespace platform;

namespace {

// The squares by path index and back; the search moves pieces by index arithmetic, because a step
// along the path is one index up (player 1) or down (player 2).
struct TPathTables {
    TPoint Square[PathLength];
    int8_t Index[LaneCount + 1][RowCount + 1];
};

constexpr TPathTables MakePathTables() {
    TPathTables t{};
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TPoint p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
            t.Square[PathIndex(p)] = p;
            t.Index[x][y] = static_cast<int8_t>(PathIndex(p));
        }
    }
    return t;
}

constexpr TPathTables Path = MakePathTables();

// The rules' option sets and static values for every pair of squares. Options are always {},
// {1}, {1,2} or {1,2,3}, so the table holds the highest step count.
struct TPairTables {
    uint8_t StepLimit[2][PathLength][PathLength];
    int16_t Value[PathLength][PathLength];
};

constexpr uint8_t HighestStep(uint8_t options) {
    return options == Options123 ? 3 : options == Options12 ? 2 : options == Options1 ? 1 : 0;
}

constexpr TPairTables MakePairTables() {
    TPairTables t{};
    for (int i1 = 0; i1 < PathLength; ++i1) {
        for (int i2 = 0; i2 < PathLength; ++i2) {
            TPoint p1 = Path.Square[i1];
            TPoint p2 = Path.Square[i2];
            t.StepLimit[0][i1][i2] = HighestStep(MoveOptions(p1, p2, 1));
            t.StepLimit[1][i1][i2] = HighestStep(MoveOptions(p1, p2, 2));
            t.Value[i1][i2] = StaticValue(p1, p2);
        }
    }
    return t;
}

constexpr TPairTables Pairs = MakePairTables();

// The value of a node from its children's values, for the player to move. With all three counts
// possible the real turn offers {1,2} or {2,3} at random, hence the blend.
template <int Player> inline int Combine(int steps, int v1, int v2, int v3) {
    if (steps == 1) {
        return v1;
    }
    if (Player == 1) {
        if (steps == 2) {
            return std::max(v1, v2);
        }
        if (v2 > v1 && v2 > v3) {
            return v2;
        }
        if (v2 < v1 && v2 < v3) {
            return (v1 + v3) / 2;
        }
        return v2 > v3 ? (2 * v2 + v1) / 3 : (2 * v2 + v3) / 3;
    }
    if (steps == 2) {
        return std::min(v1, v2);
    }
    if (v2 < v1 && v2 < v3) {
        return v2;
    }
    if (v2 > v1 && v2 > v3) {
        return (v1 + v3) / 2;
    }
    return v2 < v3 ? (2 * v2 + v1) / 3 : (2 * v2 + v3) / 3;
}

} // namespace

TPeltaSearch::TPeltaSearch(const TBoard& board, TPeltaGame& host) : TPeltaSearch(board) {
    Host = &host;
}

TPeltaSearch::TPeltaSearch(const TBoard& board) : Board(&board), Host(nullptr) {
    // Only the colour of the first valve on a side can open a run there, so one run per side
    // holds the unblocked diversions for every colour under the other piece.
    for (int i = 0; i < PathLength; ++i) {
        TPoint p = Path.Square[i];
        const TSquare& square = board[p.X][p.Y];
        Colour[i] = square.Colour;
        if (square.LeftValve != 0) {
            Left[i] = {square.LeftValve, ValveRun(board, p, -1, square.LeftValve)};
        }
        if (square.RightValve != 0) {
            Right[i] = {square.RightValve, ValveRun(board, p, 1, square.RightValve)};
        }
    }
}

// MakeMove's diversion (FindDiversion) from the runs tabled per square: the same ResolveDiversion.
template <int Player> int TPeltaSearch::Land(int mover, int other) const {
    int under = Colour[other];
    if (under > 3) {
        return mover;
    }
    int open = under + 1;
    const TSide& back = Player == 1 ? Left[mover] : Right[mover];
    const TSide& forward = Player == 1 ? Right[mover] : Left[mover];
    uint8_t backRun = back.Valve == open ? back.Run : 0;
    uint8_t forwardRun = forward.Valve == open ? forward.Run : 0;
    if ((backRun | forwardRun) == 0) {
        return mover;
    }
    TPoint p = Path.Square[mover];
    TDiversion d = ResolveDiversion(p, Path.Square[other], Player, backRun, forwardRun);
    if (d.Kind == TDiversionKind::None) {
        return mover;
    }
    int dx = d.Kind == TDiversionKind::Back ? BackDx(Player) : ForwardDx(Player);
    return Path.Index[p.X + dx * d.Lanes][p.Y];
}

int TPeltaSearch::RestIndex(uint8_t player, int mover, int other, int steps) const {
    int landed = player == 1 ? mover + steps : mover - steps;
    if (Path.Square[landed] == GoalSquare(player)) {
        return landed;
    }
    return player == 1 ? Land<1>(landed, other) : Land<2>(landed, other);
}

template <int Player> int TPeltaSearch::Eval(int i1, int i2, int depth) {
    ++Nodes;
    int steps = Pairs.StepLimit[Player - 1][i1][i2];
    if (depth > 7 && Host != nullptr) {
        Host->ProcessMessages();
        if (Host->IsTerminated()) {
            return 0; // the window is closing; the value is not used
        }
    }
    if (steps == 0 || depth == 0) {
        return Pairs.Value[i1][i2];
    }
    int v[4] = {};
    for (int n = 1; n <= steps; ++n) {
        int c1 = i1;
        int c2 = i2;
        if (Player == 1) {
            c1 = Land<1>(i1 + n, i2);
        } else {
            c2 = Land<2>(i2 - n, i1);
        }
        if (depth == 1) {
            // A leaf: what Eval would return at depth 0, without the call.
            ++Nodes;
            v[n] = Pairs.Value[c1][c2];
        } else {
            v[n] = Eval<3 - Player>(c1, c2, depth - 1);
        }
    }
    return Combine<Player>(steps, v[1], v[2], v[3]);
}

int16_t TPeltaSearch::Evaluate(TSearchPos pos, uint8_t player, uint8_t depth) {
    int i1 = PathIndex(pos.P1);
    int i2 = PathIndex(pos.P2);
    int v = player == 1 ? Eval<1>(i1, i2, depth) : Eval<2>(i1, i2, depth);
    return static_cast<int16_t>(v);
}

uint8_t TPeltaSearch::Choose(TSearchPos pos, uint8_t player, uint8_t depth, uint8_t offered) {
    if (pos.P2 == TPoint{1, 3} || pos.P1 == TPoint{8, 3}) {
        depth = 1; // two steps from a goal: the next move may end the game
    }
    int best = player == 1 ? WorstForPlayer1 : WorstForPlayer2;
    uint8_t chosen = 0;
    for (uint8_t n = 1; n <= 3; ++n) {
        if (!TOffer{offered}.Has(n)) {
            continue;
        }
        TPosition child{Board, pos.P1, pos.P2, player};
        MakeMove(child, n);
        int v = Evaluate({child.P1, child.P2}, static_cast<uint8_t>(3 - player),
                         static_cast<uint8_t>(depth - 1));
        if (player == 1 ? v > best : v < best) {
            chosen = n;
            best = v;
        }
    }
    return chosen;
}
