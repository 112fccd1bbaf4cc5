/*
 * Builds the trace's text directly with Format, one JSON object to a line, passing names, script
 * steps and the status through JsonString. What is left out has a meaning too: no "names" when
 * both are empty, no "endless" when it is false, no end object while the game is in progress.
 * TTraceReader looks these keys up by name and checks their values, so a change to the format has
 * to be made on both sides.
 */
#include "records/TraceWriter.h"

#include "platform/core/SysUtils.h"

#include <ostream>

using namespace platform;

namespace {

std::string JsonPoint(TPoint p) {
    return Format("[%d,%d]", p.X, p.Y);
}

} // namespace

const char* DiversionName(TDiversionKind kind) {
    switch (kind) {
    case TDiversionKind::Back:
        return "back";
    case TDiversionKind::Forward:
        return "forward";
    case TDiversionKind::None:
        // None shares the final return with any value outside the enumeration, so the result is
        // never null.
        break;
    }
    return "none";
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters. As unsigned they are copied unchanged, which keeps UTF-8 names
        // whole.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += Format("\\u%.4x", u);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string BoardTables(const TBoard& board) {
    std::string colour;
    std::string valves;
    for (int x = 1; x <= LaneCount; ++x) {
        colour += x == 1 ? "[" : ",[";
        valves += x == 1 ? "[" : ",[";
        for (int y = 1; y <= RowCount; ++y) {
            colour += Format(y == 1 ? "%d" : ",%d", board[x][y].Colour);
            // Left valves are not written, since ReadTables derives them from the right ones.
            valves += Format(y == 1 ? "%d" : ",%d", board[x][y].RightValve);
        }
        colour += "]";
        valves += "]";
    }
    return Format(R"("colour":[%s],"right_valve":[%s])", colour, valves);
}

void WriteTrace(std::ostream& out, const TGameRecord& game) {
    out << Format(R"({"type":"board","game":%d,"starter":%d,)", game.Number, game.Starter)
        << BoardTables(game.Board);
    // One name is enough to write both, the other as an empty string, because the reader wants
    // exactly two.
    if (!game.Names[0].empty() || !game.Names[1].empty()) {
        out << R"(,"names":[)" << JsonString(game.Names[0]) << ',' << JsonString(game.Names[1])
            << ']';
    }
    out << "}\n";
    for (const TMoveRecord& move : game.Moves) {
        std::string offered;
        for (uint8_t n : move.Offered) {
            offered += Format(offered.empty() ? "%d" : ",%d", n);
        }
        std::string script;
        for (const std::string& step : move.Script) {
            if (!script.empty()) {
                script += ',';
            }
            script += JsonString(step);
        }
        out << Format(R"({"type":"move","player":%d,"from":[%s,%s],"frames":[%d,%d],)", move.Player,
                      JsonPoint(move.From[0]), JsonPoint(move.From[1]), move.Frames[0],
                      move.Frames[1])
            << Format(R"("offered":[%s],"chosen":%d,"landed":%s,"rest":%s,"diversion":"%s",)",
                      offered, move.Chosen, JsonPoint(move.Landed), JsonPoint(move.Rest),
                      DiversionName(move.Diversion))
            << Format(R"("script":[%s],"score":[%d,%d]})", script, move.Score[0], move.Score[1])
            << '\n';
    }
    // The missing end object is what makes the reader return this game as InProgress.
    if (game.InProgress) {
        return;
    }
    out << Format(R"({"type":"end","result":"%s","winner":%d,"bonus":%d,%s"score":[%d,%d],)",
                  game.Won          ? "win"
                  : game.Unfinished ? "unfinished"
                                    : "draw",
                  game.Winner, game.Bonus, game.Endless ? R"("endless":true,)" : "", game.Score[0],
                  game.Score[1])
        << R"("status":)" << JsonString(game.Status) << "}\n";
}
