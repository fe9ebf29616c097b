/*
 * Converts sealed bytes to prefixed base64 and back with OpenSSL's block coder, correcting the
 * lengths for its terminator and padding.
 */
#include "platform/protected_text.h"

#include <openssl/evp.h>

#include "platform/secret_store.h"

namespace orva::platform {

std::string ProtectedText(const unsigned char* sealed, size_t size) {
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // adds: 28 bytes need 41, and the returned length of 40 drops the NUL.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), sealed, int(size));
    text.resize(size_t(length));
    return kProtectedPrefix + text;
}

std::optional<std::vector<unsigned char>> SealedBytes(const std::string& stored) {
    const std::string prefix = kProtectedPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string text = stored.substr(prefix.size());
    // This also guarantees the two last characters that the padding check reads.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 4 * 3, 0);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as bytes.
    size_t padding = 0;
    // For 28 sealed bytes the text ends in "==": 40 characters decode to 30 bytes, and taking off
    // 2 restores 28.
    if (text[text.size() - 1] == '=') ++padding;
    if (text[text.size() - 2] == '=') ++padding;
    bytes.resize(size_t(length) - padding);
    return bytes;
}

}  // namespace orva::platform
