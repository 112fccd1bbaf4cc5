/*
 * Parses and prints integers, folds ASCII case, cuts UTF-8 text at a character boundary and
 * expands percent directives, keeping nothing between calls. TryStrToInt does all the parsing, and
 * StrToInt only turns its empty result into an exception whose text comes from Format. Format
 * packs its arguments into variants and hands them to FormatArgs, which walks the format once and
 * takes the arguments in order.
 */
#include "platform/core/SysUtils.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform {

std::optional<int32_t> TryStrToInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text and a lone sign both end here, as neither has a digit.
    if (i == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value far from 64-bit overflow, however long the text.
        // The limit is one above the largest int32_t because the sign is applied later:
        // "-2147483648" must get through, while "2147483648" is refused by the range check below.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value) {
        throw EConvertError(Format("'%s' is not a valid integer value", std::string(text)));
    }
    return *value;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
    // The sizes are compared first, since std::equal takes b to be at least as long as a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto isContinuation = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    // A byte after the cut that is no continuation byte starts a character of its own, so the cut
    // splits nothing.
    if (!isContinuation(maxBytes)) {
        return maxBytes;
    }
    // Back to the lead byte, at most three continuation bytes before the cut.
    size_t lead = maxBytes;
    // For the bytes 61 E2 82 AC and maxBytes 3, lead goes from 3 to 2 and then, below, to 1, the
    // E2. Its length 3 is more than the 2 bytes kept of it, so the result is 1.
    while (lead > 0 && maxBytes - lead < 3 && isContinuation(lead - 1)) {
        --lead;
    }
    // Nothing but continuation bytes stands before the cut, so there is no lead byte to go back
    // to.
    if (lead == 0) {
        return maxBytes;
    }
    --lead;
    const unsigned char b = byte(lead);
    const size_t length = (b & 0xE0) == 0xC0   ? 2
                          : (b & 0xF0) == 0xE0 ? 3
                          : (b & 0xF8) == 0xF0 ? 4
                                               : 0;
    // Only a sequence that the cut would split goes; anything else is not UTF-8 and stays.
    return length > maxBytes - lead ? lead : maxBytes;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::string FormatArgs(std::string_view format, const std::vector<TFormatArg>& args) {
    std::string out;
    // Moves on only when a directive uses an argument, so one copied as text does not shift the
    // arguments of those after it.
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // Remembers the percent sign, so that an unfinished or unknown directive can be copied out
        // whole.
        size_t start = i++;
        std::string directive = "%";
        while (i < format.size() && (format[i] == '-' || format[i] == '0')) {
            directive += format[i++];
        }
        while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '.')) {
            directive += format[i++];
        }
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        char conv = format[i];
        if (conv == '%') {
            out += '%';
            continue;
        }
        bool known = conv == 'd' || conv == 'u' || conv == 'x' || conv == 's';
        if (!known || next >= args.size()) {
            out.append(format.substr(start, i - start + 1));
            continue;
        }
        const TFormatArg& arg = args[next++];
        if (conv == 's') {
            std::string text = std::holds_alternative<std::string>(arg)
                                   ? std::get<std::string>(arg)
                                   : std::to_string(std::get<int64_t>(arg));
            // Width and the '-' flag pad a string; a precision cuts it.
            bool left = directive.find('-') != std::string::npos;
            size_t dot = directive.find('.');
            // The search leaves out 0, so a '0' flag is not read as a width. In "%.5s" the first
            // digit found lies after the dot, so there is no width.
            size_t widthStart = directive.find_first_of("123456789");
            size_t width = (widthStart != std::string::npos && widthStart < dot)
                               ? std::stoul(directive.substr(widthStart, dot - widthStart))
                               : 0;
            // "%-6.3s" with "abcdef" cuts the text to "abc" and then pads it on the right to six
            // characters. A dot without digits cuts it to nothing.
            if (dot != std::string::npos) {
                std::string precision = directive.substr(dot + 1);
                text.resize(std::min(text.size(), precision.empty() ? 0 : std::stoul(precision)));
            }
            std::string pad(text.size() < width ? width - text.size() : 0, ' ');
            out += left ? text + pad : pad + text;
        } else {
            char buffer[64];
            long long value = std::holds_alternative<int64_t>(arg) ? std::get<int64_t>(arg) : 0;
            // The value is passed as long long, so the directive needs the ll length: "%04d"
            // becomes "%04lld", and 7 prints as 0007.
            directive += (conv == 'd') ? "lld" : (conv == 'u') ? "llu" : "llx";
            std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
            out += buffer;
        }
    }
    return out;
}

} // namespace platform
