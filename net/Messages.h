// The messages of a network game, each one sealed frame: the greeting with the seats, the start
// of each game with the commitment to this side's random contributions, the reveals, the moves,
// the end of each game with the digest of its record, and leaving.
#pragma once

#include "net/Wire.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

// Raised whenever a message changes its form or meaning; both sides must have the same.
constexpr uint8_t ProtocolVersion = 1;
constexpr std::size_t MaxNameBytes = 64;
constexpr std::size_t MaxVersionBytes = 32;

using TDigest = std::array<uint8_t, 32>;

enum class TRole : uint8_t { Host = 1, Join = 2 };

struct THello {
    uint8_t Version = ProtocolVersion;
    std::string GameVersion;
    TRole Role = TRole::Host;
    std::string Name;
    uint8_t Level = 0; // 0 a person, 1..10 the search, or a Perfect player
    uint16_t Games = 1;
    friend bool operator==(const THello&, const THello&) = default;
};

// A new game: this side's commitment to its contributions, the anchor of its hash chain.
struct TGameStart {
    uint16_t Game = 0;
    TDigest Anchor{};
    friend bool operator==(const TGameStart&, const TGameStart&) = default;
};

// One link of this side's chain: its contribution to the draws of offer Index of the game.
struct TReveal {
    uint16_t Game = 0;
    uint16_t Index = 0;
    TDigest Link{};
    friend bool operator==(const TReveal&, const TReveal&) = default;
};

// Move Index of the game: the step count, the digest of the position it was chosen in, and the
// mover's link for the next offer, revealed now that the move can no longer change.
struct TMove {
    uint16_t Game = 0;
    uint16_t Index = 0;
    uint8_t Steps = 0;
    TDigest Position{};
    TDigest NextLink{};
    friend bool operator==(const TMove&, const TMove&) = default;
};

// The end of a game as this side recorded it.
struct TGameEnd {
    uint16_t Game = 0;
    TDigest Record{};
    friend bool operator==(const TGameEnd&, const TGameEnd&) = default;
};

// Why a side leaves; the other shows a text of its own for it, never one sent.
// Ended: the side ends the match; Refused: it refused the other's last message; GaveUp: it
// waited for the other longer than its time-out.
enum class TLeaveReason : uint8_t { Ended = 1, Refused = 2, GaveUp = 3 };
struct TLeave {
    TLeaveReason Reason = TLeaveReason::Ended;
    friend bool operator==(const TLeave&, const TLeave&) = default;
};

using TMessage = std::variant<THello, TGameStart, TReveal, TMove, TGameEnd, TLeave>;

TBytes EncodeMessage(const TMessage& message);
// Throws ENetError for anything that is not exactly one well-formed message.
TMessage DecodeMessage(std::span<const uint8_t> bytes);
