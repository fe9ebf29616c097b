// Who may drive the designer: a request carries the session's token and
// names the designer's own loopback address as its Host.
//
// The server listens on 127.0.0.1 only, but any local user can connect to a
// loopback port and any web page the user opens can make the browser send
// requests to one. The token (128 random bits, known only to whoever reads
// the URL the tool printed) keeps both out; the Host check keeps out pages
// that reach the port through a name of their own (DNS rebinding), which
// would otherwise share the page's origin.
#pragma once

#include <string>

namespace orva::studio {

class AccessGuard {
public:
    // A new guard with a fresh token from the system's random source, for a
    // server on 127.0.0.1:port. Throws std::runtime_error when no random
    // bytes can be had.
    explicit AccessGuard(int port);

    // The token as 32 lower-case hexadecimal digits.
    const std::string& Token() const { return token_; }

    // Whether token is the session's token; the time taken does not depend
    // on where the two first differ.
    bool TokenMatches(const std::string& token) const;

    // Whether host (the request's Host header) is 127.0.0.1:PORT or
    // localhost:PORT for the server's port.
    bool HostAllowed(const std::string& host) const;

private:
    std::string token_;
    int port_;
};

}  // namespace orva::studio
