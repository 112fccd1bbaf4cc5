// Fixtures of the game tests: boards drawn row by row with chosen colours and valves, a game that
// records what it asks of the window, one driven by a fake 55 ms tick, and a headless game that
// plays on from a set-up position.
#pragma once

#include "game/PeltaGame.h"
#include "platform/core/Clock.h"
#include "tests/game/GameStateText.h"
#include "tools/SelfPlay.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// A game of the kind TGame with the game's fields open to the tests that set up positions and
// seats by hand.
template <class TGame> class TOpenGame : public TGame {
public:
    using TGame::AutoLevel;
    using TGame::CaretFrame;
    using TGame::CaretTick;
    using TGame::PlayerName;
    using TGame::Searching;
    using TGame::State;
    using TGame::TGame;
};

// A headless game that also plays on from a position set up by hand, from the turn of Turn.
class TPlayOnGame : public TOpenGame<THeadlessGame> {
public:
    using TOpenGame::TOpenGame;
    TGameRecord PlayOn(int number) { return Play(number, State.Turn, &TPeltaGame::StartTurn); }
    // A board set up by hand: its solution is solved afresh.
    using TPeltaGame::BoardChanged;
};

// colours[y - 1] gives lanes 1..8 of row y as digits; valves[y - 1] gives the seven dividers
// 1|2 .. 7|8 of row y, '.' for none or a valve colour '1'..'4'.
inline TBoard MakeBoard(const std::array<std::string_view, 7>& colours,
                        const std::array<std::string_view, 7>& valves) {
    TBoard board{};
    for (int y = 1; y <= 7; ++y) {
        for (int x = 1; x <= 8; ++x) {
            board[x][y].Colour = static_cast<uint8_t>(colours[y - 1][x - 1] - '0');
        }
        for (int x = 1; x <= 7; ++x) {
            char v = valves[y - 1][x - 1];
            auto colour = static_cast<uint8_t>(v == '.' ? 0 : v - '0');
            board[x][y].RightValve = colour;
            board[x + 1][y].LeftValve = colour;
        }
    }
    return board;
}

// Colour 0 everywhere but the homes and corners, and no valves.
inline TBoard PlainBoard() {
    return MakeBoard(
        {"50000006", "00000000", "00000000", "00000000", "00000000", "00000000", "40000004"},
        {".......", ".......", ".......", ".......", ".......", ".......", "......."});
}

// The square at a place of player 1's path.
inline platform::TPoint PathSquare(int index) {
    for (int16_t x = 1; x <= 8; ++x) {
        for (int16_t y = 1; y <= 7; ++y) {
            if (PathIndex({x, y}) == index) {
                return {x, y};
            }
        }
    }
    return {};
}

class TRecordingGame : public TOpenGame<TPeltaGame> {
public:
    TRecordingGame() {
        PlayerName[1] = "Ann";
        PlayerName[2] = "Bob";
    }
    std::vector<std::string> StatusTexts;
    std::vector<std::string> Sounds;
    std::vector<std::string> Diagnostics;
    int ScorePanelDraws = 0;
    int ScreenUpdates = 0;
    std::vector<uint8_t> Winners; // of the games reported finished; 0 for a draw

    void DrawStatusLine(const std::string& text) override { StatusTexts.push_back(text); }
    void PlaySoundEffect(const std::string& name) override { Sounds.push_back(name); }
    void ShowDiagnostic(const std::string& text) override { Diagnostics.push_back(text); }
    void DrawScorePanel() override { ++ScorePanelDraws; }
    void UpdateScreen() override { ++ScreenUpdates; }
    void GameFinished(uint8_t winner, const std::array<uint16_t, 3>& /*points*/) override {
        Winners.push_back(winner);
    }

    // Places the pieces on a chosen board with player to move, nothing on offer.
    void SetUp(const TBoard& board, platform::TPoint p1, platform::TPoint p2, uint8_t player) {
        State.Board = board;
        BoardChanged();
        State.PiecePos[1] = p1;
        State.PiecePos[2] = p2;
        State.Turn = player;
    }

    // The script as the game record names its steps.
    std::string Script() const {
        std::string text;
        for (int i = 0; i < State.StepCount; ++i) {
            if (i > 0) {
                text += ',';
            }
            text += StepName(State.Steps[i]);
        }
        return text;
    }
};

class TTickGame : public TRecordingGame {
public:
    bool Active = true;
    uint32_t Now = 100000;
    int Ticks = 0;

    bool IsWindowActive() override { return Active; }

    TTickGame() { platform::SetFakeTickCount(Now); }
    ~TTickGame() override { platform::SetFakeTickCount(std::nullopt); }

    void Tick() {
        Now += 55;
        platform::SetFakeTickCount(Now);
        ++Ticks;
        tmrTickTimer();
    }
    // Ticks until the condition holds; returns the tick count then, or -1 after 500 ticks.
    template <class F> int TickUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            Tick();
            if (done()) {
                return Ticks;
            }
        }
        return -1;
    }
};
