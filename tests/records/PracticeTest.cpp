// Practice positions: the costly choices of a game kept with all that the board showed, a file
// that reads back as it was written, one entry per position and offer under a cap, the order of
// practice, and damaged lines named and kept while the rest is used.
#include "records/Practice.h"

#include "game/ExactSolution.h"
#include "platform/core/Random.h"
#include "records/Review.h"
#include "tools/SelfPlay.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform;

namespace {

// The costly choices of player 1 at level 1 against level 6 in a few games.
std::vector<TPracticePosition> Mistakes(int games) {
    SetRandSeed(12);
    THeadlessGame headless(1, 6, "Ann", "Bob");
    TExactSolution solution;
    std::vector<TPracticePosition> all;
    for (int g = 1; g <= games; ++g) {
        const TGameRecord game = headless.PlayGame(g);
        solution.Solve(game.Board);
        for (TPracticePosition& p : CostlyPositions(game, ReviewGame(game, solution), 1)) {
            all.push_back(p);
        }
    }
    return all;
}

TPracticeSet ReadText(const std::string& text, std::vector<TPracticeFault>& faults) {
    std::istringstream in(text);
    return TPracticeSet::Read(in, faults);
}

std::string Lines(const TPracticeSet& set, int first, int count) {
    std::istringstream in(set.Text());
    std::string line;
    std::string text;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n >= first && n < first + count) {
            text += line + "\n";
        }
    }
    return text;
}

} // namespace

// Each costly choice keeps its board, pieces, open valves, offer, choice and cost, and the file
// reads back to the same text.
TEST(Practice, CostlyChoicesAreKeptAndReadBackAsWritten) {
    const std::vector<TPracticePosition> mistakes = Mistakes(4);
    ASSERT_GE(mistakes.size(), 4u);
    TPracticeSet set;
    for (const TPracticePosition& p : mistakes) {
        EXPECT_GE(p.Cost, CostlyChoice);
        EXPECT_NE(p.Chosen, p.Best());
        EXPECT_EQ(p.OpenValves, OpenValveColour(p.Board[p.Pieces[1].X][p.Pieces[1].Y].Colour));
        set.Add(p);
    }
    std::vector<TPracticeFault> faults;
    const TPracticeSet again = ReadText(set.Text(), faults);
    EXPECT_TRUE(faults.empty()) << faults.front().Message;
    EXPECT_EQ(again.Text(), set.Text());
    ASSERT_EQ(again.Positions().size(), set.Positions().size());
    EXPECT_TRUE(again.Positions()[0].SamePosition(set.Positions()[0]));
    EXPECT_EQ(again.Positions()[0].Cost, set.Positions()[0].Cost);
}

// The same position and offer again replaces the old entry as the newest; past the cap the
// oldest go.
TEST(Practice, OneEntryPerPositionAndOfferUnderACap) {
    TPracticePosition p = Mistakes(1).at(0);
    TPracticeSet set;
    set.Add(p);
    ASSERT_FALSE(set.Answer(0, p.Chosen));
    TPracticePosition other = p;
    other.Pieces[1] = NextSquare(p.Pieces[1], 2);
    set.Add(other);
    p.Cost += 1;
    set.Add(p);
    ASSERT_EQ(set.Positions().size(), 2u);
    EXPECT_TRUE(set.Positions()[1].SamePosition(p));
    EXPECT_EQ(set.Positions()[1].Cost, p.Cost);
    EXPECT_EQ(set.Positions()[1].RightInARow, 0);

    TPracticeSet full;
    TPracticePosition q = p;
    for (std::size_t i = 0; i < TPracticeSet::MaxPositions + 5; ++i) {
        q.Cost = CostlyChoice + static_cast<double>(i);
        q.Pieces[1] = i % 2 == 0 ? p.Pieces[1] : other.Pieces[1];
        q.Board[2][3].Colour = static_cast<uint8_t>(i % 4); // a board of its own each time
        q.Board[3][3].Colour = static_cast<uint8_t>(i / 4 % 4);
        q.Board[4][3].Colour = static_cast<uint8_t>(i / 16 % 4);
        q.Board[5][3].Colour = static_cast<uint8_t>(i / 64 % 4);
        full.Add(q);
    }
    ASSERT_EQ(full.Positions().size(), TPracticeSet::MaxPositions);
    EXPECT_EQ(full.Positions().front().Cost, CostlyChoice + 5) << "the oldest five have gone";
}

// Wrong comes back after a few others; right twice in a row retires; the order is the file's.
TEST(Practice, WrongComesBackAfterAFewAndRightTwiceRetires) {
    const std::vector<TPracticePosition> mistakes = Mistakes(6);
    ASSERT_GE(mistakes.size(), 5u);
    TPracticeSet set;
    for (std::size_t i = 0; i < 5; ++i) {
        set.Add(mistakes[i]);
    }
    // Positions by their cost, which tells them apart here.
    const auto costOfNext = [&set] { return set.Positions()[*set.Next()].Cost; };
    const double first = costOfNext();
    EXPECT_EQ(first, set.Positions()[0].Cost) << "the oldest first";
    const uint8_t wrong = set.Positions()[0].Chosen;
    EXPECT_FALSE(set.Answer(*set.Next(), wrong));
    int others = 0;
    while (costOfNext() != first) {
        const std::size_t next = *set.Next();
        EXPECT_TRUE(set.Answer(next, set.Positions()[next].Best()));
        ++others;
    }
    // Not before WrongGap other answers, and once due, before the positions answered right.
    EXPECT_GE(others, int(TPracticeSet::WrongGap));
    EXPECT_LE(others, 4);
    // Saved and read back here, the practice goes on the same way.
    std::vector<TPracticeFault> faults;
    TPracticeSet copy = ReadText(set.Text(), faults);
    ASSERT_TRUE(faults.empty());
    while (set.Next()) {
        const std::size_t next = *set.Next();
        ASSERT_EQ(copy.Next(), next);
        const uint8_t best = set.Positions()[next].Best();
        EXPECT_EQ(set.Answer(next, best), copy.Answer(next, best));
    }
    EXPECT_FALSE(copy.Next().has_value()) << "every position retired after two right answers";
    EXPECT_EQ(set.Answers(), 1 + 2 * 5u);
}

TEST(Practice, DamagedLinesAreNamedAndKeptTheRestUsed) {
    TPracticeSet set;
    for (const TPracticePosition& p : Mistakes(3)) {
        set.Add(p);
    }
    ASSERT_GE(set.Positions().size(), 2u);
    const std::string good = Lines(set, 2, 1);
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good.substr(0, good.size() - 1);
        const std::size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return line.replace(at, from.size(), to);
    };
    struct TCase {
        const char* What;
        std::string Line;
        const char* Message;
    } const cases[] = {
        {"no JSON", "{\"type\":", "column"},
        {"no object", "[1,2]", "not a JSON object"},
        {"another type", with("\"position\"", "\"board\""), "\"type\""},
        {"a colour no board has", with("\"colour\":[[5", "\"colour\":[[4"), "\"colour\""},
        {"a player beyond two", with("\"player\":1", "\"player\":3"), "\"player\""},
        {"valves the position did not open", with("\"open\":", "\"open\":9,\"x\":"), "\"open\""},
        {"an offer the rules do not make", with("\"offered\":[", "\"offered\":[3,"), "\"offered\""},
        {"a cost below costly", with("\"cost\":", "\"cost\":1,\"c\":"), "\"cost\""},
        {"too long", std::string(MaxPracticeLine + 1, ' '), "longer than"},
    };
    std::string file = Lines(set, 1, 1);
    for (const TCase& c : cases) {
        file += c.Line + "\n";
    }
    file += Lines(set, 3, 1000);
    std::vector<TPracticeFault> faults;
    const TPracticeSet read = ReadText(file, faults);
    ASSERT_EQ(faults.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(faults[i].Line, int(i) + 2) << cases[i].What;
        EXPECT_NE(faults[i].Message.find(cases[i].Message), std::string::npos)
            << cases[i].What << ": " << faults[i].Message;
    }
    EXPECT_EQ(read.Positions().size(), set.Positions().size() - 1);
    // Written again, the damaged lines come back as they were, but the one too long to keep.
    const std::string written = read.Text();
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
        EXPECT_NE(written.find(cases[i].Line + "\n"), std::string::npos) << cases[i].What;
    }
    EXPECT_EQ(written.find(cases[std::size(cases) - 1].Line), std::string::npos);
}
