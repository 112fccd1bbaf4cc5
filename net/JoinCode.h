// The join code, the pairing's only secret: 8 characters a host makes, easy to read aloud and to
// type, from an alphabet without the look-alikes 0/O and 1/I/l.
#pragma once

#include <optional>
#include <string>

constexpr int JoinCodeLength = 8;

// A fresh code from the system's random numbers.
std::string MakeJoinCode();
// The code as typed, in capitals and without blanks or dashes, if it is 6 to 8 characters of
// the alphabet (in either case).
std::optional<std::string> NormaliseJoinCode(const std::string& typed);
