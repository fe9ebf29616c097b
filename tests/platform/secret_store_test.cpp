/*
 * Round-trips secrets through sealing and opening, and checks the key file that both depend on. A
 * fixture points ORVA_POS_KEY_FILE into a scratch directory, so the first ProtectSecret call of a
 * test creates the key there and later calls use it. Altered texts, a wrong key and a damaged key
 * file must give an empty optional. The environment belongs to the whole process, so what a test
 * sets is undone afterwards.
 */
#include "platform/secret_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::platform::ProtectSecret;
using orva::platform::UnprotectSecret;
using orva::testing::ScratchDir;
namespace fs = std::filesystem;

// Gives the nine permission bits alone, and 0 when stat fails, so a missing path cannot pass for
// mode 0600 or 0700.
mode_t Mode(const fs::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// GoogleTest builds a new fixture for each test, so none sees another's key. The member dir is
// constructed before the constructor's body runs, which key() relies on.
class SecretStore : public ::testing::Test {
protected:
    SecretStore() { setenv("ORVA_POS_KEY_FILE", key().c_str(), 1); }
    ~SecretStore() override { unsetenv("ORVA_POS_KEY_FILE"); }
    fs::path key() const { return dir.path() / "config" / "orva_pos_sdk" / "key"; }
    ScratchDir dir;
};

TEST_F(SecretStore, RoundTripWithoutTheSecretInTheText) {
    // The last secret holds a zero byte; its length of 4 is given because a plain C string would
    // end after "a".
    const std::string secrets[] = {"", "s3cret-Value", std::string(1000, 'z'), std::string("a\0b\xFF", 4)};
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret.size());
        const auto stored = ProtectSecret(secret);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->rfind("enc1:", 0), 0u);
        EXPECT_EQ(stored->find_first_not_of(
                      "enc1:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        // An empty secret is found in any text, so the search means something only for longer
        // ones.
        if (secret.size() > 3) {
            EXPECT_EQ(stored->find(secret), std::string::npos);
        }
        EXPECT_EQ(UnprotectSecret(*stored), secret);
        // A fresh nonce every time.
        EXPECT_NE(ProtectSecret(secret), stored);
    }
}

TEST_F(SecretStore, KeyFileIsTheUsersAlone) {
    ASSERT_FALSE(fs::exists(key()));
    ASSERT_TRUE(ProtectSecret("x").has_value());
    EXPECT_EQ(fs::file_size(key()), 32u);
    EXPECT_EQ(Mode(key()), 0600u);
    EXPECT_EQ(Mode(key().parent_path()), 0700u);
    EXPECT_EQ(Mode(key().parent_path().parent_path()), 0700u);
    // No temporary file stays behind.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(key().parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(SecretStore, TextsThatDoNotOpen) {
    const std::string stored = *ProtectSecret("s3cret-Value");
    std::string altered = stored;
    // Index 10 is the sixth character after the five of "enc1:". The swap always changes it and
    // keeps it a base64 letter, so the text still decodes.
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    const std::string texts[] = {
        "s3cret-Value",          // plain text
        "",                      //
        "enc1:",                 // nothing sealed
        "enc1:AAAA",             // too short for nonce and tag
        "enc1:not base64!",      //
        altered,                 // the tag check fails
        "ENC1:" + stored.substr(5),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UnprotectSecret(text).has_value());
    }
    // Under another user's key.
    setenv("ORVA_POS_KEY_FILE", (dir.path() / "other" / "key").c_str(), 1);
    // Sealing creates the second key; without it, opening would fail for want of a key and prove
    // nothing about a wrong one.
    ASSERT_TRUE(ProtectSecret("y").has_value());
    EXPECT_FALSE(UnprotectSecret(stored).has_value());
}

TEST_F(SecretStore, WithoutAKeyNothingIsProtected) {
    // A key file that is no key is kept as it is, and nothing is sealed.
    fs::create_directories(key().parent_path());
    std::ofstream(key()) << "short";
    EXPECT_FALSE(ProtectSecret("s").has_value());
    EXPECT_EQ(ScratchDir::ReadFile(key()), "short");
    // A missing key is not created for opening.
    fs::remove(key());
    EXPECT_FALSE(UnprotectSecret("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").has_value());
    EXPECT_FALSE(fs::exists(key()));
}

TEST_F(SecretStore, DefaultKeyFileLocations) {
    const char* home = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string savedHome = home != nullptr ? home : "";
    unsetenv("ORVA_POS_KEY_FILE");
    struct Case {
        const char* name;
        std::string xdg;  // empty: unset
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", (dir.path() / "xdg").string(), dir.path() / "xdg" / "orva_pos_sdk" / "key"},
        {"a relative XDG_CONFIG_HOME is ignored", "relative", dir.path() / "home" / ".config" / "orva_pos_sdk" / "key"},
        {"HOME", "", dir.path() / "home" / ".config" / "orva_pos_sdk" / "key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("HOME", (dir.path() / "home").c_str(), 1);
        if (c.xdg.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", c.xdg.c_str(), 1);
        const auto stored = ProtectSecret("s");
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(fs::exists(c.expected));
        EXPECT_EQ(Mode(c.expected), 0600u);
        EXPECT_EQ(UnprotectSecret(*stored), "s");
        // The last two cases expect the same path, so a key left behind would let the HOME case
        // pass without creating one.
        fs::remove(c.expected);
    }
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
