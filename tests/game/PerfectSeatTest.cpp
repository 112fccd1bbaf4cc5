// The Perfect seats through the turn flow: each plays its own objective's solution of the board,
// and on a board whose solution is unproven the seats and the hint fall back to the deepest
// search.
#include "GameFixture.h"

#include "game/PerfectPlay.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A headless game that checks every move of a Perfect seat against what that seat must play, and
// that can be handed a board whose solutions are unproven.
class TCheckedGame : public TPlayOnGame {
public:
    using TPlayOnGame::TPlayOnGame;
    bool Unproven = false;
    struct TPerfectMove {
        uint8_t Chosen;
        uint8_t Expected;    // Best, or Searched on an unproven board
        uint8_t Best;        // the best step of the seat's own objective
        uint8_t OtherChoice; // the best step of the other objective
        uint8_t Searched;    // the deepest search's choice
    };
    std::vector<TPerfectMove> PerfectMoves;

    void MovePiece(uint8_t steps) override {
        const TGameState& s = State;
        const uint8_t player = s.Turn;
        if (player != 0 && IsPerfectLevel(AutoLevel[player]) && !DebugMoving && s.Caret[2].X != 0) {
            const TSearchPos pos{s.PiecePos[1], s.PiecePos[2]};
            const auto offered = static_cast<uint8_t>(3 << s.FirstOption);
            const TObjective own = PerfectObjective(AutoLevel[player]);
            const TObjective other =
                own == TObjective::Wins ? TObjective::Points : TObjective::Wins;
            const uint8_t searched =
                TPeltaSearch(s.Board).Choose(pos, player, MaxSearchLevel, offered);
            const uint8_t best = Solution(own).BestStep(pos.P1, pos.P2, player, offered);
            PerfectMoves.push_back({steps, Unproven ? searched : best, best,
                                    Solution(other).BestStep(pos.P1, pos.P2, player, offered),
                                    searched});
        }
        TPlayOnGame::MovePiece(steps);
    }

protected:
    bool IsProven(const TExactSolution& solution) const override {
        return !Unproven && solution.Proven();
    }
};

// Two people on a board whose solutions are unproven.
class TUnprovenTickGame : public TTickGame {
protected:
    bool IsProven(const TExactSolution& /*solution*/) const override { return false; }
};

} // namespace

TEST(PerfectSeat, EachPlaysItsOwnObjectivesSolution) {
    struct TCase {
        const char* What;
        uint8_t Level1, Level2;
    } const cases[] = {
        {"points against level 10", PerfectLevel, 10},
        {"wins against level 10", 10, PerfectWinsLevel},
        {"points against wins", PerfectLevel, PerfectWinsLevel},
    };
    for (const TCase& c : cases) {
        int differ = 0;
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << c.What << ", seed " << seed);
            SetRandSeed(seed);
            TCheckedGame game(c.Level1, c.Level2, "Ann", "Bob");
            const TGameRecord record = game.PlayGame(1);
            EXPECT_FALSE(record.Unfinished);
            ASSERT_FALSE(game.PerfectMoves.empty());
            for (const auto& move : game.PerfectMoves) {
                EXPECT_EQ(move.Chosen, move.Expected);
                differ += move.Expected != move.OtherChoice ? 1 : 0;
            }
        }
        // The objectives do lead to other choices, so the check above tells them apart.
        EXPECT_GT(differ, 0) << c.What;
    }
}

// Both solutions of a board are kept side by side, each solved once for its own objective.
TEST(PerfectSeat, KeepsOneSolutionPerObjective) {
    SetRandSeed(3);
    TCheckedGame game(PerfectLevel, PerfectWinsLevel, "Ann", "Bob");
    game.NewGame();
    const TExactSolution& points = game.Solution(TObjective::Points);
    const TExactSolution& wins = game.Solution(TObjective::Wins);
    EXPECT_NE(&points, &wins);
    EXPECT_EQ(points.Objective(), TObjective::Points);
    EXPECT_EQ(wins.Objective(), TObjective::Wins);
    EXPECT_EQ(&game.Solution(TObjective::Points), &points);
    EXPECT_EQ(game.ObjectiveOf(1), TObjective::Points);
    EXPECT_EQ(game.ObjectiveOf(2), TObjective::Wins);
    EXPECT_EQ(game.ObjectiveOf(0), TObjective::Points);
    // A win is worth 1 for wins and at least 100 points.
    const TPoint home1 = HomeSquare(1);
    const TPoint home2 = HomeSquare(2);
    EXPECT_LE(std::abs(wins.Value(home1, home2, 1)), 1.0);
}

TEST(PerfectSeat, AnUnprovenBoardIsPlayedByTheDeepestSearch) {
    int differ = 0;
    for (uint8_t level : {PerfectLevel, PerfectWinsLevel}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << ", seed " << seed);
            SetRandSeed(seed);
            TCheckedGame game(level, 4, "Ann", "Bob");
            game.Unproven = true;
            EXPECT_FALSE(game.PlayGame(1).Unfinished);
            ASSERT_FALSE(game.PerfectMoves.empty());
            for (const auto& move : game.PerfectMoves) {
                EXPECT_EQ(move.Chosen, move.Searched);
                differ += move.Searched != move.Best ? 1 : 0;
            }
        }
    }
    EXPECT_GT(differ, 0) << "the search never chose otherwise than a solution";
}

TEST(PerfectSeat, TheHintOnAnUnprovenBoardIsTheDeepestSearchs) {
    int differ = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SetRandSeed(seed);
        TUnprovenTickGame game;
        game.NewGame();
        for (int move = 0; move < 30 && game.State.Turn != 0; ++move) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " move " << move);
            ASSERT_GT(game.TickUntil([&] { return game.PersonToMove() || game.State.Turn == 0; }),
                      0);
            const TGameState& s = game.State;
            if (s.Turn == 0) {
                break;
            }
            const TSearchPos pos{s.PiecePos[1], s.PiecePos[2]};
            const bool two = s.Caret[2].X != 0;
            const auto offered =
                static_cast<uint8_t>((1 << s.FirstOption) | (two ? 1 << (s.FirstOption + 1) : 0));
            const uint8_t searched =
                TPeltaSearch(s.Board).Choose(pos, s.Turn, MaxSearchLevel, offered);
            EXPECT_EQ(game.AdvisedOption(), searched == s.FirstOption ? 1 : 2);
            differ += searched != game.Solution().BestStep(pos.P1, pos.P2, s.Turn, offered);
            game.MovePiece(s.FirstOption);
        }
    }
    EXPECT_GT(differ, 0) << "the search never advised otherwise than the solution";
}
