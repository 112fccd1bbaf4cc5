/*
 * Carries frames between two players over non-blocking TCP sockets. TNetListener or
 * TNetLink::Connect produces a connected socket, which a TNetLink then owns and closes. Sending
 * and receiving try the socket first and poll only when it is not ready, so a wait ends in
 * progress or in an exception at the deadline. Send and Receive put the sealed channel on top of
 * the frame calls, so Seal must come before them.
 */
#include "tools/NetLink.h"

#include "net/NetError.h"
#include "platform/core/SysUtils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::Format;
using namespace std::chrono;

namespace {

// The protocol takes turns, so a flood ends at its first frame out of turn; the budget bounds the
// work before that. Two fast computers on one machine exchange a frame every few dozen
// microseconds, hence the high rate.
constexpr uint32_t FrameBurst = 1000;
constexpr uint32_t FramesPerSecond = 50'000;
// Before the match's own limit is known: the pairing and the greeting.
constexpr uint64_t PairingFrames = 4;

// The wait in the form poll takes. It is never negative, which poll would read as waiting forever,
// and at most a minute: with an hour left it gives 60000, and WaitFor goes round again.
int Remaining(TDeadline deadline) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 60'000));
}

// Waits for the socket to be ready for events; false once the deadline has passed.
bool WaitFor(int fd, short events, TDeadline deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, Remaining(deadline));
        // An error or a hang-up on the socket counts as ready too; the caller's next call on the
        // socket then reports it.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            throw ENetError(Format("The line failed: %s.", std::strerror(errno)));
        }
        // A poll that ran out does not prove the deadline has passed: the wait may have been cut
        // to a minute or rounded down to whole milliseconds. The clock decides.
        if (ready == 0 && steady_clock::now() >= deadline) {
            return false;
        }
    }
}

// Small frames go out at once instead of being gathered, and calls that would block return, which
// is what lets the deadlines hold.
void SetSocketOptions(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

uint64_t NowMs() {
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

TDeadline DeadlineIn(milliseconds wait) {
    return steady_clock::now() + wait;
}

TNetListener::TNetListener(uint16_t port) {
    Fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) {
        throw ENetError(Format("Cannot listen: %s.", std::strerror(errno)));
    }
    const int one = 1;
    const int zero = 0;
    // Lets a host bind the port again soon after an earlier run, while old connections on it are
    // still winding down.
    setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // With this off, the one IPv6 socket takes IPv4 partners as well.
    setsockopt(Fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(port);
    if (bind(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Fd, 1) != 0) {
        // Saved first, since close may change errno. The close is needed here because a
        // constructor that throws gets no destructor call.
        const int error = errno;
        close(Fd);
        throw ENetError(Format("Cannot listen on port %d: %s.", port, std::strerror(error)));
    }
    // Non-blocking, so that a partner gone between poll and accept never holds the host.
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
    // Asks the system for the port in use, which for port 0 is known only after bind.
    socklen_t length = sizeof address;
    getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length);
    BoundPort = ntohs(address.sin6_port);
}

TNetListener::~TNetListener() {
    close(Fd);
}

std::optional<int> TNetListener::Accept(TDeadline deadline) {
    while (WaitFor(Fd, POLLIN, deadline)) {
        const int fd = accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            SetSocketOptions(fd);
            return fd;
        }
        // These errors mean only that there is no connection to take just now, so the loop waits
        // again under the same deadline.
        if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
            throw ENetError(Format("Cannot take a partner: %s.", std::strerror(errno)));
        }
    }
    return std::nullopt;
}

// A failure gives an empty list and no exception, as the addresses are only shown and hosting
// works without them.
std::vector<std::string> LocalAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return addresses;
    }
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) ||
            !(entry->ifa_flags & IFF_UP)) {
            continue;
        }
        char text[INET6_ADDRSTRLEN] = {};
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET) {
            inet_ntop(family, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text,
                      sizeof text);
        } else if (family == AF_INET6) {
            inet_ntop(family, &reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr, text,
                      sizeof text);
        } else {
            continue;
        }
        addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

TNetLink::TNetLink(int fd) : Fd(fd), Budget(FrameBurst, FramesPerSecond, PairingFrames) {}

// Starts a new budget, so frames received before this call do not count towards total.
void TNetLink::LimitFrames(uint64_t total) {
    Budget = TFrameBudget(FrameBurst, FramesPerSecond, total);
}

std::unique_ptr<TNetLink> TNetLink::Connect(const std::string& host, uint16_t port,
                                            TDeadline deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
        throw ENetError(Format("Cannot find the host %s: %s.", host, gai_strerror(error)));
    }
    std::string why = "no address";
    // Tries the addresses in the order the lookup gave them, all under one deadline. The first
    // that connects wins; if none does, the message tells why the last one tried failed.
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const int fd = socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            continue;
        }
        SetSocketOptions(fd);
        int error = 0;
        if (connect(fd, entry->ai_addr, entry->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                // Stands as the result if the wait runs out. Otherwise SO_ERROR overwrites it with
                // the outcome of the connection, 0 for success.
                error = ETIMEDOUT;
                if (WaitFor(fd, POLLOUT, deadline)) {
                    socklen_t length = sizeof error;
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                }
            }
        }
        if (error == 0) {
            freeaddrinfo(found);
            return std::make_unique<TNetLink>(fd);
        }
        why = std::strerror(error);
        close(fd);
    }
    freeaddrinfo(found);
    throw ENetError(Format("Cannot reach %s on port %d: %s.", host, port, why));
}

TNetLink::~TNetLink() {
    close(Fd);
}

void TNetLink::SendFrame(std::span<const uint8_t> payload, TDeadline deadline) {
    const TBytes frame = EncodeFrame(payload);
    std::size_t done = 0;
    while (done < frame.size()) {
        // May take only part of the frame: if 200 of 300 bytes go, the next round starts at byte
        // 200. MSG_NOSIGNAL makes a closed line an error here instead of a signal that would end
        // the program.
        const ssize_t n = send(Fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw ENetError("The line to the partner dropped.");
        }
        if (!WaitFor(Fd, POLLOUT, deadline)) {
            throw ETimedOut();
        }
    }
    // Counts the encoded frame, not just its payload, and only once all of it has been handed to
    // the system.
    Sent += frame.size();
}

TBytes TNetLink::ReceiveFrame(TDeadline deadline) {
    for (;;) {
        // A frame that is already complete is returned before the socket is touched, and is
        // charged to the budget at that moment.
        if (auto frame = Reader.Next()) {
            Budget.Take(NowMs());
            return *frame;
        }
        uint8_t buffer[MaxFrameBytes + 2];
        // Reads no more than the reader asks for. Wanted must not be 0 here, because recv would
        // then return 0, which is taken below for a closed line.
        const ssize_t n = recv(Fd, buffer, std::min(sizeof buffer, Reader.Wanted()), 0);
        if (n > 0) {
            Reader.Feed({buffer, static_cast<std::size_t>(n)});
            continue;
        }
        if (n == 0) {
            throw EPartnerLeft("The partner closed the line.");
        }
        if (errno != EAGAIN && errno != EINTR) {
            throw ENetError("The line to the partner dropped.");
        }
        if (!WaitFor(Fd, POLLIN, deadline)) {
            throw ETimedOut();
        }
    }
}

void TNetLink::Send(const TMessage& message, TDeadline deadline) {
    SendFrame(Channel->Seal(EncodeMessage(message)), deadline);
}

TMessage TNetLink::Receive(TDeadline deadline) {
    const TBytes sealed = ReceiveFrame(deadline);
    return DecodeMessage(Channel->Open(sealed));
}
