// A valid game record that never ends: from the start to a position that legal moves lead back
// to, then round that loop again and again, each move as the rules make it. For the readers'
// limits on a game's length.
#pragma once

#include "game/PeltaGame.h"
#include "game/Search.h"
#include "platform/core/Random.h"
#include "records/GameRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace looping {

struct TNode {
    TSearchPos Pos;
    uint8_t Turn = 0;
};

inline int Key(const TNode& n) {
    return (PathIndex(n.Pos.P1) * PathLength + PathIndex(n.Pos.P2)) * 2 + n.Turn - 1;
}

inline TMoveRecord MoveRecord(const TBoard& board, const TNode& from, uint8_t steps) {
    TMoveRecord move;
    move.Player = from.Turn;
    move.From[0] = from.Pos.P1;
    move.From[1] = from.Pos.P2;
    const uint8_t options = MoveOptions(from.Pos.P1, from.Pos.P2, from.Turn);
    move.Offered = options == Options1 ? std::vector<uint8_t>{1}
                   : steps == 3        ? std::vector<uint8_t>{2, 3}
                                       : std::vector<uint8_t>{1, 2};
    move.Chosen = steps;
    TPosition after{&board, from.Pos.P1, from.Pos.P2, from.Turn};
    const TMoveOutcome outcome = MakeMove(after, steps);
    move.Landed = outcome.Landed;
    move.Rest = outcome.Rest;
    move.Diversion = outcome.Diversion.Kind;
    move.Script = {"move"};
    return move;
}

// The moves from the start to the first position found again on the way (depth first), and the
// moves of the loop from there back to it; nothing when the board has no such loop.
inline std::optional<std::vector<TMoveRecord>> Loop(const TBoard& board, uint8_t starter,
                                                    std::vector<TMoveRecord>& loop) {
    std::array<uint8_t, PathLength * PathLength * 2> state{}; // 0 new, 1 on the way, 2 done
    std::vector<std::pair<TNode, uint8_t>> way; // the node and the step taken from it last
    way.push_back({{{HomeSquare(1), HomeSquare(2)}, starter}, 0});
    state[Key(way.back().first)] = 1;
    while (!way.empty()) {
        auto& [node, step] = way.back();
        const uint8_t options = MoveOptions(node.Pos.P1, node.Pos.P2, node.Turn);
        ++step;
        while (step <= 3 && (options & (1 << step)) == 0) {
            ++step;
        }
        if (step > 3) {
            state[Key(node)] = 2;
            way.pop_back();
            continue;
        }
        TPosition moved{&board, node.Pos.P1, node.Pos.P2, node.Turn};
        if (MakeMove(moved, step).End == TGameEndKind::Win) {
            continue;
        }
        TNode next{{moved.P1, moved.P2}, static_cast<uint8_t>(3 - node.Turn)};
        if (state[Key(next)] == 1) {
            std::vector<TMoveRecord> start;
            bool inLoop = false;
            for (const auto& [n, s] : way) {
                inLoop = inLoop || Key(n) == Key(next);
                (inLoop ? loop : start).push_back(MoveRecord(board, n, s));
            }
            return start;
        }
        if (state[Key(next)] == 0) {
            state[Key(next)] = 1;
            way.push_back({next, 0});
        }
    }
    return std::nullopt;
}

// A game of moveCount moves that goes round a loop, on the first board of a seed that has one;
// it has no end object.
inline TGameRecord LoopingGame(std::size_t moveCount) {
    for (uint32_t seed = 1;; ++seed) {
        platform::SetRandSeed(seed);
        TPeltaGame game;
        game.DrawFirstStarter();
        game.SetUpBoard();
        TGameRecord record;
        record.Number = 1;
        record.Starter = game.GameState().NextStarter;
        record.Board = game.GameState().Board;
        record.InProgress = true;
        std::vector<TMoveRecord> loop;
        std::optional<std::vector<TMoveRecord>> start = Loop(record.Board, record.Starter, loop);
        if (!start) {
            continue;
        }
        record.Moves = *start;
        while (record.Moves.size() < moveCount) {
            record.Moves.push_back(loop[(record.Moves.size() - start->size()) % loop.size()]);
        }
        record.Moves.resize(moveCount);
        return record;
    }
}

} // namespace looping
