/*
 * Turns trace lines into game records and replays each move through MakeMove, so that a record is
 * accepted only when it agrees with the game's rules. TTraceReader::Next takes one line at a time,
 * parses it as JSON and passes it by its "type" to ReadBoard, ReadMove or ReadEnd. A TPlace
 * carries the pieces' squares and the turn between those calls: the board sets the turn, a move is
 * checked against the place and then advances it, and the end is judged by what is left. The board
 * has to come first, because moves are replayed on its valves.
 */
#include "records/TraceReader.h"

#include "game/Offer.h"
#include "game/Position.h"
#include "game/Search.h"
#include "platform/core/SysUtils.h"
#include "records/Json.h"
#include "records/LineReader.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

using namespace platform;

ETraceError::ETraceError(int line, const std::string& message)
    : Exception(Format("line %d: %s", line, message)), Line(line) {}

namespace {

using TKind = TJsonValue::TKind;

// The colour a square must have, or -1 where any of the four valve colours may be.
int FixedColour(int x, int y) {
    if (y == 1 && (x == 1 || x == LaneCount)) {
        return x == 1 ? Home1Colour : Home2Colour;
    }
    if (y == RowCount && (x == 1 || x == LaneCount)) {
        return CornerColour;
    }
    return -1;
}

// Shared by ReadBoard and ReadBoardTables, so a board read alone meets the same checks as one in a
// trace.
void ReadTables(const TLineReader& r, TBoard& board) {
    r.Table("colour", Home2Colour, [&](int x, int y, uint8_t colour) {
        int fixed = FixedColour(x, y);
        // A square with a fixed colour must hold exactly that one, and any other square 0 to 3.
        // Lane 1 row 1 therefore takes Home1Colour alone, while lane 2 row 1 takes any of the
        // four.
        if (fixed >= 0 ? colour != fixed : colour > 3) {
            r.Fail(Format("\"colour\" of lane %d row %d cannot be %d", x, y, colour));
        }
        board[x][y].Colour = colour;
    });
    r.Table("right_valve", 4, [&](int x, int y, uint8_t valve) {
        // A valve must be non-zero exactly where a divider has one. The last lane has no divider
        // to its right, so its entries must all be 0.
        bool divider = x < LaneCount && HasValve(x, y);
        if (divider != (valve != 0)) {
            r.Fail(Format("\"right_valve\" of lane %d row %d cannot be %d", x, y, valve));
        }
        board[x][y].RightValve = valve;
        // One divider is stored twice on the board: the right valve of lane 3 is also the left
        // valve of lane 4. The record holds only the right one, so the other is filled in here;
        // the test keeps x + 1 within the lanes.
        if (x < LaneCount) {
            board[x + 1][y].LeftValve = valve;
        }
    });
}

void ReadBoard(const TLineReader& r, TGameRecord& game) {
    game.Number = static_cast<int>(r.Integer("game", 1, INT32_MAX));
    game.Starter = static_cast<uint8_t>(r.Integer("starter", 1, 2));
    ReadTables(r, game.Board);
    // The names are optional: older records do not have them.
    if (const TJsonValue* names = r.Find("names")) {
        const auto& both = r.Array(*names, "\"names\"", 2, 2);
        for (int k = 0; k < 2; ++k) {
            if (both[k].Kind != TKind::String || both[k].String.size() > MaxRecordName) {
                r.Fail(Format("\"names\" must be two strings of at most %d bytes",
                              int(MaxRecordName)));
            }
            game.Names[k] = both[k].String;
        }
    }
}

// Accepts the names that DiversionName writes; a new kind has to be added to both functions.
TDiversionKind DiversionKind(const TLineReader& r, const std::string& name) {
    if (name == "none") {
        return TDiversionKind::None;
    }
    if (name == "back") {
        return TDiversionKind::Back;
    }
    if (name == "forward") {
        return TDiversionKind::Forward;
    }
    r.Fail("\"diversion\" must be \"none\", \"back\" or \"forward\"");
}

// A sound step needs at least one character after the six of "sound:", and at most 64 in all:
// "sound:a" passes, "sound:" alone does not.
bool IsStepName(const std::string& step) {
    return step == "move" || step == "pause" || step == "turn_right" || step == "turn_left" ||
           (step.rfind("sound:", 0) == 0 && step.size() > 6 && step.size() <= 64);
}

// The sets a turn offers with these options: all of one or two counts, or {1,2} or {2,3} of three.
bool CanBeOffered(uint8_t options, uint8_t offered) {
    return options == Options123 ? offered == Options12 || offered == Options23
                                 : offered == options;
}

// Where the pieces stand, and whose turn it is, as the moves read so far have left them.
struct TPlace {
    // Both pieces start at home. Turn 0 matches neither player, and Next replaces it with the
    // starter once the board is read.
    TSearchPos Pos{HomeSquare(1), HomeSquare(2)};
    uint8_t Turn = 0;
};

// Checks the move against place and changes place only after everything has passed. move is
// already the last element of game.Moves, so game is used here for its board alone.
void ReadMove(const TLineReader& r, const TGameRecord& game, TPlace& place, TMoveRecord& move) {
    move.Player = static_cast<uint8_t>(r.Integer("player", 1, 2));
    if (move.Player != place.Turn) {
        r.Fail(Format("it is player %d's move, not player %d's", place.Turn, move.Player));
    }
    const auto& from = r.Array(r.Member("from"), "\"from\"", 2, 2);
    move.From[0] = r.Square(from[0], "\"from\"");
    move.From[1] = r.Square(from[1], "\"from\"");
    if (move.From[0] != place.Pos.P1 || move.From[1] != place.Pos.P2) {
        r.Fail("\"from\" is not where the pieces stand");
    }
    const auto& frames = r.Array(r.Member("frames"), "\"frames\"", 2, 2);
    for (int k = 0; k < 2; ++k) {
        move.Frames[k] = static_cast<uint8_t>(r.Integer(frames[k], "\"frames\"", 0, 11));
    }

    uint8_t options = MoveOptions(place.Pos.P1, place.Pos.P2, move.Player);
    if (options == OptionsNone) {
        r.Fail("a move where the game is over");
    }
    for (const TJsonValue& item : r.Array(r.Member("offered"), "\"offered\"", 1, 2)) {
        auto n = static_cast<uint8_t>(r.Integer(item, "\"offered\"", 1, 3));
        // Refuses repeats, gaps and falling order before the list becomes a TOffer: [2,3] passes,
        // while [1,1], [1,3] and [2,1] fail.
        if (!move.Offered.empty() && n != move.Offered.back() + 1) {
            r.Fail("\"offered\" must be one count or two in a row");
        }
        move.Offered.push_back(n);
    }
    const TOffer offered = TOffer::OfList(move.Offered);
    if (!CanBeOffered(options, offered.Counts)) {
        r.Fail("\"offered\" is not what this position offers");
    }
    move.Chosen = static_cast<uint8_t>(r.Integer("chosen", 1, 3));
    if (!offered.Has(move.Chosen)) {
        r.Fail("\"chosen\" is not one of the offered counts");
    }

    // after begins as the position before the move, and MakeMove brings its pieces to where they
    // come to rest. The recorded squares are compared with that outcome, never used to move the
    // pieces.
    TPosition after{&game.Board, place.Pos.P1, place.Pos.P2, move.Player};
    const TMoveOutcome outcome = MakeMove(after, move.Chosen);
    move.Landed = r.Square(r.Member("landed"), "\"landed\"");
    move.Rest = r.Square(r.Member("rest"), "\"rest\"");
    move.Diversion = DiversionKind(r, r.String("diversion"));
    // Landed is the square before any valve acts and Rest the one after, so they are checked apart
    // and the message tells which half of the move disagrees.
    if (move.Landed != outcome.Landed) {
        r.Fail("\"landed\" is not where the chosen steps end");
    }
    if (move.Rest != outcome.Rest || move.Diversion != outcome.Diversion.Kind) {
        r.Fail("\"rest\" and \"diversion\" are not where the valves take the piece");
    }
    for (const TJsonValue& step : r.Array(r.Member("script"), "\"script\"", 1, 256)) {
        if (step.Kind != TKind::String || !IsStepName(step.String)) {
            r.Fail("\"script\" holds a step that is not one of the game's");
        }
        move.Script.push_back(step.String);
    }
    r.Scores(move.Score);
    // The next move must start from the computed squares. 3 - Player swaps the turn: 1 gives 2,
    // and 2 gives 1.
    place.Pos = {after.P1, after.P2};
    place.Turn = static_cast<uint8_t>(3 - move.Player);
}

void ReadEnd(const TLineReader& r, const TPlace& place, TGameRecord& game) {
    const std::string& result = r.String("result");
    // A draw has no flag of its own: it is the result that leaves both Won and Unfinished false.
    game.Won = result == "win";
    game.Unfinished = result == "unfinished";
    if (!game.Won && !game.Unfinished && result != "draw") {
        r.Fail("\"result\" must be \"win\", \"draw\" or \"unfinished\"");
    }
    // The range depends on the result: 1 to 2 for a win, exactly 0 otherwise, so a draw that names
    // a winner is refused.
    game.Winner = static_cast<uint8_t>(r.Integer("winner", game.Won ? 1 : 0, game.Won ? 2 : 0));
    game.Bonus = static_cast<uint16_t>(r.Integer("bonus", 0, UINT16_MAX));
    if (const TJsonValue* endless = r.Find("endless")) {
        if (endless->Kind != TKind::Bool || (endless->Bool && result != "draw")) {
            r.Fail("\"endless\" must be true, and only in a draw");
        }
        game.Endless = endless->Bool;
    }
    r.Scores(game.Score);
    game.Status = r.String("status");
    if (game.Status.size() > 256) {
        r.Fail("\"status\" is too long");
    }
    // A game ends when the player to move has nothing to choose: a piece is home or the pieces
    // block each other; only the endless draw and a game given up end anywhere.
    bool over = MoveOptions(place.Pos.P1, place.Pos.P2, place.Turn) == OptionsNone;
    bool home = place.Pos.P1 == GoalSquare(1) || place.Pos.P2 == GoalSquare(2);
    // Stays 0 when neither piece is home. A won game has a Winner of 1 or 2, so a win with no
    // piece home fails the comparison below.
    uint8_t homeWinner = place.Pos.P1 == GoalSquare(1) ? 1 : place.Pos.P2 == GoalSquare(2) ? 2 : 0;
    if (game.Won && game.Winner != homeWinner) {
        r.Fail("the winner's piece has not reached its goal");
    }
    // A draw that is not endless needs the pieces blocked: no options left and neither piece home.
    // An unfinished game passes this check and the one above wherever the pieces stand.
    if (result == "draw" && !game.Endless && (!over || home)) {
        r.Fail("the game is not drawn where the pieces stand");
    }
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Reads the next line into text without its end, at most MaxTraceLine + 1 bytes of it, so that a
// line without end (a device, a damaged file) is refused as too long without being held whole.
// False at the end of the input, when no line is left.
bool ReadLine(std::istream& in, std::string& text) {
    text.clear();
    // A line of exactly MaxTraceLine bytes gets one more read, which takes its line end. A longer
    // one stops at MaxTraceLine + 1 bytes, which is how Next recognises it.
    while (text.size() <= MaxTraceLine) {
        const std::istream::int_type c = in.get();
        if (c == std::istream::traits_type::eof()) {
            // A last line without a line end still counts as a line, but nothing after the final
            // line end does.
            return !text.empty();
        }
        if (c == '\n') {
            return true;
        }
        text += static_cast<char>(c);
    }
    return true;
}

} // namespace

// The place and the inGame flag last for one call, while In and Line carry over, so error messages
// number lines through the whole input. When a fault is thrown, game holds whatever was read until
// then.
bool TTraceReader::Next(TGameRecord& game) {
    game = TGameRecord{};
    TPlace place;
    bool inGame = false; // a board has been read and its end not yet
    std::string text;
    while (ReadLine(In, text)) {
        ++Line;
        if (text.size() > MaxTraceLine) {
            throw ETraceError(Line, Format("longer than %d bytes", int(MaxTraceLine)));
        }
        if (Line == 1 && text.starts_with(ByteOrderMark)) {
            text.erase(0, ByteOrderMark.size());
        }
        TJsonValue object;
        TJsonError error;
        if (!ParseJson(text, object, error)) {
            throw ETraceError(Line, Format("column %d: %s", int(error.Column), error.Message));
        }
        TLineReader r(object, Line);
        if (object.Kind != TKind::Object) {
            r.Fail("not an object");
        }
        const std::string& type = r.String("type");
        if (type == "board") {
            if (inGame) {
                r.Fail("a board before the end of the game before it");
            }
            ReadBoard(r, game);
            place.Turn = game.Starter;
            inGame = true;
        } else if (type == "move" || type == "end") {
            if (!inGame) {
                r.Fail(Format("a %s object before its game's board", type));
            }
            if (type == "end") {
                ReadEnd(r, place, game);
                return true;
            }
            // Tested before the move is added, so a game of exactly MaxGameMoves moves can still
            // be closed by its end object.
            if (game.Moves.size() == MaxGameMoves) {
                r.Fail(Format("a game of more than %d moves", int(MaxGameMoves)));
            }
            game.Moves.emplace_back();
            ReadMove(r, game, place, game.Moves.back());
        } else {
            r.Fail("\"type\" must be \"board\", \"move\" or \"end\"");
        }
    }
    // ReadLine gives false for a failed read as well as for the end of the input, and only bad()
    // tells them apart. The line that failed was not counted yet, hence Line + 1.
    if (In.bad()) {
        throw ETraceError(Line + 1, "the file cannot be read");
    }
    // Input that stops after a board gives an unfinished record and true; the next call finds no
    // board and returns false.
    game.InProgress = inGame;
    return inGame;
}

std::vector<TGameRecord> ReadTrace(std::istream& in) {
    std::vector<TGameRecord> games;
    TTraceReader reader(in);
    TGameRecord game;
    while (reader.Next(game)) {
        // Moving game out is fine because Next begins by assigning it a fresh record.
        games.push_back(std::move(game));
    }
    return games;
}

void ReadBoardTables(const TJsonValue& object, int line, TBoard& board) {
    ReadTables(TLineReader(object, line), board);
}
