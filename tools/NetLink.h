// The line to the partner for pelta-cli: a TCP socket of plain POSIX calls (the command line
// tool links no toolkit), every wait bounded by a deadline. It carries the pairing's frames, then
// sealed messages, and counts what it sends.
#pragma once

#include "net/Frames.h"
#include "net/Messages.h"
#include "net/SecureChannel.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

using TDeadline = std::chrono::steady_clock::time_point;

TDeadline DeadlineIn(std::chrono::milliseconds wait);

// The listening socket of a host: every address, IPv6 and IPv4, one partner waiting at most.
class TNetListener {
public:
    explicit TNetListener(uint16_t port);
    ~TNetListener();
    TNetListener(const TNetListener&) = delete;
    TNetListener& operator=(const TNetListener&) = delete;
    // The next partner's socket, or nothing when the deadline passes first.
    std::optional<int> Accept(TDeadline deadline);
    uint16_t Port() const { return BoundPort; }

private:
    int Fd = -1;
    uint16_t BoundPort = 0;
};

// This machine's addresses on its networks, for the host to show.
std::vector<std::string> LocalAddresses();

class TNetLink {
public:
    // Takes the connected socket.
    explicit TNetLink(int fd);
    // Connects to host:port.
    static std::unique_ptr<TNetLink> Connect(const std::string& host, uint16_t port,
                                             TDeadline deadline);
    ~TNetLink();
    TNetLink(const TNetLink&) = delete;
    TNetLink& operator=(const TNetLink&) = delete;

    // At most this many frames from the partner in all, from now on.
    void LimitFrames(uint64_t total);
    void SendFrame(std::span<const uint8_t> payload, TDeadline deadline);
    // Throws ENetError when the partner closes the line, breaks a frame limit or the deadline
    // passes first.
    TBytes ReceiveFrame(TDeadline deadline);

    // After the pairing: every message sealed.
    void Seal(std::unique_ptr<TSecureChannel> channel) { Channel = std::move(channel); }
    void Send(const TMessage& message, TDeadline deadline);
    TMessage Receive(TDeadline deadline);

    uint64_t BytesSent() const { return Sent; }

private:
    int Fd;
    TFrameReader Reader;
    TFrameBudget Budget;
    std::unique_ptr<TSecureChannel> Channel;
    uint64_t Sent = 0;
};
