// The computer opponent: the static value, the value blend against a plain transcription of the
// rules, the tie rules, the shortened search near a goal, and deep searches that let the window in.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// The search as the rules state it, on squares, without tables.
int ReferenceValue(TRecordingGame& game, TSearchPos pos, uint8_t player, int depth) {
    uint8_t s = MoveOptions(pos.P1, pos.P2, player);
    if (s == OptionsNone || depth == 0) {
        // PathDistance is signed, so std::abs turns it into steps still to go: r1 for piece 1 to
        // (8,1), r2 for piece 2 to (1,1).
        int r1 = std::abs(PathDistance(pos.P1, {8, 1}));
        int r2 = std::abs(PathDistance(pos.P2, {1, 1}));
        int diff = r2 - r1;
        // A positive diff means piece 1 is nearer its goal. A lead of 0 or 1 is worth nothing and
        // larger leads grow faster than their length: 4 gives (4 - 1) * 4 = 12, and -4 gives -12.
        int v = (std::abs(diff) - 1) * diff;
        if (PathDistance(pos.P1, pos.P2) > 0) {
            // Piece 2 is still ahead of piece 1 on the path, so the two have yet to pass. Integer
            // division truncates toward zero: -12 / 5 is -2, not -3.
            v /= 5;
        } else if (diff != 0) {
            v += diff > 0 ? 100 : -100;
        }
        return v;
    }
    int v[4];
    for (uint8_t n = 1; n <= 3; ++n) {
        // A count outside the option set keeps the worst value for the mover.
        v[n] = player == 1 ? -32767 : 32767;
        if (s & (1 << n)) {
            // Working on a copy lets the next count start from pos again, not from where this one
            // ended.
            TSearchPos child = pos;
            game.ApplyMove(child, player, n);
            // 3 - player swaps 1 and 2. Both sides share one scale, on which player 1 seeks large
            // values and player 2 small ones, so the child's value is used without a change of
            // sign.
            v[n] = ReferenceValue(game, child, static_cast<uint8_t>(3 - player), depth - 1);
        }
    }
    if (s == Options1) {
        return v[1];
    }
    if (player == 1) {
        if (s == Options12) {
            return std::max(v[1], v[2]);
        }
        // Step 2 beats both neighbours, so it is the choice from the pair 1,2 and from the pair
        // 2,3 alike.
        if (v[2] > v[1] && v[2] > v[3]) {
            return v[2];
        }
        // Step 2 is the worst of the three: the pair 1,2 yields v[1] and the pair 2,3 yields v[3],
        // hence their mean.
        if (v[2] < v[1] && v[2] < v[3]) {
            return (v[1] + v[3]) / 2;
        }
        // A v[2] strictly between the others counts twice against the better one once: 3, 6, 9
        // give (2 * 6 + 9) / 3 = 7. If v[2] equals v[3], the second formula returns v[2] itself,
        // even where v[1] is larger.
        return v[2] > v[3] ? (2 * v[2] + v[1]) / 3 : (2 * v[2] + v[3]) / 3;
    }
    if (s == Options12) {
        return std::min(v[1], v[2]);
    }
    if (v[2] < v[1] && v[2] < v[3]) {
        return v[2];
    }
    if (v[2] > v[1] && v[2] > v[3]) {
        return (v[1] + v[3]) / 2;
    }
    // The mirror of player 1's blend, drawn toward the smaller outer value: 3, 6, 9 give (2 * 6 +
    // 3) / 3 = 5.
    return v[2] < v[3] ? (2 * v[2] + v[1]) / 3 : (2 * v[2] + v[3]) / 3;
}

// Many valves of few colours, so that diversions and chains are frequent.
TBoard BusyBoard() {
    return MakeBoard(
        {"50101016", "10101010", "01010101", "10101010", "01010101", "12301230", "40123014"},
        {"..2.1..", "1212121", "2121212", "1111111", "2222222", "1234123", ".1.2.1."});
}

// Stands in for the window during a search: the flags choose what happens when the search hands
// over control, and Pumps counts how often it does.
class TWindowGame : public TRecordingGame {
public:
    int Pumps = 0;
    bool ClickDuringSearch = false;
    bool CloseDuringSearch = false;
    bool ThrowDuringSearch = false;
    // Starts true and drops to false at the first click that finds no offer. It stays true if no
    // click happens, so a test must also check Pumps.
    bool ClickHitAnOffer = true;

    void ProcessMessages() override {
        ++Pumps;
        if (ClickDuringSearch) {
            ClickHitAnOffer = ClickHitAnOffer && State.Caret[1].X != 0;
            PlayOption(1);
        }
        if (ThrowDuringSearch) {
            throw std::runtime_error("window error");
        }
    }
    // Reports closing only after the first pump, so the search is already under way when it learns
    // of it.
    bool IsTerminated() override { return CloseDuringSearch && Pumps > 0; }
};

} // namespace

TEST(Search, StaticValues) {
    struct TCase {
        const char* What;
        int Index1;
        int Index2;
        int Value;
    };
    // Path indices run from 0 at (1,1) to 55 at (8,1), so piece 1 has 55 - Index1 steps to go and
    // piece 2 has Index2. Indices 40 and 10 leave 15 and 10: diff is -5, 4 * -5 = -20, and having
    // passed adds -100, giving -120.
    const TCase cases[] = {
        {"blocked, piece 2 ahead by 4: -(3 * 4) / 5 truncated", 25, 26, -2},
        {"the opening", 0, 55, 0},
        {"facing, piece 1 ahead by 7", 30, 32, 8},
        {"facing, piece 2 ahead by 7", 18, 30, -8},
        {"facing, piece 1 ahead by 1", 27, 29, 0},
        {"passed, piece 2 nearer by 5", 40, 10, -120},
        {"passed, piece 1 nearer by 10", 45, 20, 190},
        {"passed, level race", 30, 25, 0},
        {"piece 1 home, piece 2 20 to go", 55, 20, 480},
    };
    TRecordingGame game;
    game.State.Board = PlainBoard();
    for (const TCase& c : cases) {
        TSearchPos pos{PathSquare(c.Index1), PathSquare(c.Index2)};
        EXPECT_EQ(game.EvaluatePosition(pos, 1, 0), c.Value) << c.What;
        // The static value does not depend on who is to move.
        EXPECT_EQ(game.EvaluatePosition(pos, 2, 0), c.Value) << c.What;
        EXPECT_EQ(StaticValue(pos.P1, pos.P2), c.Value) << c.What;
    }
    // A finished game has no options: its static value at any depth.
    EXPECT_EQ(game.EvaluatePosition({PathSquare(55), PathSquare(20)}, 2, 6), 480);
}

// Against the rules transcribed plainly: every position of a board full of valves, and deeper
// searches from a spread of positions on boards of several seeds.
TEST(Search, ValuesMatchThePlainRules) {
    TRecordingGame game;
    game.State.Board = BusyBoard();
    for (int i1 = 0; i1 < PathLength; ++i1) {
        for (int i2 = 0; i2 < PathLength; ++i2) {
            // Two pieces cannot share a square.
            if (i1 == i2) {
                continue;
            }
            TSearchPos pos{PathSquare(i1), PathSquare(i2)};
            for (uint8_t player = 1; player <= 2; ++player) {
                ASSERT_EQ(game.EvaluatePosition(pos, player, 3),
                          ReferenceValue(game, pos, player, 3))
                    << i1 << " " << i2 << " player " << int(player);
            }
        }
    }
    // Depth 6 can reach 3^6 = 729 leaves in the plain search against 27 at depth 3, so a grid of 8
    // by 6 index pairs is tried on these boards.
    for (uint32_t seed : {11u, 12u, 13u}) {
        SetRandSeed(seed);
        game.SetUpBoard();
        for (int i1 = 0; i1 < PathLength; i1 += 7) {
            for (int i2 = 3; i2 < PathLength; i2 += 9) {
                TSearchPos pos{PathSquare(i1), PathSquare(i2)};
                for (uint8_t player = 1; player <= 2; ++player) {
                    ASSERT_EQ(game.EvaluatePosition(pos, player, 6),
                              ReferenceValue(game, pos, player, 6))
                        << "seed " << seed << ": " << i1 << " " << i2;
                }
            }
        }
    }
    EXPECT_TRUE(game.Diagnostics.empty());
}

TEST(ChooseComputerMove, TiesKeepTheSmallerCountAndLevelOneComparesStaticValues) {
    struct TCase {
        const char* What;
        uint8_t Player;
        int Index1;
        int Index2;
        uint8_t Offered;
        uint8_t Chosen;
    };
    // The ties rest on truncation. From 20 against 34, three steps leave 32 and 34 to go, and (2 -
    // 1) * 2 / 5 is 0, as is the value after two steps. From 30 against 40, one step gives 15 * 16
    // / 5 = 48 and two give 16 * 17 / 5 = 54.
    const TCase cases[] = {
        {"player 1, {1,2} both worth 0", 1, 20, 34, Options12, 1},
        {"player 1, {2,3} both worth 0", 1, 20, 34, Options23, 2},
        {"player 2, {1,2} both worth 0", 2, 20, 36, Options12, 1},
        {"player 2, {2,3} both worth 0", 2, 20, 36, Options23, 2},
        {"player 1 takes the larger value 54 over 48", 1, 30, 40, Options12, 2},
        {"player 2 takes the smaller value", 2, 10, 30, Options12, 2},
    };
    for (const TCase& c : cases) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), PathSquare(c.Index1), PathSquare(c.Index2), c.Player);
        game.AutoLevel[c.Player] = 1;
        game.OfferOptions(c.Offered);
        EXPECT_EQ(game.ChooseComputerMove(c.Player), c.Chosen) << c.What;
        EXPECT_EQ(game.SearchNodes, 2u) << c.What << ": only the two positions after the moves";
        EXPECT_FALSE(game.Searching);
    }
}

TEST(ChooseComputerMove, TwoStepsFromAGoalEveryLevelSearchesOnePly) {
    struct TCase {
        TPoint P1;
        TPoint P2;
        uint8_t Player;
        uint32_t Nodes;
    };
    // Nodes is 2 where one ply is expected, one node for each offered count. 0 is a marker for a
    // deeper search, checked below as more than 2.
    const TCase cases[] = {
        {{8, 3}, {3, 3}, 1, 2}, // piece 1 two steps from its goal
        {{8, 3}, {3, 3}, 2, 2},
        {{4, 4}, {1, 3}, 1, 2}, // piece 2 two steps from its goal
        {{8, 4}, {3, 3}, 1, 0}, // three steps away: the full depth
    };
    for (uint8_t level : {2, 6, 10}) {
        for (const TCase& c : cases) {
            TRecordingGame game;
            game.SetUp(PlainBoard(), c.P1, c.P2, c.Player);
            game.AutoLevel[c.Player] = level;
            // With all three counts open, the pair 1,2 is offered, so that two moves are compared
            // in these cases too.
            game.OfferOptions(MoveOptions(c.P1, c.P2, c.Player) == Options123
                                  ? Options12
                                  : MoveOptions(c.P1, c.P2, c.Player));
            game.ChooseComputerMove(c.Player);
            if (c.Nodes != 0) {
                EXPECT_EQ(game.SearchNodes, c.Nodes) << "level " << int(level);
            } else {
                EXPECT_GT(game.SearchNodes, 2u) << "level " << int(level);
            }
        }
    }
}

TEST(ChooseComputerMove, OnTwoFromTheGoalWithOneTwoItMovesHome) {
    for (uint8_t level = 1; level <= 10; ++level) {
        TRecordingGame game;
        game.SetUp(BusyBoard(), {8, 3}, {2, 5}, 1);
        game.AutoLevel[1] = level;
        game.OfferOptions(Options12);
        // Two steps land on (8,1) and finish the game, so the move has its static value at any
        // depth: piece 2 on (2,5) has 9 to go, which makes 8 * 9 + 100 = 172.
        EXPECT_EQ(game.ChooseComputerMove(1), 2) << "level " << int(level);
    }
}

TEST(ChooseComputerMove, LetsTheWindowInOnlyWhereMoreThanSevenPliesAreLeft) {
    struct TCase {
        uint8_t Level;
        int Pumps;
    };
    // From the opening: two moves, then three replies to each.
    const TCase cases[] = {{7, 0}, {8, 0}, {9, 2}, {10, 8}};
    for (const TCase& c : cases) {
        TWindowGame game;
        game.SetUp(PlainBoard(), {1, 1}, {8, 1}, 1);
        game.AutoLevel[1] = c.Level;
        game.OfferOptions(Options12);
        game.ChooseComputerMove(1);
        // After the computer's own move, Level - 1 plies are left. Level 8 leaves 7 and never
        // pumps; level 9 leaves 8 after each of the two moves; level 10 pumps at those 2 and at
        // their 6 replies, 8 in all.
        EXPECT_EQ(game.Pumps, c.Pumps) << "level " << int(c.Level);
    }
}

// A choice of an offered square while the computer searches must not play the turn it searches.
TEST(ChooseComputerMove, ClicksDuringADeepSearchAreIgnored) {
    TWindowGame game;
    game.SetUp(PlainBoard(), {1, 1}, {8, 1}, 1);
    game.AutoLevel[1] = 9;
    game.ClickDuringSearch = true;
    game.StartTurn();
    // Without a pump no click would have been made and the checks below would prove nothing.
    EXPECT_GT(game.Pumps, 0);
    EXPECT_TRUE(game.ClickHitAnOffer);
    EXPECT_FALSE(game.Searching);
    EXPECT_EQ(game.State.Turn, 2);
    // Exactly the computer's move: one to three slides from (1,1) and nothing else.
    int slides = 0;
    for (int i = 0; i < game.State.StepCount; ++i) {
        slides += game.State.Steps[i].Kind == skMove;
    }
    // The piece left index 0, so its index must equal the number of slides.
    EXPECT_EQ(slides, PathIndex(game.State.PiecePos[1]));
    EXPECT_GE(slides, 1);
    EXPECT_LE(slides, 3);
    // Outside a search the same choice plays.
    TWindowGame person;
    person.SetUp(PlainBoard(), {1, 1}, {8, 1}, 1);
    person.OfferOptions(Options12);
    person.PlayOption(1);
    EXPECT_EQ(person.State.PiecePos[1], (TPoint{1, 2}));
}

TEST(ChooseComputerMove, AClosingWindowEndsTheSearchAndNoMoveIsPlayed) {
    TWindowGame game;
    game.SetUp(PlainBoard(), {1, 1}, {8, 1}, 1);
    game.AutoLevel[1] = 10;
    game.CloseDuringSearch = true;
    game.StartTurn();
    // The script was never started, so the piece stays on its home square.
    EXPECT_FALSE(game.State.Animating);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{1, 1}));
    EXPECT_FALSE(game.Searching);
}

TEST(ChooseComputerMove, SearchingIsClearedWhenTheWindowRaises) {
    TWindowGame game;
    game.SetUp(PlainBoard(), {1, 1}, {8, 1}, 1);
    game.AutoLevel[1] = 9;
    game.OfferOptions(Options23);
    game.ThrowDuringSearch = true;
    // The exception has to reach the caller, so the flag must be reset while the stack unwinds and
    // not just on a normal return.
    EXPECT_THROW(game.ChooseComputerMove(1), std::runtime_error);
    EXPECT_FALSE(game.Searching);
}
