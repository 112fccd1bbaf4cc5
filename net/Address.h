// Where a host is reached: the port every host listens on unless told otherwise, and the host's
// address as a joiner types it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A port of our own above the registered ones, the same on every host so a joiner rarely needs
// to be told it.
constexpr uint16_t DefaultPort = 47411;

struct THostPort {
    std::string Host;
    uint16_t Port = DefaultPort;
};

// HOST, HOST:PORT, or an IPv6 address alone or in brackets before :PORT; the port 1 to 65535,
// DefaultPort when none is given. Nothing for any other text.
std::optional<THostPort> ParseHostPort(const std::string& text);
