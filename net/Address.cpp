/*
 * Splits typed text into host and port, refusing an empty host, one over 253 characters and a port
 * out of range.
 */
#include "net/Address.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

std::optional<THostPort> ParseHostPort(const std::string& text) {
    THostPort out;
    std::string host = text;
    std::optional<std::string> port;
    if (text.starts_with("[")) {
        const auto close = text.find(']');
        // After the bracket only the end or a colon may follow, so [::1]x gives nothing.
        if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] != ':')) {
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            port = text.substr(close + 2);
        }
    } else if (text.find(':') != std::string::npos && text.find(':') == text.rfind(':')) {
        // Exactly one colon splits host from port; with two or more, as in ::1, the whole text
        // stays the host.
        host = text.substr(0, text.find(':'));
        port = text.substr(text.find(':') + 1);
    }
    if (host.empty() || host.size() > 253) {
        return std::nullopt;
    }
    out.Host = host;
    if (port) {
        int value = 0;
        try {
            value = platform::StrToInt(*port);
        } catch (const platform::EConvertError&) {
            return std::nullopt;
        }
        if (value < 1 || value > 65535) {
            return std::nullopt;
        }
        out.Port = static_cast<uint16_t>(value);
    }
    return out;
}
