/*
 * Turns game state and move records into English text without changing either. The small helpers
 * in the unnamed namespace each word one fragment, and the public functions join these into whole
 * texts. Valve colours are numbered one above square colours, with 0 for no valve, so the number
 * OpenValveColour returns can be handed on as openColour and is lowered by one before a colour is
 * named. SquareWords, OfferWords and MoveWords return an empty string for a square, option or
 * player out of range.
 */
#include "window/Narration.h"

#include "platform/core/SysUtils.h"

#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

// The square colours 0..3 and the valves that open on them, 1..4.
const char* const ColourNames[] = {"red", "blue", "yellow", "purple"};

// Takes a square colour, so callers holding a valve number subtract one first: valve 3 is passed
// as 2 and reads "yellow".
std::string ColourName(uint8_t colour) {
    if (colour <= 3) {
        return ColourNames[colour];
    }
    return colour == CornerColour ? "corner" : "home";
}

std::string Place(TPoint p) {
    return Format("lane %d row %d", p.X, p.Y);
}

std::string Steps(int n) {
    return Format(n == 1 ? "%d step" : "%d steps", n);
}

std::string Possessive(const std::string& name) {
    return name + "'s";
}

// The trailing space lets another sentence follow directly; PiecesWords cuts off the last one.
std::string Sentence(const std::string& text) {
    return text.empty() ? text : text + ". ";
}

std::string ToGo(TPoint at, uint8_t player) {
    // The sign of the path distance is dropped, so the count spoken is never negative.
    const int togo = std::abs(PathDistance(at, GoalSquare(player)));
    return Format(togo == 1 ? "%d square to go" : "%d squares to go", togo);
}

// A diversion from square to lanes away in the direction dx.
std::string DiversionWords(TDiversion diversion, TPoint from, uint8_t player) {
    if (diversion.Kind == TDiversionKind::None) {
        return {};
    }
    const bool back = diversion.Kind == TDiversionKind::Back;
    const int dx = back ? BackDx(player) : ForwardDx(player);
    // Only the lane changes: with dx 1, two lanes from lane 4 row 2 give lane 6 row 2.
    const TPoint to{static_cast<int16_t>(from.X + dx * diversion.Lanes), from.Y};
    return Format("diverted %s to lane %d row %d", back ? "back" : "forward", to.X, to.Y);
}

} // namespace

uint8_t OpenValveColour(const TBoard& board, TPoint lastMoved) {
    // This must come before the board is indexed with the point.
    if (!IsOnBoard(lastMoved)) {
        return 0;
    }
    const uint8_t colour = board[lastMoved.X][lastMoved.Y].Colour;
    return colour <= 3 ? static_cast<uint8_t>(colour + 1) : 0;
}

std::string SquareWords(const TGameState& state, const TSeatNames& names, TPoint square,
                        uint8_t openColour) {
    if (!IsOnBoard(square)) {
        return {};
    }
    const TSquare& s = state.Board[square.X][square.Y];
    std::string text = Place(square) + ", " + ColourName(s.Colour) + " square";
    const struct {
        uint8_t Valve;
        int Dx;
    } sides[] = {{s.LeftValve, -1}, {s.RightValve, 1}};
    for (const auto& side : sides) {
        if (side.Valve == 0) {
            continue;
        }
        // With openColour 0 every valve reads as closed, because sides numbered 0 were skipped
        // above.
        text += Format("; %s valve %s to lane %d", ColourName(side.Valve - 1).c_str(),
                       side.Valve == openColour ? "open" : "closed", square.X + side.Dx);
    }
    for (uint8_t p = 1; p <= 2; ++p) {
        if (state.PiecePos[p] == square) {
            text += "; " + Possessive(names[p]) + " piece";
        }
    }
    if (square == HomeSquare(1) || square == HomeSquare(2)) {
        text += "; " + Possessive(names[square == HomeSquare(1) ? 1 : 2]) + " home";
    }
    return text;
}

std::string OfferWords(const TGameState& state, uint8_t option, bool advised) {
    const uint8_t player = state.Turn;
    // The option is tested before it indexes Caret, and the player before GoalSquare and the
    // opponent's index 3 - player are worked out from it.
    if ((option != 1 && option != 2) || (player != 1 && player != 2) ||
        !IsOnBoard(state.Caret[option])) {
        return {};
    }
    const TPoint landed = state.Caret[option];
    const TSquare& s = state.Board[landed.X][landed.Y];
    // Option 1 is FirstOption steps and option 2 one more: with FirstOption 2 they read "2 steps"
    // and "3 steps".
    std::string text = Steps(state.FirstOption + option - 1) + ": ";
    if (landed == GoalSquare(player)) {
        text += "reaches the goal and wins";
    } else {
        text += "lands on " + Place(landed) + ", " + ColourName(s.Colour) + " square";
        const TDiversion diversion =
            FindDiversion(state.Board, landed, state.PiecePos[3 - player], player);
        TPoint rest = landed;
        if (diversion.Kind != TDiversionKind::None) {
            text += "; " + DiversionWords(diversion, landed, player);
            const int dx =
                diversion.Kind == TDiversionKind::Back ? BackDx(player) : ForwardDx(player);
            rest.X = static_cast<int16_t>(rest.X + dx * diversion.Lanes);
        }
        // Where the piece ends, in the words of W: two offers are weighed without a sum.
        text += ", " + ToGo(rest, player);
    }
    if (advised) {
        text += "; the hint";
    }
    return text;
}

std::string MoveWords(const TMoveRecord& move, const TSeatNames& names, const TBoard& board) {
    const uint8_t player = move.Player;
    if (player != 1 && player != 2) {
        return {};
    }
    std::string text = names[player] + ": " + Steps(move.Chosen) + " to " + Place(move.Landed);
    if (move.Diversion != TDiversionKind::None) {
        // The lane count is worked out from the two squares: landed on lane 3 and at rest on lane
        // 2 gives 1.
        const TDiversion diversion{move.Diversion,
                                   static_cast<uint8_t>(std::abs(move.Rest.X - move.Landed.X))};
        text += ", " + DiversionWords(diversion, move.Landed, player);
    }
    // Reaching the goal ends the text here, so no valves are announced for that move.
    if (move.Rest == GoalSquare(player)) {
        return text + ", home.";
    }
    const uint8_t open = OpenValveColour(board, move.Rest);
    return Sentence(text) + (open == 0 ? std::string("No valves open.")
                                       : "The " + ColourName(open - 1) + " valves open.");
}

std::string PiecesWords(const TGameState& state, const TSeatNames& names) {
    std::string text;
    for (uint8_t p = 1; p <= 2; ++p) {
        const TPoint at = state.PiecePos[p];
        text += Sentence(Possessive(names[p]) + " piece on " + Place(at) + ", " + ToGo(at, p));
    }
    // Both passes add a sentence, so the text is not empty and the subtraction cannot wrap.
    return text.substr(0, text.size() - 1);
}

std::string ValvesWords(const TBoard& board, uint8_t openColour) {
    if (openColour == 0) {
        return "No valves are open.";
    }
    // Each open valve once, as the divider between two lanes on a row.
    std::vector<std::string> places;
    for (int y = 1; y <= RowCount; ++y) {
        // Stops one lane short because x + 1 is named too. Reading only RightValve lists a divider
        // once, not again from the lane beyond it.
        for (int x = 1; x < LaneCount; ++x) {
            if (board[x][y].RightValve == openColour) {
                places.push_back(Format("lanes %d and %d row %d", x, x + 1, y));
            }
        }
    }
    std::string text = "The " + ColourName(openColour - 1) + " valves are open";
    if (places.empty()) {
        return text + "; the board has none.";
    }
    text += ", between ";
    for (size_t k = 0; k < places.size(); ++k) {
        // Three places are joined as "a, b and c", two as "a and b".
        text += (k == 0 ? "" : k + 1 == places.size() ? " and " : ", ") + places[k];
    }
    return text + ".";
}

std::string ScoresWords(const TGameState& state, const TSeatNames& names) {
    return Format("Scores: %s %d, %s %d.", names[1].c_str(), state.Score[1], names[2].c_str(),
                  state.Score[2]);
}
