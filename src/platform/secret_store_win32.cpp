// Secrets sealed by the Windows data-protection service (CryptProtectData)
// under the current user's key, which Windows keeps and derives from the
// user's logon; nothing of the key is stored by the library. A protected text
// is "enc1:" and the base64 of the data-protection blob.
#include "platform/secret_store.h"

#include <memory>
#include <vector>

#include <windows.h>
#include <dpapi.h>

#include <openssl/evp.h>

namespace orva::platform {

namespace {

// Bound to every blob as extra entropy: a blob that another program sealed for
// the same user does not open as one of ours.
constexpr char kEntropy[] = "orva_pos_sdk enc1";

// Memory that the data-protection functions allocate, freed with LocalFree.
struct LocalFreer {
    void operator()(BYTE* data) const noexcept { LocalFree(data); }
};
using LocalBytes = std::unique_ptr<BYTE, LocalFreer>;

DATA_BLOB BlobOf(const void* data, size_t size) {
    DATA_BLOB blob{};
    blob.cbData = DWORD(size);
    blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
    return blob;
}

std::string Base64Encode(const BYTE* bytes, size_t size) {
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(size));
    text.resize(size_t(length));
    return text;
}

bool Base64Decode(const std::string& text, std::vector<unsigned char>& bytes) {
    if (text.empty() || text.size() % 4 != 0) return false;
    bytes.assign(text.size() / 4 * 3, 0);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) return false;
    size_t padding = 0;
    if (text[text.size() - 1] == '=') ++padding;
    if (text[text.size() - 2] == '=') ++padding;
    bytes.resize(size_t(length) - padding);
    return true;
}

}  // namespace

std::optional<std::string> ProtectSecret(const std::string& secret) {
    DATA_BLOB in = BlobOf(secret.data(), secret.size());
    DATA_BLOB entropy = BlobOf(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    // No prompt may ever appear on a till: UI is forbidden.
    if (!CryptProtectData(&in, L"orva_pos_sdk", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    const LocalBytes sealed(out.pbData);
    return kProtectedPrefix + Base64Encode(sealed.get(), out.cbData);
}

std::optional<std::string> UnprotectSecret(const std::string& stored) {
    const std::string prefix = kProtectedPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::vector<unsigned char> sealed;
    if (!Base64Decode(stored.substr(prefix.size()), sealed) || sealed.empty()) return std::nullopt;

    DATA_BLOB in = BlobOf(sealed.data(), sealed.size());
    DATA_BLOB entropy = BlobOf(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    // Another user's or another program's blob, or an altered one, fails here.
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    const LocalBytes opened(out.pbData);
    std::string secret(reinterpret_cast<const char*>(opened.get()), out.cbData);
    SecureZeroMemory(opened.get(), out.cbData);
    return secret;
}

}  // namespace orva::platform
