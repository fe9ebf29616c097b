// The library's settings: environment variables, read at the moment of use so
// a host can change them between calls. Every setting and its default is
// listed in the README.
#pragma once

#include <string>

namespace orva::settings {

// ORVA_POS_CODEPAGE: the ICU converter that printer text is encoded with.
// Default "windows-936-2000" (GBK as Windows converts it).
inline constexpr const char* kDefaultCodePage = "windows-936-2000";
std::string CodePage();

// ORVA_POS_PRINTER: the printer profile get_command renders for, a built-in
// profile's id or the path of a profile file. Empty when unset: the library's
// own bytes.
std::string Printer();

// ORVA_POS_FONT_DIR: a directory whose font files (.ttf, .otf, .ttc) are the
// only ones drawn text is drawn with, in the order of their names. Empty when
// unset: the system's fonts, found by fontconfig.
std::string FontDir();

// ORVA_POS_SERVICE_URL: the template service's base URL ("https://" and the
// host, no trailing slash). No built-in value: empty when unset.
std::string ServiceUrl();

// ORVA_POS_SIGN_KEY and ORVA_POS_SIGN_IV: the AES-128 key and initialisation
// vector of the token request signature, 16 ASCII characters each, the same
// pair the service holds. No built-in values: empty when unset.
std::string SignKey();
std::string SignIv();

// ORVA_POS_CA_BUNDLE: a PEM file of the certificate authorities that the
// service's certificate is checked against. Empty (the system's store) when unset.
std::string CaBundle();

// ORVA_POS_CONNECT_TIMEOUT and ORVA_POS_TIMEOUT: the longest wait in whole
// seconds for a connection to the service, and for a whole transfer; for a
// printer on the network, for the connection and for each send or answer. A value
// that is not a whole number from 1 to kMaxTimeoutSeconds gives the default:
// a till must never wait without a bound.
inline constexpr long kDefaultConnectTimeoutSeconds = 10;
inline constexpr long kDefaultTimeoutSeconds = 30;
inline constexpr long kMaxTimeoutSeconds = 86400;
long ConnectTimeoutSeconds();
long TimeoutSeconds();

// ORVA_POS_JOB_TIMEOUT: the longest time in whole seconds of one printing
// call (print_to_driver, orva_pos_print) as a whole, from the start to the
// print system's or the printer's acceptance of the last byte, every single
// wait of ORVA_POS_CONNECT_TIMEOUT and ORVA_POS_TIMEOUT inside it. The same
// range and fallback as those.
inline constexpr long kDefaultJobTimeoutSeconds = 120;
long JobTimeoutSeconds();

// ORVA_POS_KEY_FILE: the file holding the key that protects the secrets of the
// token cache. Empty when unset (the secret store then uses its default place).
std::string KeyFile();

// The side effects of the nine exports' renderings, each on by default as the
// library has always done it; only the value "off" turns one off, any other
// value keeps the default.
// ORVA_POS_PARSE_LOG: get_command's parse log (every ticket's data in the clear).
bool ParseLogOn();
// ORVA_POS_TRACE: the trace lines of a rendering in the run-time log.
bool TraceOn();

// ORVA_POS_RULE_OUTPUT: where the rules' diagnostic lines of get_command go,
// "stdout" (the default), "stderr" or "off"; any other value gives the default.
enum class RuleOutput { kStdout, kStderr, kOff };
RuleOutput RuleOutputTarget();

// The value of an environment variable, or fallback when it is unset or empty.
std::string Get(const char* name, const std::string& fallback = std::string());

}  // namespace orva::settings
