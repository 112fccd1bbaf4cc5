// Conversions and formatting of the run-time library: strict decimal integers and "%d"-style
// messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// An optional sign followed by decimal digits, within 32-bit range; anything else raises
// EConvertError.
int32_t StrToInt(std::string_view text);
// The same conversion without the error: nothing for text that StrToInt refuses.
std::optional<int32_t> TryStrToInt(std::string_view text);
std::string IntToStr(int64_t value);

// The length of the longest start of text of at most maxBytes bytes that does not end inside a
// UTF-8 sequence. Bytes that are not UTF-8 (Latin-1 text, for example) count one by one.
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

// The ASCII letters A to Z in lower case, every other byte as it is; and equality of two texts
// under that folding. For names in files, which match without regard to ASCII case only.
char AsciiLower(char c);
bool SameAsciiText(std::string_view a, std::string_view b);

// One argument of Format: an integer or a string.
using TFormatArg = std::variant<int64_t, std::string>;

// Formats %d, %u, %x, %s and %% with the optional flags '-' and '0', a width and a precision.
// A directive without a matching argument is written as it stands.
std::string FormatArgs(std::string_view format, const std::vector<TFormatArg>& args);

template <class... Args> std::string Format(std::string_view format, const Args&... args) {
    auto toArg = [](const auto& a) -> TFormatArg {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_integral_v<A>) {
            return static_cast<int64_t>(a);
        } else {
            return std::string(a);
        }
    };
    return FormatArgs(format, std::vector<TFormatArg>{toArg(args)...});
}

} // namespace platform
