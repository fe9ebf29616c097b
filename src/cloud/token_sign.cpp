/*
 * Pads the query with blanks to whole cipher blocks, encrypts it through one OpenSSL context per
 * call, and turns the resulting bytes into text; a refused size or a failed cipher step ends in
 * nullopt, never in partial text.
 */
#include "cloud/token_sign.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "platform/hex_text.h"

namespace orva::cloud {

namespace {

constexpr size_t kBlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

}  // namespace

std::optional<std::string> makeSign(const std::string& query, const std::string& key, const std::string& iv) {
    // OpenSSL reads 16 bytes from each raw pointer and is told no length, so the sizes must be
    // checked first.
    if (key.size() != kBlockSize || iv.size() != kBlockSize) return std::nullopt;
    std::string padded = query;
    // For 65 bytes, 65 % 16 is 1 and 15 blanks make 80; for 64 the outer % turns 16 into 0.
    padded.append((kBlockSize - padded.size() % kBlockSize) % kBlockSize, ' ');

    // The context takes its own copy of iv, so every signature starts afresh.
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return std::nullopt;
    // OpenSSL may write up to one block beyond the input length.
    std::vector<unsigned char> cipher(padded.size() + kBlockSize);
    int length = 0;
    int tail = 0;
    if (EVP_EncryptUpdate(context.get(), cipher.data(), &length, reinterpret_cast<const unsigned char*>(padded.data()),
                          int(padded.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + length, &tail) != 1)
        return std::nullopt;
    cipher.resize(size_t(length + tail));

    return platform::HexText(cipher.data(), cipher.size(), platform::HexLetters::kUpper);
}

}  // namespace orva::cloud
