// Printer names that stand for a printer on the network: socket://HOST[:PORT].
#pragma once

#include <optional>
#include <string>

namespace orva::spool {

// The raw printing port of network printers, when a name gives none.
inline constexpr int kDefaultPrinterPort = 9100;

struct SocketAddress {
    std::string host;  // a host name or an IP literal, IPv6 without its brackets
    int port = kDefaultPrinterPort;
};

// True for every name that begins with "socket://", well formed or not: such
// a name never stands for a queue of the print system.
bool IsSocketName(const std::string& printerName);

// The address of "socket://HOST[:PORT]": HOST a host name (letters, digits,
// hyphens, dot-separated labels of 1-63 characters, 253 at most), an IPv4
// literal or an IPv6 literal in brackets; PORT 1-65535 in decimal digits,
// 9100 when absent. Nothing may follow (no path, no user, no spaces).
// nullopt for any other text.
std::optional<SocketAddress> ParseSocketName(const std::string& printerName);

}  // namespace orva::spool
