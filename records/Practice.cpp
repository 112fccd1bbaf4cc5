/*
 * Turns costly choices into exercises and schedules them by a count of answers, not by a clock.
 * CostlyPositions picks them from a reviewed game, Add stores each one, Next gives the index that
 * Answer takes, and Answer retires the position or sets its next turn. Add and Answer reckon Due
 * from AnswerCount, so Text writes that count in the head line and Read restores it. ReadPosition
 * throws at a line's first fault; Read records the fault and goes on with the next line.
 */
#include "records/Practice.h"

#include "game/ExactSolution.h"
#include "records/Json.h"
#include "records/LineReader.h"
#include "records/TraceWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

using namespace platform;

namespace {

using TKind = TJsonValue::TKind;

constexpr int FileVersion = 1;
// A choice costs far less than this: more is no cost the game could have reckoned.
constexpr double MaxCost = 100000;

// Shortest text that reads back the same double, whatever the locale.
std::string Figure(double value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the two ends.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "0";
}

// The valves that the piece of the player not to move opened where it came to rest.
uint8_t OpenValvesOf(const TBoard& board, TPoint pieces[2], uint8_t player) {
    // With player 1 to move this is index 1, player 2's piece. Its square must lie on the board,
    // as it indexes the colours.
    const TPoint other = pieces[player == 1 ? 1 : 0];
    return OpenValveColour(board[other.X][other.Y].Colour);
}

// The order of checks matters: Square bounds the pieces before OpenValvesOf looks up a colour with
// them, and the offer is tested against the rules only once the pieces are known to form a
// position.
TPracticePosition ReadPosition(const TJsonValue& object, int line) {
    const TLineReader r(object, line);
    if (r.String("type") != "position") {
        r.Fail("\"type\" must be \"position\"");
    }
    TPracticePosition p;
    ReadBoardTables(object, line, p.Board);
    p.Player = static_cast<uint8_t>(r.Integer("player", 1, 2));
    const auto& pieces = r.Array(r.Member("pieces"), "\"pieces\"", 2, 2);
    const auto& frames = r.Array(r.Member("frames"), "\"frames\"", 2, 2);
    for (int k = 0; k < 2; ++k) {
        p.Pieces[k] = r.Square(pieces[k], "\"pieces\"");
        p.Frames[k] = static_cast<uint8_t>(r.Integer(frames[k], "\"frames\"", 0, 11));
    }
    if (!TExactSolution::IsPosition(p.Pieces[0], p.Pieces[1], p.Player)) {
        r.Fail("\"pieces\" are no position of a game going on");
    }
    // The open valves follow from the board, the pieces and the player, so the stored figure must
    // agree with the one worked out here.
    p.OpenValves = static_cast<uint8_t>(r.Integer("open", 0, 4));
    if (p.OpenValves != OpenValvesOf(p.Board, p.Pieces, p.Player)) {
        r.Fail("\"open\" are not the valves the last move opened");
    }
    const auto& offered = r.Array(r.Member("offered"), "\"offered\"", 2, 2);
    for (int k = 0; k < 2; ++k) {
        p.Offered[k] = static_cast<uint8_t>(r.Integer(offered[k], "\"offered\"", 1, 3));
    }
    const uint8_t options = MoveOptions(p.Pieces[0], p.Pieces[1], p.Player);
    // One bit per count: an offer of 2 and 3 gives 4 | 8 = 12, and both bits must be among the
    // options. A first count of 3 cannot pass, since its neighbour 4 is outside the range read
    // above.
    const uint8_t pair = static_cast<uint8_t>((1 << p.Offered[0]) | (1 << p.Offered[1]));
    if (p.Offered[1] != p.Offered[0] + 1 || (options & pair) != pair) {
        r.Fail("\"offered\" must be two counts in a row that the rules offer there");
    }
    p.Chosen = static_cast<uint8_t>(r.Integer("chosen", 1, 3));
    if (p.Chosen != p.Offered[0] && p.Chosen != p.Offered[1]) {
        r.Fail("\"chosen\" must be one of \"offered\"");
    }
    const TJsonValue& cost = r.Member("cost");
    // The negated range also turns away a NaN, for which both comparisons are false.
    if (cost.Kind != TKind::Number || !(cost.Number >= CostlyChoice && cost.Number <= MaxCost)) {
        r.Fail(Format("\"cost\" must be a number from %d to %d", int(CostlyChoice), int(MaxCost)));
    }
    p.Cost = cost.Number;
    // At most 1 can be stored: Answer removes a position when its second right answer in a row
    // comes.
    p.RightInARow = static_cast<uint8_t>(r.Integer("right", 0, TPracticeSet::RightToRetire - 1));
    p.Due = static_cast<uint32_t>(r.Integer("due", 0, UINT32_MAX));
    return p;
}

// Writes the members that ReadPosition demands, under the same names, so the two must change
// together. The cost goes through Figure to read back exactly.
std::string PositionText(const TPracticePosition& p) {
    return Format(R"({"type":"position",%s,"open":%d,"player":%d,"pieces":[[%d,%d],[%d,%d]],)",
                  BoardTables(p.Board), p.OpenValves, p.Player, p.Pieces[0].X, p.Pieces[0].Y,
                  p.Pieces[1].X, p.Pieces[1].Y) +
           Format(R"("frames":[%d,%d],"offered":[%d,%d],"chosen":%d,"cost":)", p.Frames[0],
                  p.Frames[1], p.Offered[0], p.Offered[1], p.Chosen) +
           Figure(p.Cost) + Format(R"(,"right":%d,"due":%u})", p.RightInARow, p.Due);
}

} // namespace

// Chosen and Cost are not compared, so a later mistake on the same offer replaces the earlier one
// even if the other count was chosen.
bool TPracticePosition::SamePosition(const TPracticePosition& other) const {
    return Player == other.Player && Pieces[0] == other.Pieces[0] && Pieces[1] == other.Pieces[1] &&
           Offered == other.Offered && SameRecordedBoard(Board, other.Board);
}

// Fills in only what is known before the piece moves; the other members, such as Rest, keep their
// defaults.
TMoveRecord TPracticePosition::AsMove() const {
    TMoveRecord move;
    move.Player = Player;
    for (int k = 0; k < 2; ++k) {
        move.From[k] = Pieces[k];
        move.Frames[k] = Frames[k];
    }
    move.Offered = {Offered[0], Offered[1]};
    move.Chosen = Chosen;
    return move;
}

void TPracticeSet::Add(TPracticePosition position) {
    // The old entry goes before the new one is appended, which keeps Kept ordered by age. As
    // position is a copy, this erasure cannot touch it.
    std::erase_if(Kept, [&](const TPracticePosition& p) { return p.SamePosition(position); });
    position.RightInARow = 0;
    // Due at once, though positions with a smaller Due still come before it.
    position.Due = AnswerCount;
    Kept.push_back(std::move(position));
    if (Kept.size() > MaxPositions) {
        Kept.erase(Kept.begin(), Kept.end() - MaxPositions);
    }
}

// min_element returns the first of equal elements, which is the oldest because Kept is in order of
// age. The index holds only until Add or Answer changes the list.
std::optional<std::size_t> TPracticeSet::Next() const {
    // The one due first; where none is due yet, the soonest, so that practice never waits.
    const auto first = std::min_element(
        Kept.begin(), Kept.end(),
        [](const TPracticePosition& a, const TPracticePosition& b) { return a.Due < b.Due; });
    if (first == Kept.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(first - Kept.begin());
}

// An index out of range changes nothing and counts as no answer. Otherwise the count rises before
// the gap is added: from 10 answers it becomes 11, so a wrong answer makes the position due at 14
// and a first right one at 17.
bool TPracticeSet::Answer(std::size_t index, uint8_t steps) {
    if (index >= Kept.size()) {
        return false;
    }
    TPracticePosition& p = Kept[index];
    const bool right = steps == p.Best();
    // The count stops at its maximum; wrapping to 0 would put the stored Due values far out of
    // reach.
    if (AnswerCount < UINT32_MAX) {
        ++AnswerCount;
    }
    if (right && p.RightInARow + 1 >= RightToRetire) {
        // The erasure leaves p referring to another element or to none, so the method returns
        // without using it again.
        Kept.erase(Kept.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    p.RightInARow = right ? static_cast<uint8_t>(p.RightInARow + 1) : 0;
    const uint32_t gap = right ? RightGap : WrongGap;
    // Compared before adding, so that the sum cannot wrap: with the count 2 below the maximum and
    // a gap of 3, Due becomes the maximum.
    p.Due = AnswerCount > UINT32_MAX - gap ? UINT32_MAX : AnswerCount + gap;
    return right;
}

TPracticeSet TPracticeSet::Read(std::istream& in, std::vector<TPracticeFault>& faults) {
    TPracticeSet set;
    std::string text;
    int line = 0;
    const auto keepAside = [&](const std::string& message) {
        faults.push_back({line, message});
        // Limits what a rewrite carries along: overlong lines, lines with a zero byte and those
        // beyond the first MaxPositions damaged ones are reported in faults but not kept.
        if (set.Unreadable.size() < MaxPositions && text.size() <= MaxPracticeLine &&
            text.find('\0') == std::string::npos) {
            set.Unreadable.push_back(text);
        }
    };
    while (std::getline(in, text)) {
        ++line;
        if (text.size() > MaxPracticeLine) {
            keepAside(Format("longer than %d bytes", int(MaxPracticeLine)));
            continue;
        }
        TJsonValue object;
        TJsonError error;
        if (!ParseJson(text, object, error) || object.Kind != TKind::Object) {
            // An empty message means that the text parsed but is some other JSON value, such as a
            // list.
            keepAside(error.Message.empty()
                          ? "not a JSON object"
                          : Format("column %d: %s", int(error.Column), error.Message));
            continue;
        }
        try {
            // The head is the first line; a file without one starts its answers afresh.
            const TJsonValue* type = object.Find("type");
            if (line == 1 && type != nullptr && type->String == "practice") {
                const TLineReader r(object, line);
                if (r.String("type") != "practice" ||
                    r.Integer("version", FileVersion, FileVersion) != FileVersion) {
                    r.Fail("not the head of a practice file of version 1");
                }
                set.AnswerCount = static_cast<uint32_t>(r.Integer("answers", 0, UINT32_MAX));
                continue;
            }
            TPracticePosition p = ReadPosition(object, line);
            // One entry per position and offer, the later one, as adding keeps them.
            std::erase_if(set.Kept, [&p](const TPracticePosition& q) { return q.SamePosition(p); });
            set.Kept.push_back(std::move(p));
        } catch (const ETraceError& e) {
            // ReadPosition throws before anything is stored, so a faulty line leaves Kept as it
            // was.
            keepAside(e.what());
        }
    }
    // Only the newest are kept, as adding keeps them.
    if (set.Kept.size() > MaxPositions) {
        set.Kept.erase(set.Kept.begin(), set.Kept.end() - MaxPositions);
    }
    return set;
}

std::string TPracticeSet::Text() const {
    std::string text =
        Format(R"({"type":"practice","version":%d,"answers":%u})", FileVersion, AnswerCount) + "\n";
    for (const TPracticePosition& p : Kept) {
        text += PositionText(p) + "\n";
    }
    for (const std::string& line : Unreadable) {
        text += line + "\n";
    }
    return text;
}

std::vector<TPracticePosition> CostlyPositions(const TGameRecord& game, const TGameReview& review,
                                               uint8_t player) {
    std::vector<TPracticePosition> positions;
    for (std::size_t m = 0; m < game.Moves.size() && m < review.Moves.size(); ++m) {
        const TMoveRecord& move = game.Moves[m];
        const TMoveReview& r = review.Moves[m];
        // Only costs in points qualify: for wins, Cost is on another scale, with a threshold of
        // 0.05 instead of 5, and ReadPosition would refuse such small figures.
        if (move.Player != player || !r.Choice || r.Objective != TObjective::Points ||
            !r.Costly()) {
            continue;
        }
        TPracticePosition p;
        p.Board = game.Board;
        p.Player = player;
        for (int k = 0; k < 2; ++k) {
            p.Pieces[k] = move.From[k];
            p.Frames[k] = move.Frames[k];
        }
        // Worked out by the same function that ReadPosition checks against, so the position
        // written can be read back.
        p.OpenValves = OpenValvesOf(p.Board, p.Pieces, player);
        p.Offered = {move.Offered[0], move.Offered[1]};
        p.Chosen = move.Chosen;
        p.Cost = r.Cost;
        positions.push_back(p);
    }
    return positions;
}
