/*
 * Recognises and takes apart printer names of the socket scheme by looking at the text alone;
 * nothing is resolved or contacted. ParseSocketName cuts off the scheme and then branches on an
 * opening bracket: a bracketed host must pass IsIpv6Literal, another host IsHostName, and a port
 * text goes through ParsePort. Each failed check ends in nullopt, so the caller gets a whole
 * address or none.
 */
#include "spool/socket_address.h"

#include <cctype>

namespace orva::spool {

namespace {

constexpr const char* kScheme = "socket://";
// The length of kScheme without its NUL. The two must change together: the prefix test and the cut
// of the rest both count on it.
constexpr std::size_t kSchemeLength = 9;
constexpr std::size_t kMostHostNameCharacters = 253;  // a DNS name's limit
constexpr std::size_t kMostLabelCharacters = 63;

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > kMostHostNameCharacters) return false;
    std::size_t labelStart = 0;
    for (;;) {
        const std::size_t dot = host.find('.', labelStart);
        const std::size_t labelEnd = dot == std::string::npos ? host.size() : dot;
        const std::size_t length = labelEnd - labelStart;
        // Refused before the label's end characters are read: in "a..b" the second label has
        // length 0.
        if (length == 0 || length > kMostLabelCharacters) return false;
        if (host[labelStart] == '-' || host[labelEnd - 1] == '-') return false;
        for (std::size_t i = labelStart; i < labelEnd; ++i)
            if (!IsAsciiAlnum(host[i]) && host[i] != '-') return false;
        if (dot == std::string::npos) return true;
        labelStart = dot + 1;
    }
}

// Hexadecimal groups and colons, an embedded IPv4 tail allowed; the resolver
// checks the rest.
bool IsIpv6Literal(const std::string& text) {
    if (text.find(':') == std::string::npos) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

std::optional<int> ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // At most five digits get here, so port peaks at 99999 and cannot overflow.
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace

bool IsSocketName(const std::string& printerName) { return printerName.compare(0, kSchemeLength, kScheme) == 0; }

std::optional<SocketAddress> ParseSocketName(const std::string& printerName) {
    if (!IsSocketName(printerName)) return std::nullopt;
    const std::string rest = printerName.substr(kSchemeLength);
    SocketAddress address;
    std::string portText;
    bool hasPort = false;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return std::nullopt;
        // For "[::1]:9100" close is 4, so the host is the 3 characters "::1" and after is ":9100".
        address.host = rest.substr(1, close - 1);
        if (!IsIpv6Literal(address.host)) return std::nullopt;
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        const std::size_t colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (!IsHostName(address.host)) return std::nullopt;
        // A bare colon counts as a port: "host:" leaves an empty text, which ParsePort refuses,
        // and does not mean the default.
        if (colon != std::string::npos) {
            hasPort = true;
            portText = rest.substr(colon + 1);
        }
    }
    if (hasPort) {
        const std::optional<int> port = ParsePort(portText);
        if (!port) return std::nullopt;
        address.port = *port;
    }
    return address;
}

}  // namespace orva::spool
