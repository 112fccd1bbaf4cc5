/*
 * Solves boards exactly and prints them as JSON objects or, at a terminal, as short summaries.
 * RunSolve reads the options, takes its boards from a game record or from the random draws of a
 * seed, and hands them to one local function that solves and writes. For the whole object
 * WriteSolution lays out the board, the proof and the start, then calls WritePosition for the
 * positions, all into one TJsonWriter. The solution and that buffer are reused from board to
 * board, so a board has to be printed before the next one is solved.
 */
#include "tools/SolveCommand.h"

#include "game/ExactSolution.h"
#include "game/PeltaGame.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/SysUtils.h"
#include "records/RecordFile.h"
#include "tools/CliOptions.h"
#include "tools/GameInput.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>

using namespace platform;

namespace {

constexpr const char* Synopsis =
    "usage: pelta-cli solve --seed S | solve - [--objective points|wins] [--full]";

// What the values are, by the objective.
const char* ObjectiveText(TObjective objective) {
    // These texts go into the JSON without escaping, so they must not hold a quote or a backslash.
    return objective == TObjective::Points
               ? "expected points of player 1 minus points of player 2 in this game under optimal "
                 "play by both; a game that never ends scores 0"
               : "chance of a win of player 1 minus chance of a win of player 2 in this game under "
                 "optimal play by both for wins; a draw and a game that never ends count 0";
}

// The whole object is composed in one buffer and written at once; numbers go in through
// std::to_chars, so that writing the positions costs less than solving them.
class TJsonWriter {
public:
    // The capacity is only a reservation to save regrowing: the text may become longer, and 0 does
    // for a short one.
    explicit TJsonWriter(std::size_t capacity) { Text.reserve(capacity); }

    TJsonWriter& operator<<(std::string_view text) {
        Text.append(text);
        return *this;
    }
    TJsonWriter& Int(int value) {
        // An int of 32 bits takes at most 11 characters, sign included, so to_chars cannot run out
        // of room.
        char digits[16];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        Text.append(digits, static_cast<std::size_t>(result.ptr - digits));
        return *this;
    }
    // Nine decimals. Most values are written from their billionths as an integer, which
    // converts much faster than a double: the values are points of one game (below 2,000) and
    // chances, so that the product with 1e9 is off by far less than 0.0001 of a billionth. Where
    // that could decide the rounding, near a half, std::to_chars rounds the double itself. A
    // value that rounds to zero is written without a sign.
    TJsonWriter& Fixed(double value) {
        // The integer path would drop the sign of a zero by itself, but to_chars would not:
        // -0.49995 billionths counts as near a half below and would come out as -0.000000000.
        if (std::abs(value) < 5e-10) {
            value = 0;
        }
        double scaled = value * 1e9;
        double rounded = std::nearbyint(scaled);
        // The second test sends values above a million to to_chars, which also keeps the cast to
        // int64_t below within its range.
        if (std::abs(scaled - rounded) > 0.4999 || std::abs(scaled) > 1e15) {
            // The largest double has 309 digits before the point, so with a sign, the point and
            // nine decimals it still fits.
            char digits[400];
            auto result =
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 9);
            Text.append(digits, static_cast<std::size_t>(result.ptr - digits));
            return *this;
        }
        // Traced for -2.05: the billionths are -2050000000, the sign is written and dropped, the
        // whole part is 2, and the rest, 50000000, becomes 1050000000, whose first digit is left
        // out. The result is -2.050000000.
        auto billionths = static_cast<int64_t>(rounded);
        // The sign is written by itself because the whole part can be 0, which has none: -0.5
        // would otherwise lose it.
        if (billionths < 0) {
            Text += '-';
            billionths = -billionths;
        }
        char digits[24];
        auto whole = std::to_chars(digits, digits + sizeof digits, billionths / 1000000000);
        Text.append(digits, static_cast<std::size_t>(whole.ptr - digits));
        Text += '.';
        auto fraction = std::to_chars(digits, digits + sizeof digits,
                                      billionths % 1000000000 + 1000000000); // leading zeros
        Text.append(digits + 1, static_cast<std::size_t>(fraction.ptr - digits - 1));
        return *this;
    }
    // Three significant digits, for the solve's error bounds.
    TJsonWriter& Small(double value) {
        // One digit before the point and two after it, with an exponent: 0.000123 becomes
        // 1.23e-04.
        char digits[32];
        auto result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 2);
        Text.append(digits, static_cast<std::size_t>(result.ptr - digits));
        return *this;
    }
    TJsonWriter& Bool(bool value) { return *this << (value ? "true" : "false"); }
    TJsonWriter& Point(TPoint p) {
        *this << "[";
        Int(p.X) << ",";
        return Int(p.Y) << "]";
    }

    // A reference to the buffer itself, so its content changes with the next write or Clear.
    const std::string& str() const { return Text; }
    void Clear() { Text.clear(); }

private:
    std::string Text;
};

// The board's colours and right valves lane by lane, as the trace's board object has them.
void WriteBoard(TJsonWriter& out, const TBoard& board) {
    // Two passes over the same squares, first for the colours and then for the right valves. The
    // outer array runs over lanes and the inner over rows; the board counts both from 1, so lane 1
    // is element 0 in the JSON.
    for (int field = 0; field < 2; ++field) {
        out << (field == 0 ? "\"colour\":[" : ",\"right_valve\":[");
        for (int x = 1; x <= LaneCount; ++x) {
            out << (x == 1 ? "[" : ",[");
            for (int y = 1; y <= RowCount; ++y) {
                if (y > 1) {
                    out << ",";
                }
                out.Int(field == 0 ? board[x][y].Colour : board[x][y].RightValve);
            }
            out << "]";
        }
        out << "]";
    }
}

void WriteChances(TJsonWriter& out, const TExactSolution& solution, TPoint p1, TPoint p2,
                  uint8_t turn) {
    // Starts with a comma and closes nothing: the caller must have an object open with a member
    // already in it, and must close it afterwards.
    TOutcomeChances c = solution.Chances(p1, p2, turn);
    out << ",\"p_win1\":";
    out.Fixed(c.Win1) << ",\"p_draw\":";
    out.Fixed(c.Draw) << ",\"p_win2\":";
    out.Fixed(c.Win2) << ",\"p_endless\":";
    out.Fixed(c.Endless) << ",\"tie_free\":";
    out.Bool(solution.TieFree(p1, p2, turn));
}

void WritePosition(TJsonWriter& out, const TExactSolution& solution, TPoint p1, TPoint p2,
                   uint8_t turn) {
    out << "{\"p1\":";
    out.Point(p1) << ",\"p2\":";
    out.Point(p2) << ",\"turn\":";
    out.Int(turn) << ",\"value\":";
    out.Fixed(solution.Value(p1, p2, turn));
    // A blocked position has a value but no step to choose, so its object ends here, without q,
    // best or the chances. A reader of the JSON has to allow for both shapes.
    if (solution.Blocked(p1, p2, turn)) {
        out << ",\"blocked\":true}";
        return;
    }
    // Bit n stands for a step of n: with steps of 1 and 2 possible, bits 1 and 2 are set, which
    // makes 6.
    uint8_t options = MoveOptions(p1, p2, turn);
    out << ",\"q\":{";
    for (uint8_t n = 1; n <= 3; ++n) {
        if ((options & (1 << n)) != 0) {
            // Leaving out the comma for step 1 alone relies on that step being possible wherever
            // any is; a set without it would begin with a comma.
            out << (n == 1 ? "\"" : ",\"");
            out.Int(n) << "\":";
            out.Fixed(solution.StepValue(p1, p2, turn, n));
        }
    }
    out << "},\"best\":{";
    // The keys name the steps on offer and the values the best of them. With one step possible
    // there is the key 1, with two the key 12, and with all three the keys 12 and 23, as the best
    // step depends on which pair is offered.
    if (options == Options1) {
        out << "\"1\":";
        out.Int(solution.BestStep(p1, p2, turn, Options1));
    } else {
        out << "\"12\":";
        out.Int(solution.BestStep(p1, p2, turn, Options12));
        if (options == Options123) {
            out << ",\"23\":";
            out.Int(solution.BestStep(p1, p2, turn, Options23));
        }
    }
    out << "}";
    WriteChances(out, solution, p1, p2, turn);
    out << "}";
}

// Composes the whole object for a board that has been solved already. The source goes in
// unescaped, which holds because RunSolve builds it from fixed words and a number.
void WriteSolution(TJsonWriter& out, const std::string& source, uint8_t starter,
                   const TBoard& board, const TExactSolution& solution) {
    const TSolveStatistics& stats = solution.Statistics();
    out << "{\"type\":\"solve\",\"version\":1,\"source\":\"" << source << "\",\"starter\":";
    out.Int(starter) << ",\n \"objective\":\"" << ObjectiveText(solution.Objective()) << "\",\n ";
    WriteBoard(out, board);
    out << ",\n \"method\":\"" << stats.Method << "\",\"sweeps\":";
    out.Int(static_cast<int>(stats.Sweeps)) << ",\"residual\":";
    out.Small(stats.Residual) << ",\"certificate_gap\":";
    out.Small(stats.CertificateGap) << ",\"proven\":";
    out.Bool(solution.Proven()) << ",\n \"start\":{\"value\":";
    // The start is the position with both pieces on their home squares and the starter to move, so
    // its figures are looked up like those of any other position.
    TPoint home1 = HomeSquare(1);
    TPoint home2 = HomeSquare(2);
    out.Fixed(solution.Value(home1, home2, starter));
    WriteChances(out, solution, home1, home2, starter);
    out << "},\n \"positions\":[";
    bool first = true;
    // The nesting fixes the order of the positions: by turn, then player 1's lane and row, then
    // player 2's.
    for (uint8_t turn = 1; turn <= 2; ++turn) {
        for (int16_t x1 = 1; x1 <= LaneCount; ++x1) {
            for (int16_t y1 = 1; y1 <= RowCount; ++y1) {
                for (int16_t x2 = 1; x2 <= LaneCount; ++x2) {
                    for (int16_t y2 = 1; y2 <= RowCount; ++y2) {
                        TPoint p1{x1, y1};
                        TPoint p2{x2, y2};
                        // Combinations that are no position are left out. As the very first may be
                        // among them, the flag and not the loop counters decides where the comma
                        // goes.
                        if (!TExactSolution::IsPosition(p1, p2, turn)) {
                            continue;
                        }
                        out << (first ? "\n  " : ",\n  ");
                        first = false;
                        WritePosition(out, solution, p1, p2, turn);
                    }
                }
            }
        }
    }
    out << "]}\n";
}

// The figures a person at a terminal reads: the start's value and chances and how the values were
// proven, without the thousands of positions.
void WriteSummary(std::ostream& out, const std::string& source, uint8_t starter,
                  const TExactSolution& solution) {
    const TSolveStatistics& stats = solution.Statistics();
    const TPoint home1 = HomeSquare(1);
    const TPoint home2 = HomeSquare(2);
    const TOutcomeChances c = solution.Chances(home1, home2, starter);
    // Chances are fractions of 1, hence the factor of 100.
    const auto percent = [](double chance) { return FixedText(100 * chance, 1) + "%"; };
    // Borrowed for Small alone, so that the gap reads the same here as in the JSON.
    TJsonWriter gap(0);
    gap.Small(stats.CertificateGap);
    out << source << ", player " << int(starter) << " to move first\n"
        << "  start value " << FixedText(solution.Value(home1, home2, starter), 3) << ": "
        << ObjectiveText(solution.Objective()) << "\n"
        << "  chances: player 1 wins " << percent(c.Win1) << ", draw " << percent(c.Draw)
        << ", player 2 wins " << percent(c.Win2) << ", never ends " << percent(c.Endless) << "\n"
        << "  method " << stats.Method << ", " << stats.Sweeps << " sweeps, certificate gap "
        << gap.str() << ": " << (solution.Proven() ? "proven" : "NOT proven") << "\n";
}

} // namespace

std::string SolveUsage() {
    return std::string(Synopsis) +
           "\n\n"
           "Solves the board of game 1 of 'pelta-cli selfplay --seed S' (the starter, then the\n"
           "board, drawn as the game draws them) exactly and prints one JSON object: the board,\n"
           "how the solution was proven, and a line for each position with its value, the value\n"
           "of each step, the best step for each offered pair and the chances of the game's end.\n"
           "\n"
           "With - instead, reads a game record (the JSON Lines of pelta-cli trace) on standard\n"
           "input and prints one such object for the board of each of its games.\n"
           "\n"
           "The solution is proven, and \"proven\" says whether the proof held: each side's\n"
           "policy is checked against the other side's best answer to it, move by move and over\n"
           "the loops of positions that either side could keep going round for ever, and\n"
           "\"certificate_gap\" is the most that such an answer gains on the values.\n"
           "\n"
           "At a terminal it prints the summary of each board (the start's value and chances,\n"
           "the method and the proof); with --full, or into a file or a pipe, the whole object.\n"
           "\n"
           "  --seed S                the random numbers' seed of the selfplay run, 0 to\n"
           "                          4294967295\n"
           "  --objective points|wins what optimal play maximises: the expected points (as a\n"
           "                          series adds them up), or the chance of a win minus the\n"
           "                          other's (points)\n"
           "  --full                  every position, also at a terminal\n";
}

// Returns 2 after a usage error, the code of ForEachGame for a record, and 0 for a seed. A mistake
// in the options is kept as text and ends the loop, so the first one is reported and nothing is
// solved.
int RunSolve(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, bool terminal) {
    std::optional<uint32_t> seed;
    bool trace = false;
    // Away from a terminal the whole object is the default; --full can only switch it on, so there
    // it changes nothing.
    bool full = !terminal;
    TObjective objective = TObjective::Points;
    std::string error;
    for (std::size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& option = args[i];
        const bool takesValue = option == "--seed" || option == "--objective";
        if (option == "-") {
            trace = true;
        } else if (option == "--full") {
            full = true;
        } else if (!takesValue) {
            error = "unknown option '" + option + "'";
        } else if (i + 1 == args.size()) {
            // Checked before the next branch, whose initialiser steps on to the following word and
            // takes it as the value. That value stays in scope for the --seed branch after it.
            error = option + " needs a value";
        } else if (const std::string& value = args[++i]; option == "--objective") {
            if (value == "points" || value == "wins") {
                objective = value == "points" ? TObjective::Points : TObjective::Wins;
            } else {
                error = "--objective must be points or wins";
            }
        } else if (!(seed = ParseSeed(value))) {
            error = std::string("--seed must be ") + SeedRange;
        }
    }
    // Equal means both or neither was given, and exactly one is wanted. With both, trace is true
    // and the first message applies; with neither, the second.
    if (error.empty() && seed.has_value() == trace) {
        error = trace ? "--seed and - cannot both be given" : "--seed or - is required";
    }
    if (!error.empty()) {
        err << "pelta-cli solve: " << error << "; " << Synopsis << '\n';
        return 2;
    }

    TExactSolution solution;
    // 2 << 20 is 2,097,152 bytes, more than such an object takes, so the buffer need not grow
    // while it is filled. A summary does not use it.
    TJsonWriter json(full ? 2 << 20 : 0); // the object of a board takes about 1.5 MB
    const auto write = [&](const std::string& source, uint8_t starter, const TBoard& board) {
        solution.Solve(board, objective);
        if (!full) {
            WriteSummary(out, source, starter, solution);
            return;
        }
        // Without this the next game of a record would be appended to the object before it and
        // both written again.
        json.Clear();
        WriteSolution(json, source, starter, board, solution);
        out.write(json.str().data(), static_cast<std::streamsize>(json.str().size()));
    };
    int code = 0;
    if (trace) {
        // The board and the starter come from the record itself, so nothing is drawn at random on
        // this path.
        code = ForEachGame("solve", "-", in, err, [&](const TGameRecord& game) {
            write("trace game " + std::to_string(game.Number), game.Starter, game.Board);
            return true;
        });
    } else {
        // The draws of selfplay before its first game: the starter, then the board.
        SetRandSeed(*seed);
        TPeltaGame game;
        // Both this and SetUpBoard draw from the one seeded sequence; in the other order the same
        // seed would give another board than selfplay plays on.
        game.DrawFirstStarter();
        // Read before the board is set up, as selfplay also reads it before its game starts.
        const uint8_t starter = game.GameState().NextStarter;
        game.SetUpBoard();
        write("seed " + std::to_string(*seed), starter, game.GameState().Board);
    }
    // The hint belongs to the summary alone: after a whole object it would spoil the JSON, and
    // after a failure it would mislead.
    if (!full && code == 0) {
        out << "The figures of every position: add --full, or send the output to a file or a "
               "pipe.\n";
    }
    return code;
}

int RunSolveCommand(int argc, char** argv) {
    TRecordFile standardInput; // read through a stream that tells a failed read from the end
    standardInput.Open("-");
    // The terminal test looks at standard output, not input: a record piped in still gives
    // summaries on a screen, while output sent to a file gets the whole objects.
    return RunSolve(std::vector<std::string>(argv + 1, argv + argc), standardInput.Stream(),
                    std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
