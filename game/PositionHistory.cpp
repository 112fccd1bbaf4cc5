#include "game/PositionHistory.h"

#include "game/Levels.h"
#include "game/PerfectPlay.h"

#include <vector>

using namespace platform;

std::size_t TPositionHistory::Key(TSearchPos pos, uint8_t player) {
    return static_cast<std::size_t>((PathIndex(pos.P1) * PathLength + PathIndex(pos.P2)) * 2 +
                                    (player - 1));
}

void TPositionHistory::Clear() {
    Seen.reset();
    CanEnd.reset();
}

bool TPositionHistory::Repeats(TSearchPos pos, uint8_t player) {
    std::size_t key = Key(pos, player);
    bool seen = Seen.test(key);
    Seen.set(key);
    return seen;
}

bool TPositionHistory::CanNeverEnd(const TBoard& board, TSearchPos pos, uint8_t player,
                                   const std::array<uint8_t, 3>& levels,
                                   const std::array<const TExactSolution*, 3>& solutions) {
    // A position on the way being followed, with the option pairs of its turn still to try.
    struct TNode {
        TSearchPos Pos;
        uint8_t Player;
        uint8_t Pairs[2];
        uint8_t Tried;
    };
    std::bitset<PositionCount> reached;
    std::vector<TNode> way;
    // Enters a position; false when it is known to end, or is blocked and so ends in a draw.
    auto enter = [&](TSearchPos p, uint8_t mover) {
        std::size_t key = Key(p, mover);
        if (CanEnd.test(key)) {
            return false;
        }
        if (!reached.test(key)) {
            reached.set(key);
            uint8_t s = MoveOptions(p.P1, p.P2, mover);
            if (s == OptionsNone) {
                return false;
            }
            // The larger steps first: they lead to an end sooner, when there is one.
            way.push_back(
                {p,
                 mover,
                 {s == Options123 ? Options23 : s, s == Options123 ? Options12 : OptionsNone},
                 0});
        }
        return true;
    };
    // Every position on the way to an end can end: later checks stop when they reach one.
    auto ends = [&] {
        for (const TNode& node : way) {
            CanEnd.set(Key(node.Pos, node.Player));
        }
        return false;
    };
    // Depth first, one choice at a time, so that a game that can end is followed to its end
    // with few searches. Each choice is searched at most once. The searches let no window message
    // in: a command put off until the search is over would wait for a move that may never come,
    // and a check takes at most a few dozen searches (some 25 ms at level 10).
    TPeltaSearch search(board);
    if (!enter(pos, player)) {
        return ends();
    }
    while (!way.empty()) {
        TNode& node = way.back();
        if (node.Tried == 2 || node.Pairs[node.Tried] == OptionsNone) {
            way.pop_back();
            continue;
        }
        uint8_t offered = node.Pairs[node.Tried++];
        TSearchPos next = node.Pos;
        uint8_t mover = node.Player;
        const uint8_t steps = IsPerfectLevel(levels[mover])
                                  ? PerfectChoice(solutions[mover], board, next, mover, offered)
                                  : search.Choose(next, mover, levels[mover], offered);
        TPosition moved{&board, next.P1, next.P2, mover};
        if (MakeMove(moved, steps).End == TGameEndKind::Win ||
            !enter({moved.P1, moved.P2}, static_cast<uint8_t>(3 - mover))) {
            return ends();
        }
    }
    return true;
}
