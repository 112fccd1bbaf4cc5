// The failure of a network game, in words for the player: a partner that breaks the protocol, a
// wrong join code, a line that drops or times out. The game it ends has no result.
#pragma once

#include "platform/core/Exceptions.h"

class ENetError : public platform::Exception {
public:
    using Exception::Exception;
};

// The two sides were given different join codes: the first sealed frame did not open.
class EWrongCode : public ENetError {
public:
    EWrongCode() : ENetError("The join code is wrong: the two sides were given different codes.") {}
};

// The partner did not answer within the time-out.
class ETimedOut : public ENetError {
public:
    ETimedOut() : ENetError("The partner did not answer in time.") {}
};

// The partner left: it said so, or closed the line. A game it leaves is a loss for it.
class EPartnerLeft : public ENetError {
public:
    using ENetError::ENetError;
};
