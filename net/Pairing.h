// The pairing on the line, before anything is sealed, as frames in and frames out:
//   host to joiner: "PELTA", the protocol version and a fresh session id of 16 bytes;
//   joiner to host: the joiner's share (it starts the exchange);
//   host to joiner: the host's share and the header of the host's secret stream;
//   joiner to host: the header of the joiner's stream.
// Each side then has its channel; the first sealed frame each side opens proves the codes alike.
#pragma once

#include "net/CPace.h"
#include "net/Messages.h"
#include "net/SecureChannel.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TPairing {
public:
    // code is the join code as NormaliseJoinCode gives it.
    TPairing(TRole role, std::string code);
    // The frames this side opens with: the host's greeting, none for the joiner.
    std::vector<TBytes> Start();
    // A frame from the partner, and the frames to send in reply.
    std::vector<TBytes> Receive(std::span<const uint8_t> frame);
    bool Done() const { return Channel != nullptr && Step == TStep::Done; }
    std::unique_ptr<TSecureChannel> TakeChannel();

private:
    enum class TStep { Opening, Share, Header, Done };
    void MakeChannel(const TPoint255& peerShare);

    TRole Role;
    std::string Code;
    TStep Step = TStep::Opening;
    std::array<uint8_t, 16> Sid{};
    std::optional<TCPace> Exchange;
    std::unique_ptr<TSecureChannel> Channel;
};
