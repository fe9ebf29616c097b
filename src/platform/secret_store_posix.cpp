// Secrets sealed with AES-256-GCM under a random 32-byte key of the current
// user, kept in a key file that only the user can read:
//   ORVA_POS_KEY_FILE, else $XDG_CONFIG_HOME/orva_pos_sdk/key, else
//   $HOME/.config/orva_pos_sdk/key (HOME from the password database when unset).
// The key file is created on first use, mode 0600, in a directory created with
// mode 0700. A protected text is "enc1:" and the base64 of nonce, ciphertext
// and tag.
#include "platform/secret_store.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/descriptor_posix.h"
#include "platform/hex_text.h"
#include "platform/protected_text.h"
#include "platform/settings.h"

namespace orva::platform {

namespace {

namespace fs = std::filesystem;

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Bound to every sealed text, so a text of another format version never opens.
constexpr unsigned char kAssociatedData[] = {'e', 'n', 'c', '1'};

// The key bytes, wiped when they go out of use.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::string HomeDirectory() {
    std::string home = settings::Get("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

// Empty when no place can be named (no setting, no home directory).
fs::path KeyFilePath() {
    const fs::path configured = settings::KeyFile();
    if (!configured.empty()) {
        std::error_code ec;
        return fs::absolute(configured, ec);
    }
    // XDG_CONFIG_HOME counts only as an absolute path, as the XDG rules say.
    const fs::path xdg = settings::Get("XDG_CONFIG_HOME");
    if (xdg.is_absolute()) return xdg / "orva_pos_sdk" / "key";
    const fs::path home = HomeDirectory();
    if (home.is_absolute()) return home / ".config" / "orva_pos_sdk" / "key";
    return {};
}

// Calls transfer (a read or a write of up to n bytes at p) until size bytes
// have moved, again after an interrupted call. False at the end of the file
// or on an error.
template <class Byte, class Transfer>
bool TransferAll(Byte* data, size_t size, Transfer transfer) {
    while (size > 0) {
        const ssize_t moved = transfer(data, size);
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) return false;
        data += moved;
        size -= size_t(moved);
    }
    return true;
}

bool ReadAll(int fd, unsigned char* data, size_t size) {
    return TransferAll(data, size, [fd](unsigned char* p, size_t n) { return ::read(fd, p, n); });
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    return TransferAll(data, size, [fd](const unsigned char* p, size_t n) { return ::write(fd, p, n); });
}

// The key of an existing key file: a regular file (not followed through a
// symbolic link) of exactly kKeySize bytes.
bool LoadKey(const fs::path& path, Key& key) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.ok()) return false;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != off_t(kKeySize))
        return false;
    return ReadAll(fd.get(), key.bytes.data(), key.bytes.size());
}

// Creates every missing directory of path with mode 0700.
bool MakePrivateDirectories(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    if (path.has_parent_path() && path.parent_path() != path && !MakePrivateDirectories(path.parent_path()))
        return false;
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(path, ec);
    return false;
}

// Writes a fresh random key beside path and links it into place, so a reader
// never sees a half-written key and two processes creating it at once end
// with the same key (the second link fails and the first key is kept).
bool CreateKey(const fs::path& path) {
    if (!MakePrivateDirectories(path.parent_path())) return false;
    Key fresh;
    if (RAND_bytes(fresh.bytes.data(), int(fresh.bytes.size())) != 1) return false;
    std::array<unsigned char, 8> tag{};
    if (RAND_bytes(tag.data(), int(tag.size())) != 1) return false;
    const std::string suffix = HexText(tag.data(), tag.size(), HexLetters::kLower);
    const fs::path temporary = path.parent_path() / (path.filename().string() + ".new-" + suffix);

    bool written = false;
    {
        Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.ok()) return false;
        written = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), fresh.bytes.data(), fresh.bytes.size()) &&
                  ::fsync(fd.get()) == 0;
    }
    bool placed = false;
    if (written) placed = ::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST;
    ::unlink(temporary.c_str());
    return placed;
}

// The current user's key, created when there is none yet. An existing key
// file that cannot be read as a key is never replaced: secrets sealed under
// it would be lost.
bool UserKey(bool create, Key& key) {
    const fs::path path = KeyFilePath();
    if (path.empty()) return false;
    if (LoadKey(path, key)) return true;
    if (!create) return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return false;
    return CreateKey(path) && LoadKey(path, key);
}

}  // namespace

std::optional<std::string> ProtectSecret(const std::string& secret) {
    Key key;
    if (!UserKey(/*create=*/true, key)) return std::nullopt;

    std::vector<unsigned char> sealed(kNonceSize + secret.size() + kTagSize);
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + secret.size();
    if (RAND_bytes(nonce, int(kNonceSize)) != 1) return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, kAssociatedData, int(sizeof kAssociatedData)) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher, &length, reinterpret_cast<const unsigned char*>(secret.data()),
                          int(secret.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), tag) != 1)
        return std::nullopt;
    return ProtectedText(sealed.data(), sealed.size());
}

std::optional<std::string> UnprotectSecret(const std::string& stored) {
    std::optional<std::vector<unsigned char>> bytes = SealedBytes(stored);
    if (!bytes || bytes->size() < kNonceSize + kTagSize) return std::nullopt;
    std::vector<unsigned char>& sealed = *bytes;
    Key key;
    if (!UserKey(/*create=*/false, key)) return std::nullopt;

    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + cipherSize;
    std::string secret(cipherSize, '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, kAssociatedData, int(sizeof kAssociatedData)) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length, cipher,
                          int(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag) != 1)
        return std::nullopt;
    // The tag check: an altered text or another key fails here.
    unsigned char rest[16];
    if (EVP_DecryptFinal_ex(context.get(), rest, &length) != 1) {
        OPENSSL_cleanse(secret.data(), secret.size());
        return std::nullopt;
    }
    return secret;
}

}  // namespace orva::platform
