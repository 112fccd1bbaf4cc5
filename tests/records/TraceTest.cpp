// The game record's JSON Lines: what the writer writes reads back as the same games, and the
// reader refuses, naming the line, every kind of damage a file can have.
#include "platform/core/Random.h"
#include "records/TraceReader.h"
#include "records/TraceWriter.h"
#include "tests/TextLines.h"
#include "tests/records/LoopingGame.h"
#include "tools/SelfPlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

using namespace platform;

namespace {

// Seeding first makes the games the same on each run, which the tests rely on: one of them needs
// its only game to be won. Games are numbered from 1.
std::vector<TGameRecord> PlayGames(int count, uint32_t seed) {
    SetRandSeed(seed);
    THeadlessGame game(3, 5, "Ann", "Bob");
    std::vector<TGameRecord> games;
    for (int g = 1; g <= count; ++g) {
        games.push_back(game.PlayGame(g));
    }
    return games;
}

// The games follow one another in one text, as they would in a file.
std::string Written(const std::vector<TGameRecord>& games) {
    std::ostringstream out;
    for (const TGameRecord& game : games) {
        WriteTrace(out, game);
    }
    return out.str();
}

// An ETraceError passes through to the caller, which checks its line and message.
std::vector<TGameRecord> Read(const std::string& text) {
    std::istringstream in(text);
    return ReadTrace(in);
}

// Puts split lines together again, each with its line break, the last included, so an untouched
// set of lines is a whole file.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

} // namespace

// Games of every kind of end come back field for field, the valves of both sides of a divider
// and the players' names included, and write out to the same text. A record without names, as
// older ones are, reads with none.
TEST(Trace, WrittenGamesReadBackTheSame) {
    std::vector<TGameRecord> games = PlayGames(6, 11);
    games[1].Names = {"\u0141ukasz \u017b\u00f3\u0142\u0107", "Jos\u00e9 \"\\J\\\""};
    games[2].Names = {"Ann", std::string(MaxRecordName, 'b')};
    std::string text = Written(games);
    std::vector<TGameRecord> read = Read(text);
    ASSERT_EQ(read.size(), games.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        EXPECT_FALSE(read[g].InProgress);
        EXPECT_EQ(read[g].Number, games[g].Number);
        EXPECT_EQ(read[g].Moves.size(), games[g].Moves.size());
        EXPECT_EQ(read[g].Status, games[g].Status);
        EXPECT_EQ(read[g].Names, games[g].Names);
        for (int x = 1; x <= LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                EXPECT_EQ(read[g].Board[x][y].Colour, games[g].Board[x][y].Colour);
                EXPECT_EQ(read[g].Board[x][y].LeftValve, games[g].Board[x][y].LeftValve);
                EXPECT_EQ(read[g].Board[x][y].RightValve, games[g].Board[x][y].RightValve);
            }
        }
    }
    EXPECT_EQ(Written(read), text);
}

// A game recorded while it is played has no end object: it reads back in progress, and a second
// game cannot follow it.
TEST(Trace, AGameWithoutItsEndIsInProgress) {
    std::vector<TGameRecord> games = PlayGames(1, 5);
    games[0].InProgress = true;
    // Rounds down, so seven moves would leave three: the record stops in the middle of play,
    // before the move that ended the game.
    games[0].Moves.resize(games[0].Moves.size() / 2);
    std::string text = Written(games);
    std::vector<TGameRecord> read = Read(text);
    ASSERT_EQ(read.size(), 1U);
    EXPECT_TRUE(read[0].InProgress);
    EXPECT_EQ(Written(read), text);

    // The first line is the game's board object; put after the unfinished moves, it tries to start
    // a second game.
    std::string two = text + Lines(text)[0] + '\n';
    try {
        Read(two);
        FAIL() << "a board in the middle of a game was read";
    } catch (const ETraceError& e) {
        // The fault lies in the added line, one past the lines of the unfinished game.
        EXPECT_EQ(e.Line, int(Lines(text).size()) + 1);
    }
}

// Each kind of damage is refused with its line and what is wrong there.
TEST(Trace, DamageIsRefusedWithItsLine) {
    std::vector<TGameRecord> games = PlayGames(1, 3);
    ASSERT_TRUE(games[0].Won) << "the fixture's game is expected to be won";
    const std::vector<std::string> good = Lines(Written(games));
    const int last = int(good.size());
    auto replace = [](const std::string& pattern, const std::string& with) {
        return [=](std::string& line) {
            line = std::regex_replace(line, std::regex(pattern), with,
                                      std::regex_constants::format_first_only);
        };
    };
    // The first move offers {1,2} or {2,3} from the homes: the count it did not offer.
    auto notOffered = [&](std::string& line) {
        int chosen = games[0].Moves[0].Offered[0] == 1 ? 3 : 1;
        line = std::regex_replace(line, std::regex(R"("chosen":\d)"),
                                  "\"chosen\":" + std::to_string(chosen));
    };
    struct TCase {
        const char* What;
        int Line; // 1-based; the last line with `last`
        std::function<void(std::string&)> Damage;
        int ExpectedLine;
        const char* Message;
    };
    const TCase cases[] = {
        {"cut short", 1, [](std::string& l) { l.resize(l.size() / 2); }, 1, "column"},
        {"text after the object", 2, [](std::string& l) { l += " x"; }, 2, "text after the value"},
        {"an empty line", 2, [](std::string& l) { l.clear(); }, 2, "a value is missing"},
        {"a key twice", 2, replace(R"(\{"type":"move",)", R"({"type":"move","type":"move",)"), 2,
         "a key comes twice"},
        {"not an object", 2, [](std::string& l) { l = "[1,2]"; }, 2, "not an object"},
        {"an unknown type", 2, replace(R"("type":"move")", R"("type":"jump")"), 2, "\"type\""},
        {"nested deeply", 2, [](std::string& l) { l = "[[[[[[[[[[1]]]]]]]]]]"; }, 2,
         "nested too deeply"},
        {"a lone surrogate", last, replace(R"("status":")", R"("status":"\udc00)"), last,
         "surrogate"},
        {"a control character", last, replace(R"("status":")", "\"status\":\"\t"), last,
         "control character"},
        {"a home of another colour", 1, replace(R"("colour":\[\[5)", R"("colour":[[0)"), 1,
         "\"colour\" of lane 1 row 1"},
        {"a colour out of range", 1, replace(R"("colour":\[\[5,\d)", R"("colour":[[5,9)"), 1,
         "\"colour\""},
        {"a valve beyond the last lane", 1, replace(R"(\]\]\}$)", R"(,0]]})"), 1, "a list of 7"},
        {"a valve in a solid divider", 1, replace(R"("right_valve":\[\[0)", R"("right_valve":[[3)"),
         1, "\"right_valve\" of lane 1 row 1"},
        {"the wrong player", 2, replace(R"("player":\d)", R"("player":0)"), 2, "\"player\""},
        {"a piece elsewhere", 2, replace(R"("from":\[\[1,1\])", R"("from":[[1,2])"), 2,
         "\"from\" is not where"},
        {"an offer the position cannot make", 2,
         replace(R"("offered":\[[^\]]*\])", R"("offered":[1])"), 2, "\"offered\" is not what"},
        {"a count not offered", 2, notOffered, 2, "\"chosen\" is not one of"},
        {"a count of nought", 2, replace(R"("chosen":\d)", R"("chosen":0)"), 2,
         "\"chosen\" must be"},
        {"a fraction", 2, replace(R"("chosen":\d)", R"("chosen":1.5)"), 2, "a whole number"},
        {"a rest the valves do not give", 2, replace(R"("rest":\[\d,\d\])", R"("rest":[8,7])"), 2,
         "\"rest\" and \"diversion\""},
        {"a step of no game", 2, replace(R"("script":\[)", R"("script":["dance",)"), 2,
         "\"script\""},
        {"a missing score", 2, replace(R"(,"score":\[\d+,\d+\])", ""), 2, "\"score\" is missing"},
        {"a draw that is not", last,
         replace(R"("result":"win","winner":\d)", R"("result":"draw","winner":0)"), last,
         "not drawn"},
        {"the other winner", last,
         [&](std::string& l) {
             int other = 3 - games[0].Winner;
             l = std::regex_replace(l, std::regex(R"("winner":\d)"),
                                    "\"winner\":" + std::to_string(other));
         },
         last, "has not reached its goal"},
        {"endless in a win", last, replace(R"("score")", R"("endless":true,"score")"), last,
         "\"endless\""},
        {"names that are not strings", 1, replace(R"(\}$)", R"(,"names":["Ann",1]})"), 1,
         "\"names\" must be two strings"},
        {"a name too long", 1,
         replace(R"(\}$)", R"(,"names":["Ann",")" + std::string(MaxRecordName + 1, 'b') + "\"]}"),
         1, "at most 255 bytes"},
        {"one name", 1, replace(R"(\}$)", R"(,"names":["Ann"]})"), 1, "a list of 2"},
        {"a line too long", 2, [](std::string& l) { l += std::string(MaxTraceLine, ' '); }, 2,
         "longer than"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = good;
        std::string before = lines[c.Line - 1];
        c.Damage(lines[c.Line - 1]);
        ASSERT_NE(lines[c.Line - 1], before) << c.What << ": the damage changed nothing";
        try {
            Read(Joined(lines));
            ADD_FAILURE() << c.What << ": read without an error";
        } catch (const ETraceError& e) {
            EXPECT_EQ(e.Line, c.ExpectedLine) << c.What << ": " << e.Message;
            EXPECT_NE(e.Message.find(c.Message), std::string::npos) << c.What << ": " << e.Message;
            EXPECT_EQ(e.Message.rfind("line " + std::to_string(c.ExpectedLine) + ": ", 0), 0U)
                << c.What << ": " << e.Message;
        }
    }

    // Lines out of their order.
    std::vector<std::string> noBoard(good.begin() + 1, good.end());
    EXPECT_THROW(Read(Joined(noBoard)), ETraceError);
    std::vector<std::string> moveAfterEnd = good;
    moveAfterEnd.push_back(good[1]);
    EXPECT_THROW(Read(Joined(moveAfterEnd)), ETraceError);
}

// A stream that never ends and holds no line break, as a device or a damaged file can be: the
// reader refuses its first line as too long having read only one byte past the limit.
TEST(Trace, ALineWithoutEndIsRefusedWithoutBeingHeldWhole) {
    // Hands out the same block of x's whenever the reader runs dry and never reports an end, so
    // only the reader's own limit can stop the reading.
    class TEndless : public std::streambuf {
    public:
        std::size_t Given = 0;

    protected:
        int_type underflow() override {
            // Counts what is handed out, a whole block at a time, which can be more than the
            // reader has taken.
            Given += Chunk.size();
            // Sets the read position back to the block's start; nothing is allocated however much
            // is read.
            setg(Chunk.data(), Chunk.data(), Chunk.data() + Chunk.size());
            // underflow returns the next character without taking it; the end-of-file value here
            // would end the stream.
            return traits_type::to_int_type('x');
        }

    private:
        std::string Chunk = std::string(4096, 'x');
    } endless;
    std::istream in(&endless);
    try {
        ReadTrace(in);
        ADD_FAILURE() << "read without an error";
    } catch (const ETraceError& e) {
        EXPECT_EQ(e.Line, 1);
        EXPECT_NE(e.Message.find("longer than"), std::string::npos) << e.Message;
    }
    // One byte past the limit, rounded up to whole blocks, is at most MaxTraceLine + 4096 handed
    // out. The bound leaves one block more, and a reader that went on collecting the line would
    // pass it.
    EXPECT_LE(endless.Given, MaxTraceLine + 2 * 4096);
}

// A game that goes round a loop of legal moves reads up to the limit of a game's moves; one move
// more is refused on its own line, which names the limit, before any more is held.
TEST(Trace, AGameBeyondTheMoveLimitIsRefusedOnItsLine) {
    const TGameRecord game = looping::LoopingGame(MaxGameMoves + 1);
    const std::string text = Written({game});
    const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    const std::vector<TGameRecord> read = Read(text.substr(0, lastLine));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Moves.size(), MaxGameMoves);
    EXPECT_TRUE(read[0].InProgress);
    try {
        Read(text);
        ADD_FAILURE() << "read without an error";
    } catch (const ETraceError& e) {
        EXPECT_EQ(e.Line, int(MaxGameMoves) + 2);
        EXPECT_EQ(e.Message, "line 10002: a game of more than 10000 moves");
    }
}

// An editor's byte-order mark before the first line is no part of the record; anywhere else it
// is a fault of its line.
TEST(Trace, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<TGameRecord> games = PlayGames(2, 5);
    const std::string text = Written(games);
    EXPECT_EQ(Written(Read(bom + text)), text);
    std::vector<std::string> lines = Lines(text);
    lines[1] = bom + lines[1];
    try {
        Read(Joined(lines));
        ADD_FAILURE() << "read without an error";
    } catch (const ETraceError& e) {
        EXPECT_EQ(e.Line, 2);
    }
}
