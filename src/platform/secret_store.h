// Protection of the secrets that the library keeps in files (the application
// secret and the access token of the token cache), under a key that the
// platform keeps for the current user.
#pragma once

#include <optional>
#include <string>

namespace orva::platform {

// Prefix of every protected text; the rest is the platform's encoding of the
// sealed secret (printable ASCII, safe inside a JSON string).
inline constexpr const char* kProtectedPrefix = "enc1:";

// The protected text of a secret: it reveals nothing of the secret and opens
// only with the current user's key. None when no key can be had (for example
// the key file cannot be created); the caller must then store nothing of the
// secret rather than store it in the clear.
std::optional<std::string> ProtectSecret(const std::string& secret);

// The secret behind a protected text. None when the text is not one, or it
// does not open with the current user's key (other key, altered text); the
// caller decides what such a text means.
std::optional<std::string> UnprotectSecret(const std::string& stored);

}  // namespace orva::platform
