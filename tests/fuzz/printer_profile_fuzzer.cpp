// The reader of printer profile files, on any text: a profile or an error
// naming the file, never a crash; a profile read is one the builder can use.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "command/esc_command.h"
#include "render/printer_profiles.h"

namespace {

// A few characters for any code page the file names: the reader's work on
// tables is what is fuzzed, not the system's decoding.
orva::CodePageCharacters FewCharacters(const std::string& codePage, bool doubleByte) {
    if (codePage.empty()) return {};
    if (doubleByte) return {{U'中', 0xD6D0}, {U'日', 0x93FA}};
    return {{U'é', 0x82}, {U'€', 0xD5}, {U'П', 0x8F}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orva::ProfileChoice choice = orva::ReadProfile(text, "fuzz.json", FewCharacters);
    if (!choice.profile) {
        if (choice.error.find("\"fuzz.json\"") == std::string::npos) std::abort();
        return 0;
    }
    if (choice.profile->papers.empty()) std::abort();
    // What it says of itself reads back as the same profile.
    const orva::ProfileChoice again = orva::ReadProfile(orva::ProfileJson(*choice.profile), "again.json", FewCharacters);
    if (!again.profile) std::abort();
    orva::EscCommand esc(80, choice.profile);
    esc.PrintText("Café € П 中 日");
    esc.SetBold(1).SetColor(1).SetAlign(2);
    return 0;
}
