// The Analysis window's figures and words: a position's chances, margin and step ratings on a
// board whose values are worked out by hand, the chances after every move of a game, and the
// wording of figures.
#include "records/Analysis.h"
#include "tests/records/Boards.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const std::array<std::string, 2> Names{"Alice", "Bob"};

class AnalysisTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Solution = new TExactSolution;
        Solution->Solve(BoardWithoutDiversions());
    }
    static void TearDownTestSuite() {
        delete Solution;
        Solution = nullptr;
    }
    static TExactSolution* Solution;
};

TExactSolution* AnalysisTest::Solution = nullptr;

TMoveRecord Move(uint8_t player, TPoint p1, TPoint p2, std::vector<uint8_t> offered, uint8_t chosen,
                 TPoint rest) {
    TMoveRecord move;
    move.Player = player;
    move.From[0] = p1;
    move.From[1] = p2;
    move.Offered = std::move(offered);
    move.Chosen = chosen;
    move.Landed = rest;
    move.Rest = rest;
    return move;
}

} // namespace

// Piece 1 four squares from its goal on (8,4), piece 2 three from its own on (1,4), player 1 to
// move. Offered {2,3} (even odds), 3 wins at once: 100 + 3 * 2 / 2 = 103. Offered {1,2}, player 2
// then wins with 3 if offered {2,3}, else player 1 wins on the next move (piece 2 having gone to
// (1,2), where no bonus is left): 2 (to (8,2), one square left: no bonus for player 2 either)
// comes to (-100 + 100) / 2 = 0, 1 (two squares left, bonus 1) to (-101 + 100) / 2 = -0.5. So the
// value is 103 / 2 = 51.5, player 1 wins three games in four, and the board is the same for
// player 2 from the other side. Once the offer is made the figures are its best step's.
TEST_F(AnalysisTest, APositionsChancesMarginAndOfferedSteps) {
    struct TCase {
        uint8_t Turn;
        uint8_t Offered;
        double Margin; // for the player to move
        double MoverWins;
        std::string Now;
        std::string Steps;
    } const cases[] = {
        {1, Options12, 0.0, 0.5, "Neither player is expected to gain any points",
         "1 step: \u22120.5; 2 steps: 0.0 \u2014 best"},
        {1, Options23, 103.0, 1.0, "Alice is expected to gain 103.0 points",
         "2 steps: 0.0; 3 steps: +103.0 \u2014 best"},
        {2, Options12, 0.0, 0.5, "Neither player is expected to gain any points",
         "1 step: \u22120.5; 2 steps: 0.0 \u2014 best"},
        {2, Options23, 103.0, 1.0, "Bob is expected to gain 103.0 points",
         "2 steps: 0.0; 3 steps: +103.0 \u2014 best"},
        {1, OptionsNone, 51.5, 0.75, "Before the offer: Alice is expected to gain 51.5 points", ""},
        {2, OptionsNone, 51.5, 0.75, "Before the offer: Bob is expected to gain 51.5 points", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Turn) + " " + std::to_string(c.Offered));
        const TPositionAnalysis a = AnalysePosition(*Solution, {{8, 4}, {1, 4}, c.Turn, c.Offered});
        const double mover = c.Turn == 1 ? 1 : -1;
        EXPECT_EQ(a.OfferMade, c.Offered != OptionsNone);
        EXPECT_NEAR(a.Margin, c.Margin * mover, 1e-9);
        EXPECT_NEAR(c.Turn == 1 ? a.Chances.Win1 : a.Chances.Win2, c.MoverWins, 1e-9);
        EXPECT_NEAR(c.Turn == 1 ? a.Chances.Win2 : a.Chances.Win1, 1 - c.MoverWins, 1e-9);
        EXPECT_NEAR(a.Chances.Draw + a.Chances.Endless, 0.0, 1e-9);
        EXPECT_EQ(NowText(a, Names), c.Now);
        EXPECT_EQ(OfferedText(a.Steps), c.Steps);
        // The best step's rating is the headline's figure, seen from the player to move.
        for (const TStepRating& step : a.Steps) {
            if (step.Best) {
                EXPECT_NEAR(step.Value, a.Margin * mover, 1e-9);
            }
        }
    }
}

// The series starts before the first move and has one point after each; the last move of a won
// game ends it with the win for certain, and a game still being played, whose last move reached
// the goal, ends it alike.
TEST_F(AnalysisTest, TheChancesAfterEveryMove) {
    TGameRecord game;
    game.Board = BoardWithoutDiversions();
    game.Starter = 1;
    game.Moves = {
        Move(1, {8, 4}, {1, 4}, {1, 2}, 2, {8, 2}),
        Move(2, {8, 2}, {1, 4}, {1, 2}, 2, {1, 2}),
        Move(1, {8, 2}, {1, 2}, {1}, 1, {8, 1}),
    };
    game.Won = true;
    game.Winner = 1;
    const double expected[][3] = {{0.75, 0, 0.25}, {0.5, 0, 0.5}, {1, 0, 0}, {1, 0, 0}};
    for (bool inProgress : {false, true}) {
        game.InProgress = inProgress;
        const std::vector<TOutcomeChances> series = GameChances(*Solution, game);
        ASSERT_EQ(series.size(), 4u);
        for (std::size_t i = 0; i < series.size(); ++i) {
            EXPECT_NEAR(series[i].Win1, expected[i][0], 1e-9) << i;
            EXPECT_NEAR(series[i].Draw, expected[i][1], 1e-9) << i;
            EXPECT_NEAR(series[i].Win2, expected[i][2], 1e-9) << i;
        }
    }

    TAnalysisSource source{Solution, &game, std::nullopt, Names, {1}};
    game.InProgress = false;
    const TAnalysis a = Analyse(source);
    EXPECT_FALSE(a.Now.has_value());
    EXPECT_EQ(a.End, "Alice won the game.");
    ASSERT_EQ(a.Review.Moves.size(), 3u);
    EXPECT_EQ(a.Review.Moves[0].Best, 2);
    EXPECT_EQ(a.Review.Moves[1].Best, 2);
    // Alice won 100 points. Her luck: offered {1,2} at (8,4), worth 0 against the position's
    // 51.5, then the single count that wins, no luck. Bob's: {1,2} at (1,4), which loses the
    // game, where {2,3} would have won it: -100 against an even position. So 51.5 - 51.5 + 100 is
    // the 100 she won.
    EXPECT_EQ(SummaryText(a.Review, 1, "Alice"),
              "Alice: 1 choice, 1 best, 0.0 points lost, luck \u221251.5, luck-adjusted result "
              "+151.5; not enough choices yet");
    EXPECT_EQ(SummaryText(a.Review, 2, "Bob"), "Bob: 1 choice, 1 best, 0.0 points lost, luck "
                                               "\u2212100.0, luck-adjusted result 0.0; not "
                                               "enough choices yet");
    EXPECT_EQ(a.AgainstTutor, std::set<int>{1});

    // Debug moves after the second move: the record is reviewed that far, the board not rated.
    game.Moves.pop_back();
    game.InProgress = true;
    source.Now = TAnalysisPosition{{8, 2}, {1, 2}, 1, 1 << 1};
    source.DebugMoved = true;
    const TAnalysis cut = Analyse(source);
    EXPECT_FALSE(cut.Now.has_value());
    EXPECT_EQ(cut.End, "Debug moves were made after move 2: the review ends there.");
    EXPECT_EQ(cut.Review.Moves.size(), 2u);
    game.Moves.clear();
    EXPECT_EQ(Analyse(source).End,
              "Debug moves were made before the first move: there is nothing to review.");

    // Before any move the series is the one position the board starts from.
    TGameRecord empty;
    empty.Starter = 2;
    empty.InProgress = true;
    const std::vector<TOutcomeChances> start = GameChances(*Solution, empty);
    ASSERT_EQ(start.size(), 1u);
    const TOutcomeChances home = Solution->Chances(HomeSquare(1), HomeSquare(2), 2);
    EXPECT_EQ(start[0].Win1, home.Win1);
    EXPECT_EQ(start[0].Win2, home.Win2);
}

// The end of a game that is drawn, endless or given up.
TEST_F(AnalysisTest, TheEndsOfAGame) {
    TGameRecord game;
    game.Board = BoardWithoutDiversions();
    game.Moves = {Move(1, {8, 4}, {1, 4}, {1, 2}, 1, {8, 3})};
    struct TCase {
        bool Endless;
        bool Unfinished;
        double Draw, Endless_, Win1;
        const char* End;
    } const cases[] = {
        {false, false, 1, 0, 0, "The game was drawn."},
        {true, false, 0, 1, 0, "The game was drawn: it could never have ended."},
        // Given up: the chances where it stopped, player 2 to move from (1,4) against (8,3).
        {false, true, 0, 0, 0.5, "The game was given up unfinished."},
    };
    for (const TCase& c : cases) {
        game.Endless = c.Endless;
        game.Unfinished = c.Unfinished;
        const TOutcomeChances last = GameChances(*Solution, game).back();
        EXPECT_NEAR(last.Draw, c.Draw, 1e-9) << c.End;
        EXPECT_NEAR(last.Endless, c.Endless_, 1e-9) << c.End;
        EXPECT_NEAR(last.Win1, c.Win1, 1e-9) << c.End;
        EXPECT_EQ(EndText(game, Names), c.End);
    }
}

// A draw with a bonus names the player who gains it: the one whose piece came farther from home.
TEST(Analysis, ADrawsBonusNamesItsGainer) {
    struct TCase {
        TMoveRecord Last;
        uint16_t Bonus;
        const char* End;
    } const cases[] = {
        // Piece 1 53 squares from home on (8,3), piece 2 44 on (2,3): (9 - 1) * 9 / 5 = 14.
        {Move(1, {8, 4}, {2, 3}, {1, 2}, 1, {8, 3}), 14,
         "The game was drawn; Alice gains a bonus of 14 points."},
        // Piece 1 43 squares from home on (7,2), piece 2 52 on (1,4), moved there last.
        {Move(2, {7, 2}, {1, 5}, {1}, 1, {1, 4}), 14,
         "The game was drawn; Bob gains a bonus of 14 points."},
        // A record whose bonus the squares it ends on (53 and 52 from home) do not give.
        {Move(1, {8, 4}, {1, 4}, {1, 2}, 1, {8, 3}), 1,
         "The game was drawn with a bonus of 1 point."},
        {Move(1, {8, 4}, {1, 4}, {1, 2}, 1, {8, 3}), 0, "The game was drawn."},
    };
    for (const TCase& c : cases) {
        TGameRecord game;
        game.Moves = {c.Last};
        game.Bonus = c.Bonus;
        game.Status = "Draw (Bonus = " + std::to_string(c.Bonus) + ")";
        EXPECT_EQ(EndText(game, Names), c.End);
    }
}

// The squares the board marks for an offer: the counts' steps along the mover's path, round the
// lane's end.
TEST(Analysis, OfferedSquaresFollowThePath) {
    TMoveRecord move;
    move.Player = 1;
    move.From[0] = {1, 6};
    move.From[1] = {8, 1};
    move.Offered = {2, 3};
    EXPECT_EQ(OfferedSquares(move), (std::vector<TPoint>{{2, 7}, {2, 6}}));
    move.Player = 2;
    move.From[1] = {8, 2};
    move.Offered = {1, 2};
    EXPECT_EQ(OfferedSquares(move), (std::vector<TPoint>{{8, 3}, {8, 4}}));
}

// Figures to one decimal with a real minus sign; what rounds to nothing claims nothing.
TEST(Analysis, Wording) {
    struct TCase {
        double Points;
        std::string Signed, Margin;
    } const cases[] = {
        {12.44, "+12.4", "Alice is expected to gain 12.4 points"},
        {-3.1, "\u22123.1", "Bob is expected to gain 3.1 points"},
        {0.0, "0.0", "Neither player is expected to gain any points"},
        {-0.0, "0.0", "Neither player is expected to gain any points"},
        {1e-12, "0.0", "Neither player is expected to gain any points"},
        {-0.04, "0.0", "Neither player is expected to gain any points"},
        {0.06, "+0.1", "Alice is expected to gain 0.1 points"},
        {-565, "\u2212565.0", "Bob is expected to gain 565.0 points"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PointsText(c.Points, true), c.Signed) << c.Points;
        EXPECT_EQ(MarginText(c.Points, Names), c.Margin) << c.Points;
    }
    struct TPercent {
        double Chance;
        const char* Text;
    } const percents[] = {
        {0, "0%"},    {1e-12, "0%"},  {0.004, "<1%"},  {0.006, "1%"},
        {0.5, "50%"}, {0.754, "75%"}, {0.996, ">99%"}, {1 - 1e-12, "100%"},
    };
    for (const TPercent& p : percents) {
        EXPECT_EQ(PercentText(p.Chance), p.Text) << p.Chance;
    }
    EXPECT_EQ(OfferedText({{1, 4.0, true}}), "1 step: +4.0");
}
