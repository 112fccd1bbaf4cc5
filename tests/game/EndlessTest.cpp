// Games between two computers that can never end: a fixed cycle and a random walk in a closed set
// of positions are drawn without points at their first repeated position, while a game that
// repeats positions and still ends plays exactly as it would without the rule.
#include "GameFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

// The same game without the rule, to show what it prevents and what it leaves alone.
class TGameWithoutRule : public TPlayOnGame {
public:
    using TPlayOnGame::TPlayOnGame;
    bool GameCanNeverEnd() override { return false; }
};

using TPositionKey = std::tuple<int, int, int, int, int>; // piece 1, piece 2, player to move

TPositionKey PositionBefore(const TMoveRecord& move) {
    return {move.From[0].X, move.From[0].Y, move.From[1].X, move.From[1].Y, move.Player};
}

struct TFixture {
    TBoard Board;
    TPoint P1;
    TPoint P2;
    uint8_t Player;
    uint8_t Level;
};

// Level 8: from here every offered pair gets the same answer, each diverted, and after four
// moves the pieces stand where they started.
TFixture Cycle() {
    return {
        MakeBoard(
            {"52312006", "03303011", "11320322", "12030231", "10302121", "22031031", "40232314"},
            {"..3.1..", "3322421", "3234111", "4243224", "3114142", "2243142", ".3.1.3."}),
        {2, 5},
        {7, 5},
        2,
        8};
}

// Level 5: player 2's two offered pairs lead different ways, and both ways come back here.
TFixture Walk() {
    return {
        MakeBoard(
            {"50000316", "23021212", "11001133", "11221332", "02333313", "23000302", "42211204"},
            {"..2.2..", "3423144", "2121112", "3213344", "2123231", "3113244", ".1.3.4."}),
        {3, 2},
        {5, 2},
        2,
        5};
}

// Level 7: the pieces go round the same few positions for a long while, but one choice leads
// out of them, and the game ends.
TFixture LongWayOut() {
    return {
        MakeBoard(
            {"53201006", "01312321", "03013323", "21202321", "30103312", "10033200", "42112214"},
            {"..4.4..", "3321114", "4232223", "1221322", "3314244", "1311123", ".4.1.4."}),
        {3, 1},
        {6, 5},
        2,
        7};
}

// Places the fixture's pieces, facing along their lanes, and plays on from there.
TGameRecord PlayFrom(TPlayOnGame& game, const TFixture& fixture) {
    game.State.Board = fixture.Board;
    game.State.PiecePos[1] = fixture.P1;
    game.State.PiecePos[2] = fixture.P2;
    game.State.Turn = fixture.Player;
    game.BoardChanged();
    return game.PlayOn(1);
}

bool EndlessDrawWithoutPoints(const TGameRecord& record, const THeadlessGame& game) {
    return record.Endless && !record.Won && !record.Unfinished && record.Status == "It's a draw!" &&
           record.Bonus == 0 && record.Points[0] == 0 && record.Points[1] == 0 &&
           game.GameState().Turn == 0 && !game.GameState().Animating &&
           game.GameState().LastStatusKind == TStatusKind::Draw &&
           game.GameState().Ending.Kind == TGameEndKind::EndlessDraw;
}

} // namespace

TEST(EndlessGame, AFixedCycleIsDrawnAtItsFirstRepeatedPosition) {
    const TFixture fixture = Cycle();
    for (uint32_t seed : {1u, 2u, 3u}) {
        SetRandSeed(seed);
        TPlayOnGame game(fixture.Level, fixture.Level, "Ann", "Bob");
        game.State.Score = {0, 300, 200};
        TGameRecord record = PlayFrom(game, fixture);
        ASSERT_EQ(record.Moves.size(), 4u) << "seed " << seed;
        EXPECT_TRUE(EndlessDrawWithoutPoints(record, game));
        EXPECT_EQ(game.State.Score[1], 300);
        EXPECT_EQ(game.State.Score[2], 200);
        EXPECT_TRUE(game.Sounds.empty() || game.Sounds.back() != "gong");
        EXPECT_EQ(game.State.PiecePos[1], fixture.P1);
        EXPECT_EQ(game.State.PiecePos[2], fixture.P2);
    }

    SetRandSeed(1);
    TGameWithoutRule without(fixture.Level, fixture.Level, "Ann", "Bob");
    TGameRecord record = PlayFrom(without, fixture);
    EXPECT_TRUE(record.Unfinished) << "without the rule the game goes round for ever";
    std::set<TPositionKey> positions;
    for (const TMoveRecord& move : record.Moves) {
        positions.insert(PositionBefore(move));
    }
    EXPECT_EQ(positions.size(), 4u);
}

TEST(EndlessGame, ARandomWalkInAClosedSetIsDrawnAtItsFirstRepeatedPosition) {
    const TFixture fixture = Walk();
    std::set<TPositionKey> afterFirstMove;
    for (uint32_t seed = 1; seed <= 36; seed += 5) {
        SetRandSeed(seed);
        TPlayOnGame game(fixture.Level, fixture.Level, "Ann", "Bob");
        TGameRecord record = PlayFrom(game, fixture);
        ASSERT_EQ(record.Moves.size(), 4u) << "seed " << seed;
        EXPECT_TRUE(EndlessDrawWithoutPoints(record, game));
        afterFirstMove.insert(PositionBefore(record.Moves[1]));
    }
    EXPECT_EQ(afterFirstMove.size(), 2u) << "the offered pair decides the way";

    // Without the rule the walk never leaves its six positions and takes both ways again and
    // again.
    SetRandSeed(1);
    TGameWithoutRule without(fixture.Level, fixture.Level, "Ann", "Bob");
    TGameRecord record = PlayFrom(without, fixture);
    EXPECT_TRUE(record.Unfinished);
    std::map<TPositionKey, std::set<TPositionKey>> next;
    for (std::size_t i = 0; i + 1 < record.Moves.size(); ++i) {
        next[PositionBefore(record.Moves[i])].insert(PositionBefore(record.Moves[i + 1]));
    }
    EXPECT_EQ(next.size(), 6u);
    const TPositionKey start{3, 2, 5, 2, 2};
    EXPECT_EQ(next[start].size(), 2u);
}

// Only the rule's own end differs: the same moves, the same end, and the same random numbers
// drawn, also when the game comes back to a position many times.
TEST(EndlessGame, AGameThatRepeatsAPositionManyTimesAndEndsIsNotCut) {
    const TFixture fixture = LongWayOut();
    TGameRecord record[2];
    uint32_t randomState[2] = {};
    for (int rule = 0; rule < 2; ++rule) {
        SetRandSeed(28);
        std::unique_ptr<TPlayOnGame> game;
        if (rule == 1) {
            game = std::make_unique<TPlayOnGame>(fixture.Level, fixture.Level, "Ann", "Bob");
        } else {
            game = std::make_unique<TGameWithoutRule>(fixture.Level, fixture.Level, "Ann", "Bob");
        }
        record[rule] = PlayFrom(*game, fixture);
        randomState[rule] = GetRandSeed();
    }
    EXPECT_FALSE(record[1].Endless);
    EXPECT_EQ(record[1].Status, "Bob wins!");
    EXPECT_EQ(record[1].Status, record[0].Status);
    EXPECT_EQ(record[1].Score[1], record[0].Score[1]);
    EXPECT_EQ(randomState[1], randomState[0]) << "the rule drew random numbers";
    ASSERT_EQ(record[1].Moves.size(), record[0].Moves.size());
    std::map<TPositionKey, int> seen;
    int most = 0;
    for (std::size_t i = 0; i < record[1].Moves.size(); ++i) {
        EXPECT_EQ(record[1].Moves[i].Offered, record[0].Moves[i].Offered) << "move " << i;
        EXPECT_EQ(record[1].Moves[i].Chosen, record[0].Moves[i].Chosen) << "move " << i;
        most = std::max(most, ++seen[PositionBefore(record[1].Moves[i])]);
    }
    EXPECT_GE(most, 20);
}

// Over whole games from the start the rule changes nothing until it ends a game; that game then
// stops where the same game without the rule goes on to the move limit.
TEST(EndlessGame, SelfPlayIsUnchangedUpToTheEndlessGame) {
    auto play = [](TPlayOnGame& game) {
        SetRandSeed(286);
        game.State.NextStarter = static_cast<uint8_t>(Random(100) / 50 + 1);
        std::vector<TGameRecord> records;
        for (int g = 1; g <= 7; ++g) {
            records.push_back(game.PlayGame(g));
        }
        return records;
    };
    TPlayOnGame with(5, 5, "Ann", "Bob");
    TGameWithoutRule without(5, 5, "Ann", "Bob");
    std::vector<TGameRecord> a = play(with);
    std::vector<TGameRecord> b = play(without);
    for (std::size_t g = 0; g + 1 < a.size(); ++g) {
        EXPECT_FALSE(a[g].Endless);
        EXPECT_EQ(a[g].Moves.size(), b[g].Moves.size()) << "game " << g + 1;
        EXPECT_EQ(a[g].Status, b[g].Status) << "game " << g + 1;
        EXPECT_EQ(a[g].Score[0], b[g].Score[0]);
        EXPECT_EQ(a[g].Score[1], b[g].Score[1]);
    }
    const TGameRecord& ended = a.back();
    ASSERT_TRUE(ended.Endless);
    EXPECT_TRUE(b.back().Unfinished);
    ASSERT_LT(ended.Moves.size(), b.back().Moves.size());
    for (std::size_t i = 0; i < ended.Moves.size(); ++i) {
        EXPECT_EQ(PositionBefore(ended.Moves[i]), PositionBefore(b.back().Moves[i]));
        EXPECT_EQ(ended.Moves[i].Chosen, b.back().Moves[i].Chosen);
    }
}

TEST(EndlessGame, ANewGameForgetsThePositionsOfTheLastOne) {
    const TFixture fixture = Cycle();
    SetRandSeed(5);
    TPlayOnGame game(fixture.Level, fixture.Level, "Ann", "Bob");
    ASSERT_TRUE(PlayFrom(game, fixture).Endless);
    const TSearchPos start{fixture.P1, fixture.P2};
    game.NewGame();
    EXPECT_NE(game.State.Ending.Kind, TGameEndKind::EndlessDraw);
    EXPECT_FALSE(game.State.PositionHistory.Repeats(start, fixture.Player));
}

TEST(EndlessGame, OtherSeatsForgetThePositionsOfTheOldOnes) {
    const TFixture fixture = Cycle();
    SetRandSeed(5);
    TPlayOnGame game(fixture.Level, fixture.Level, "Ann", "Bob");
    ASSERT_TRUE(PlayFrom(game, fixture).Endless);
    ASSERT_NE(game.State.PositionHistory, TPositionHistory{});
    game.SetPlayers({0, fixture.Level, static_cast<uint8_t>(fixture.Level + 1)}, game.PlayerName);
    EXPECT_EQ(game.State.PositionHistory, TPositionHistory{});
}

// A person can always leave the cycle, so a game with a person is never cut short, even when the
// person plays exactly what the computer would.
TEST(EndlessGame, APersonInEitherSeatIsNeverCutShort) {
    const TFixture fixture = Cycle();
    for (uint8_t person : {1, 2}) {
        TRecordingGame game;
        uint32_t now = 1000;
        SetFakeTickCount(now);
        game.SetUp(fixture.Board, fixture.P1, fixture.P2, fixture.Player);
        game.AutoLevel = {0, fixture.Level, fixture.Level};
        game.AutoLevel[person] = 0;
        game.StartTurn();
        for (int moves = 0; moves < 16; ++moves) {
            for (int tick = 0; tick < 2000 && game.State.Caret[1].X == 0 && game.State.Turn != 0;
                 ++tick) {
                now += 55;
                SetFakeTickCount(now);
                game.tmrTickTimer();
            }
            ASSERT_NE(game.State.Turn, 0) << "person " << int(person) << " cut short";
            ASSERT_EQ(game.State.Turn, person);
            uint8_t offered = static_cast<uint8_t>(1 << game.State.FirstOption);
            if (game.State.Caret[2].X != 0) {
                offered |= static_cast<uint8_t>(1 << (game.State.FirstOption + 1));
            }
            TPeltaSearch search(game.State.Board);
            game.MovePiece(search.Choose({game.State.PiecePos[1], game.State.PiecePos[2]}, person,
                                         fixture.Level, offered));
        }
        EXPECT_NE(game.State.Ending.Kind, TGameEndKind::EndlessDraw);
        SetFakeTickCount(std::nullopt);
    }
}

// The rule asks a Perfect seat for its own policy: two of them never end a game exactly where
// the solution's play never ends (on these boards nowhere, as their play leaves every loop).
TEST(EndlessGame, APerfectSeatAnswersWithItsOwnPolicy) {
    const std::array<uint8_t, 3> perfect{0, PerfectLevel, PerfectLevel};
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SetRandSeed(seed);
        TPlayOnGame game(PerfectLevel, PerfectLevel, "Ann", "Bob");
        game.SetUpBoard();
        const TExactSolution& solution = game.Solution();
        TPositionHistory history;
        for (int i1 = 0; i1 < PathLength; ++i1) {
            for (int i2 = 0; i2 < PathLength; ++i2) {
                for (uint8_t turn : {1, 2}) {
                    const TPoint p1 = PathSquare(i1);
                    const TPoint p2 = PathSquare(i2);
                    if (!TExactSolution::IsPosition(p1, p2, turn) ||
                        MoveOptions(p1, p2, turn) == OptionsNone) {
                        continue;
                    }
                    ASSERT_EQ(history.CanNeverEnd(game.GameState().Board, {p1, p2}, turn, perfect,
                                                  {nullptr, &solution, &solution}),
                              solution.Chances(p1, p2, turn).Endless > 0.5)
                        << "seed " << seed << " (" << p1.X << "," << p1.Y << ") (" << p2.X << ","
                        << p2.Y << ") player " << int(turn);
                }
            }
        }
    }
}

// On this board, from here, Perfect (player 1) and level 3 both keep going round a loop: the game
// is drawn at its first repeated position, and goes round for ever without the rule.
TEST(EndlessGame, PerfectAndALevelThatKeepALoopAreDrawn) {
    SetRandSeed(22);
    TPeltaGame board;
    board.SetUpBoard();
    const TFixture fixture{board.GameState().Board, {1, 3}, {3, 3}, 1, 3};
    for (uint32_t seed : {1u, 2u, 3u}) {
        SetRandSeed(seed);
        TPlayOnGame game(PerfectLevel, fixture.Level, "Ann", "Bob");
        const TGameRecord record = PlayFrom(game, fixture);
        EXPECT_TRUE(EndlessDrawWithoutPoints(record, game)) << "seed " << seed;
    }
    SetRandSeed(1);
    TGameWithoutRule without(PerfectLevel, fixture.Level, "Ann", "Bob");
    EXPECT_TRUE(PlayFrom(without, fixture).Unfinished);
    // Two levels 3 from here do end the game: the rule asked the Perfect seat, not a search.
    TPositionHistory history;
    EXPECT_FALSE(history.CanNeverEnd(fixture.Board, {fixture.P1, fixture.P2}, fixture.Player,
                                     {0, 3, 3}, {}));
}

TEST(PositionHistory, RepeatsOnlyWhatWasSeenSinceTheLastClear) {
    TPositionHistory history;
    const TSearchPos a{{2, 5}, {7, 5}};
    const TSearchPos b{{7, 5}, {2, 5}};
    EXPECT_FALSE(history.Repeats(a, 1));
    EXPECT_FALSE(history.Repeats(a, 2)) << "the player to move is part of the position";
    EXPECT_FALSE(history.Repeats(b, 1));
    EXPECT_TRUE(history.Repeats(a, 1));
    EXPECT_TRUE(history.Repeats(b, 1));
    history.Clear();
    EXPECT_FALSE(history.Repeats(a, 1));
}
