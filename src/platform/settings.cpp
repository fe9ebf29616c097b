#include "platform/settings.h"

#include <cerrno>
#include <cstdlib>

namespace orva::settings {

namespace {

// A whole number of seconds from 1 to kMaxTimeoutSeconds, else fallback.
long Seconds(const char* name, long fallback) {
    const std::string text = Get(name);
    if (text.empty()) return fallback;
    // strtol sets errno on overflow but never clears it, so an error left from before would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "30" is taken; "30s" stops at the s and gives the fallback.
    if (errno != 0 || end == text.c_str() || *end != '\0') return fallback;
    if (value < 1 || value > kMaxTimeoutSeconds) return fallback;
    return value;
}

}  // namespace

std::string Get(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    return value;
}

std::string CodePage() { return Get("ORVA_POS_CODEPAGE", kDefaultCodePage); }

std::string Printer() { return Get("ORVA_POS_PRINTER"); }

std::string FontDir() { return Get("ORVA_POS_FONT_DIR"); }

std::string ServiceUrl() { return Get("ORVA_POS_SERVICE_URL"); }

std::string SignKey() { return Get("ORVA_POS_SIGN_KEY"); }

std::string SignIv() { return Get("ORVA_POS_SIGN_IV"); }

std::string CaBundle() { return Get("ORVA_POS_CA_BUNDLE"); }

long ConnectTimeoutSeconds() { return Seconds("ORVA_POS_CONNECT_TIMEOUT", kDefaultConnectTimeoutSeconds); }

long TimeoutSeconds() { return Seconds("ORVA_POS_TIMEOUT", kDefaultTimeoutSeconds); }

long JobTimeoutSeconds() { return Seconds("ORVA_POS_JOB_TIMEOUT", kDefaultJobTimeoutSeconds); }

std::string KeyFile() { return Get("ORVA_POS_KEY_FILE"); }

bool ParseLogOn() { return Get("ORVA_POS_PARSE_LOG") != "off"; }

bool TraceOn() { return Get("ORVA_POS_TRACE") != "off"; }

RuleOutput RuleOutputTarget() {
    const std::string target = Get("ORVA_POS_RULE_OUTPUT");
    if (target == "stderr") return RuleOutput::kStderr;
    if (target == "off") return RuleOutput::kOff;
    return RuleOutput::kStdout;
}

}  // namespace orva::settings
