// The token cache reader on any text, and the round trip of what it took:
// a cache written from the fields read must read back to the same fields.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "cloud/token_manager.h"
#include "fuzz_support.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// A fixed key, so that the seed corpus can hold secrets sealed under it.
constexpr unsigned char kKey[32] = {0x4F, 0x72, 0x76, 0x61, 0x46, 0x75, 0x7A, 0x7A, 0x4B, 0x65, 0x79,
                                    0x2D, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
                                    0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A};

// The static is created on the first call and filled once by LLVMFuzzerInitialize, so that must
// run before an input is saved and read back.
fs::path& CachePath() {
    static fs::path path;
    return path;
}

// Equality covers three credential fields and five token fields. A field added to either record
// goes unchecked here until it joins this chain.
bool Same(const orva::cloud::TokenManager& a, const orva::cloud::TokenManager& b) {
    const auto isvA = a.Credentials();
    const auto isvB = b.Credentials();
    const auto tokenA = a.Record();
    const auto tokenB = b.Record();
    return isvA.app_id == isvB.app_id && isvA.app_secret == isvB.app_secret && isvA.grad_type == isvB.grad_type &&
           tokenA.success == tokenB.success && tokenA.message == tokenB.message && tokenA.code == tokenB.code &&
           tokenA.result == tokenB.result && tokenA.timestamp == tokenB.timestamp;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path work = orva::fuzz::PrepareWorkDirectory();
    const fs::path key = fs::current_path() / "key" / "orva_pos_sdk.key";
    std::error_code ec;
    fs::create_directories(key.parent_path(), ec);
    // A key left by an earlier run goes first, so the stream creates a new file instead of writing
    // into one with old permissions.
    fs::remove(key, ec);
    // The stream is a temporary: it closes at the end of this statement, so the key is complete
    // before its mode and the environment variable are set.
    std::ofstream(key, std::ios::binary).write(reinterpret_cast<const char*>(kKey), sizeof kKey);
    ::chmod(key.c_str(), 0600);
    ::setenv("ORVA_POS_KEY_FILE", key.c_str(), 1);
    CachePath() = work / orva::cloud::kTokenCacheName;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    const std::string text(reinterpret_cast<const char*>(data), size);
    orva::cloud::TokenManager first;
    if (!first.loadTokenCache(text)) {
        // A default-built manager is the yardstick: text refused halfway through must leave no
        // field already set.
        Expect(Same(first, orva::cloud::TokenManager()), "a refused cache changed the fields");
        return 0;
    }
    first.saveTokenCache();
    // A second, empty manager does the reading, so equal fields can only have come from the file.
    orva::cloud::TokenManager second;
    Expect(second.loadTokenCache(orva::platform::ReadWholeFile(CachePath())), "a written cache does not read back");
    Expect(Same(first, second), "a written cache reads back to other fields");
    return 0;
}
