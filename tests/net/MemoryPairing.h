// The pairing of a host and a joiner run in memory, frame by frame: both sides' channels.
#pragma once

#include "net/Pairing.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline std::pair<std::unique_ptr<TSecureChannel>, std::unique_ptr<TSecureChannel>>
PairInMemory(const std::string& hostCode, const std::string& joinCode) {
    TPairing host(TRole::Host, hostCode);
    TPairing join(TRole::Join, joinCode);
    std::vector<TBytes> toJoin = host.Start();
    while (!host.Done() || !join.Done()) {
        std::vector<TBytes> toHost;
        for (const TBytes& frame : toJoin) {
            for (TBytes& reply : join.Receive(frame)) {
                toHost.push_back(std::move(reply));
            }
        }
        toJoin.clear();
        for (const TBytes& frame : toHost) {
            toJoin = host.Receive(frame);
        }
    }
    return {host.TakeChannel(), join.TakeChannel()};
}
