// The move function against the animated move driver: many seeded games of two computers, each
// move decided by MakeMove on the position before it and then scripted by the driver and played
// by the tick at normal speed. Every landing, resting square, opened valve, end and score agree.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class TComparingGame : public TOpenGame<THeadlessGame> {
public:
    using TOpenGame::TOpenGame;

    void GameStarted() override { Previous = false; }

    void MovePiece(uint8_t steps) override {
        if (Previous) {
            ExpectOpenValves(Expected.OpenedValve);
        }
        TPosition pos{&State.Board, State.PiecePos[1], State.PiecePos[2], State.Turn};
        Expected = MakeMove(pos, steps);
        const auto before = State.Score;
        const uint8_t p = Expected.Player;
        OtherBefore = State.PiecePos[3 - p];
        THeadlessGame::MovePiece(steps);

        // The script's slides: the chosen steps end on the landing square.
        TPoint landed = Expected.From;
        int slides = 0;
        for (int i = 0; i < State.StepCount && slides < steps; ++i) {
            if (State.Steps[i].Kind == skMove) {
                landed = State.Steps[i].To;
                ++slides;
            }
        }
        EXPECT_EQ(landed, Expected.Landed);
        EXPECT_EQ(State.Score[p] - before[p],
                  Expected.End == TGameEndKind::Win ? Expected.Points() : 0);
        EXPECT_EQ(State.Turn == 0, Expected.End == TGameEndKind::Win);
        ++Moves;
        Diversions += Expected.Diversion.Kind != TDiversionKind::None ? 1 : 0;
        Previous = true;
    }

    void MoveShown() override {
        EXPECT_EQ(State.PiecePos[Expected.Player], Expected.Rest);
        EXPECT_EQ(State.PiecePos[3 - Expected.Player], OtherBefore);
    }

    void GameFinished(uint8_t winner, const std::array<uint16_t, 3>& points) override {
        if (State.Ending.Kind == TGameEndKind::EndlessDraw) {
            EXPECT_EQ(Expected.End, TGameEndKind::None);
            return;
        }
        ++Ends[static_cast<int>(Expected.End)];
        EXPECT_NE(Expected.End, TGameEndKind::None);
        EXPECT_EQ(winner, Expected.End == TGameEndKind::Win ? Expected.Gainer : 0);
        std::array<uint16_t, 3> expected{};
        if (Expected.Gainer != 0) {
            expected[Expected.Gainer] = Expected.Points();
        }
        EXPECT_EQ(points, expected);
        EXPECT_EQ(State.Ending, (TGameEnding{Expected.End, Expected.Gainer, Expected.Bonus}));
    }

    // Once the valves have changed after a move, exactly the valves of the colour given are open.
    void ExpectOpenValves(uint8_t colour) {
        ASSERT_FALSE(State.ValveAnimating);
        for (int x = 1; x <= LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                const TSquare& s = State.Board[x][y];
                if (s.LeftValve != 0) {
                    EXPECT_EQ(s.LeftValveState == 3, s.LeftValve == colour) << x << "," << y;
                }
                if (s.RightValve != 0) {
                    EXPECT_EQ(s.RightValveState == 3, s.RightValve == colour) << x << "," << y;
                }
            }
        }
    }

    TMoveOutcome Expected;
    bool Previous = false;
    TPoint OtherBefore; // the other piece's square, which a move leaves alone
    int Moves = 0;
    int Diversions = 0;
    std::array<int, 4> Ends{};
};

} // namespace

TEST(MoveOutcome, SeededGamesAgreeWithTheAnimatedMoveDriver) {
    int moves = 0;
    int diversions = 0;
    std::array<int, 4> ends{};
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SetRandSeed(seed);
        TComparingGame game(static_cast<uint8_t>(1 + seed % 6),
                            static_cast<uint8_t>(1 + seed * 7 % 6), "Ann", "Bob");
        for (int number = 1; number <= 2; ++number) {
            game.PlayGame(number);
        }
        moves += game.Moves;
        diversions += game.Diversions;
        for (int k = 0; k < 4; ++k) {
            ends[k] += game.Ends[k];
        }
    }
    // Enough play that wins and blocked draws both came up, with many diversions between.
    EXPECT_GT(moves, 1000);
    EXPECT_GT(diversions, 100);
    EXPECT_GT(ends[static_cast<int>(TGameEndKind::Win)], 0);
    EXPECT_GT(ends[static_cast<int>(TGameEndKind::BlockedDraw)], 0);
}
