// Secrets sealed by the Windows data-protection service (CryptProtectData)
// under the current user's key, which Windows keeps and derives from the
// user's logon; nothing of the key is stored by the library. A protected text
// is "enc1:" and the base64 of the data-protection blob.
#include "platform/secret_store.h"

#include <memory>
#include <vector>

#include <windows.h>
#include <dpapi.h>

#include "platform/protected_text.h"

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

}  // namespace

std::optional<std::string> ProtectSecret(const std::string& secret) {
    DATA_BLOB in = BlobOf(secret.data(), secret.size());
    DATA_BLOB entropy = BlobOf(kEntropy, sizeof kEntropy - 1);
    DATA_BLOB out{};
    // No prompt may ever appear on a till: UI is forbidden.
    if (!CryptProtectData(&in, L"orva_pos_sdk", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    const LocalBytes sealed(out.pbData);
    return ProtectedText(sealed.get(), out.cbData);
}

std::optional<std::string> UnprotectSecret(const std::string& stored) {
    std::optional<std::vector<unsigned char>> sealed = SealedBytes(stored);
    if (!sealed || sealed->empty()) return std::nullopt;

    DATA_BLOB in = BlobOf(sealed->data(), sealed->size());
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
