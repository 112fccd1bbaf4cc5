/*
 * Makes join codes and brings typed ones to the same form, so that abcd-2345 and ABCD2345 become
 * one code.
 */
#include "net/JoinCode.h"

#include "net/NetError.h"

#include <sodium.h>

#include <cctype>
#include <string_view>

namespace {
// 31 characters: digits 2-9 and the capitals without I, L and O.
constexpr std::string_view Alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
} // namespace

std::string MakeJoinCode() {
    if (sodium_init() < 0) {
        throw ENetError("The cryptography library could not start.");
    }
    std::string code;
    for (int i = 0; i < JoinCodeLength; ++i) {
        // randombytes_uniform gives each of the 31 characters the same chance, which a plain
        // remainder of a random byte would not.
        code += Alphabet[randombytes_uniform(static_cast<uint32_t>(Alphabet.size()))];
    }
    return code;
}

std::optional<std::string> NormaliseJoinCode(const std::string& typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') {
            continue;
        }
        // toupper is undefined for most negative values, which a plain char can hold.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (Alphabet.find(upper) == std::string_view::npos || code.size() >= JoinCodeLength) {
            return std::nullopt;
        }
        code += upper;
    }
    if (code.size() < 6) {
        return std::nullopt;
    }
    return code;
}
