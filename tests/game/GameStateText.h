// TGameState for GoogleTest: a printer of every field, one named line each, and a comparison that
// on failure names only the lines that differ.
#pragma once

#include "game/GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::string StepText(const TStep& step) {
    static const char* const kinds[] = {"move", "pause", "sound", "right", "left"};
    std::ostringstream out;
    out << kinds[step.Kind] << " p" << int(step.Player) << " (" << step.From.X << ',' << step.From.Y
        << ")->(" << step.To.X << ',' << step.To.Y << ") count " << step.Count << ' '
        << step.SoundName;
    return out.str();
}

// The fields as (name, value) lines. The script is shown up to the longer one's end only.
inline std::vector<std::pair<std::string, std::string>> StateLines(const TGameState& s, int steps) {
    std::vector<std::pair<std::string, std::string>> lines;
    auto add = [&](std::string name, const auto&... values) {
        std::ostringstream out;
        ((out << values << ' '), ...);
        lines.emplace_back(std::move(name), out.str());
    };
    auto point = [](platform::TPoint p) {
        return '(' + std::to_string(p.X) + ',' + std::to_string(p.Y) + ')';
    };
    for (int x = 1; x <= LaneCount; ++x) {
        std::ostringstream out;
        for (int y = 1; y <= RowCount; ++y) {
            const TSquare& q = s.Board[x][y];
            out << int(q.Colour) << int(q.LeftValve) << int(q.LeftValveState) << int(q.RightValve)
                << int(q.RightValveState) << (q.Dirty ? '*' : '.') << ' ';
        }
        lines.emplace_back("lane " + std::to_string(x), out.str());
    }
    for (int p = 1; p <= 2; ++p) {
        add("piece " + std::to_string(p), "at", point(s.PiecePos[p]), "frame", int(s.PieceFrame[p]),
            "score", s.Score[p], "pinned", s.Pinned[p], point(s.PinnedPoint[p]), "dirty",
            s.PieceDirty[p]);
    }
    add("turn", int(s.Turn), "next", int(s.NextStarter));
    add("offer", point(s.Caret[1]), point(s.Caret[2]), "first", int(s.FirstOption));
    add("playback", "animating", s.Animating, "step", int(s.StepIndex), "of", int(s.StepCount),
        "start", s.StepStart, "sliding", int(s.AnimPlayer), point(s.AnimPoint));
    for (int i = 0; i < steps && i < MaxSteps; ++i) {
        add("step " + std::to_string(i), StepText(s.Steps[static_cast<size_t>(i)]));
    }
    add("valves", "animating", s.ValveAnimating, "stage", int(s.ValveStep), "tick",
        int(s.ValveTick));
    add("computer", "waiting", s.ComputerWaiting, "ticks", int(s.WaitTicks));
    add("status", int(s.LastStatusKind), int(s.LastStatusPlayer), s.LastStatusValue);
    add("end", int(s.Ending.Kind), int(s.Ending.Gainer), s.Ending.Bonus);
    return lines;
}

inline void PrintTo(const TGameState& s, std::ostream* out) {
    for (const auto& [name, value] : StateLines(s, s.StepCount)) {
        *out << '\n' << name << ": " << value;
    }
}

// The state without the playback's clock and the redraw marks, which differ with the speed and
// the moment a state is looked at: when the current step began, the ticks counted towards a
// turn's next frame, a valve stage and the computer's move, and what is still to be drawn.
inline TGameState WithoutClock(TGameState state) {
    state.StepStart = 0;
    state.WaitTicks = 0;
    state.ValveTick = 0;
    for (TStep& step : state.Steps) {
        step.Count = 0;
    }
    for (auto& lane : state.Board) {
        for (TSquare& square : lane) {
            square.Dirty = false;
        }
    }
    state.PieceDirty = {};
    return state;
}

// EXPECT_PRED_FORMAT2(SameState, actual, expected).
inline testing::AssertionResult SameState(const char* actualText, const char* expectedText,
                                          const TGameState& actual, const TGameState& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    const int steps = std::max(actual.StepCount, expected.StepCount);
    const auto a = StateLines(actual, steps);
    const auto e = StateLines(expected, steps);
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << actualText << " differs from " << expectedText << ':';
    bool shown = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].second != e[i].second) {
            failure << "\n  " << a[i].first << ": " << a[i].second << "\n  "
                    << std::string(a[i].first.size(), ' ') << "  expected " << e[i].second;
            shown = true;
        }
    }
    if (!shown) {
        failure << "\n  the positions remembered for an endless game";
    }
    return failure;
}
