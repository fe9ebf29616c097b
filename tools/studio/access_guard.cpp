#include "studio/access_guard.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

namespace orva::studio {

namespace {

// 128 bits: guessing is hopeless however many requests a local program makes.
constexpr int kTokenBytes = 16;

}  // namespace

AccessGuard::AccessGuard(int port) : port_(port) {
    unsigned char bytes[kTokenBytes];
    if (RAND_bytes(bytes, kTokenBytes) != 1) throw std::runtime_error("no random bytes for the session token");
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        token_ += digits;
    }
}

bool AccessGuard::TokenMatches(const std::string& token) const {
    // The length is no secret (every token has 32 digits).
    return token.size() == token_.size() && CRYPTO_memcmp(token.data(), token_.data(), token_.size()) == 0;
}

bool AccessGuard::HostAllowed(const std::string& host) const {
    const std::string port = ":" + std::to_string(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

}  // namespace orva::studio
