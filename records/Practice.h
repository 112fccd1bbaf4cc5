// Practice from one's own mistakes: each costly choice of a person kept as a position to play
// again (the board, both pieces, the valves open, the offer, the choice and what it cost), in a
// file of JSON Lines the game reads strictly and keeps small. A position answered right twice in
// a row is retired; one answered wrong comes back after a few others. The order in which they
// come is the file's alone, so that the same file always gives the same practice.
#pragma once

#include "records/GameRecord.h"
#include "records/Review.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct TPracticePosition {
    TBoard Board{};         // colours and valve colours, as a record keeps them
    uint8_t OpenValves = 0; // the colour of the valves open (a square colour plus one), 0 none
    uint8_t Player = 1;     // to move
    platform::TPoint Pieces[2];
    uint8_t Frames[2] = {};           // both pieces' headings, as the board drew them
    std::array<uint8_t, 2> Offered{}; // smallest first
    uint8_t Chosen = 0;               // the costly count the person chose
    double Cost = 0;                  // what it cost, in points against perfect play
    // The practice so far: right answers in a row, and the answer count from which it is due.
    uint8_t RightInARow = 0;
    uint32_t Due = 0;

    uint8_t Best() const { return Offered[0] == Chosen ? Offered[1] : Offered[0]; }
    // The same board, pieces, player and offer: one entry per such position.
    bool SamePosition(const TPracticePosition& other) const;
    // The position as a record's move from it: what the board's picture is drawn from.
    TMoveRecord AsMove() const;
};

// A damaged line of the file, named by its number, left out of the practice.
struct TPracticeFault {
    int Line = 0;
    std::string Message;
};

class TPracticeSet {
public:
    // The most positions kept: the oldest go first.
    static constexpr std::size_t MaxPositions = 200;
    // A wrong answer brings its position back after this many other answers; a first right one,
    // after this many.
    static constexpr uint32_t WrongGap = 3;
    static constexpr uint32_t RightGap = 6;
    // A position answered right this many times in a row is retired.
    static constexpr uint8_t RightToRetire = 2;

    // A costly choice: kept as the newest position, in place of one of the same position and
    // offer, whose practice starts again.
    void Add(TPracticePosition position);
    // The position to practise now: the one due first (the oldest among equals), or none when
    // there is none left.
    std::optional<std::size_t> Next() const;
    // The person answers position index with steps: true when it is the best count. Retires the
    // position or schedules it again.
    bool Answer(std::size_t index, uint8_t steps);

    const std::vector<TPracticePosition>& Positions() const { return Kept; }
    uint32_t Answers() const { return AnswerCount; }

    // The set read from in (at most MaxPracticeFile bytes, lines of at most MaxPracticeLine):
    // every line that is no position is named in faults and kept aside as it was, so that a
    // write gives it back; the rest is the practice.
    static TPracticeSet Read(std::istream& in, std::vector<TPracticeFault>& faults);
    std::string Text() const;

private:
    std::vector<TPracticePosition> Kept; // oldest first
    std::vector<std::string> Unreadable; // damaged lines as they were
    uint32_t AnswerCount = 0;
};

// A practice file holds at most MaxPositions of lines of some 600 bytes; one far larger is no
// file the game wrote.
constexpr uint64_t MaxPracticeFile = 1024 * 1024;
constexpr std::size_t MaxPracticeLine = 4096;

// The costly choices of player in game (whose review is review, in points), as positions.
std::vector<TPracticePosition> CostlyPositions(const TGameRecord& game, const TGameReview& review,
                                               uint8_t player);
