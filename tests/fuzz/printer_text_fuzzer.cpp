// Printer text under the built-in profiles: any bytes as template or data
// text, encoded for the printer, counted in columns and cut to a column
// budget. Contracts: a cut never parts a character and the parts' columns add
// up to the whole; the encoded bytes carry no control byte but the line ends
// of the text and the table switches (ESC t n, FS &, FS ., FS C n). The
// text's other control bytes are blanked first, as the renderer blanks them.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "command/esc_command.h"
#include "command/printer_text.h"
#include "platform/code_page_table.h"
#include "render/printer_profiles.h"

namespace {

// Profiles with each kind of table: pages and Kanji, GBK switched, GBK always on.
const char* const kProfiles[] = {"epson", "pos-80", "two-colour-80", "tm-t88v-j"};

const orva::ProfilePtr& ProfileOf(uint8_t choice) {
    static const std::vector<orva::ProfilePtr> profiles = [] {
        std::vector<orva::ProfilePtr> loaded;
        for (const char* id : kProfiles) {
            const orva::ProfileChoice chosen =
                orva::ChoosePrinter(id, [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                                    orva::platform::CodePageCharacters);
            if (!chosen.profile) std::abort();
            loaded.push_back(chosen.profile);
        }
        return loaded;
    }();
    return profiles[choice % profiles.size()];
}

// Whether text[at] starts a character of UTF-8 (or a byte that is none).
bool StartsCharacter(const std::string& text, size_t at) {
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 ||
           orva::NextChar(text, at - 1).length == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const orva::ProfilePtr& printer = ProfileOf(data[0]);
    const orva::PrinterProfile& profile = *printer;
    const int budget = data[1];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (char& c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7F) c = ' ';
    const orva::TextEncoder encoder(profile);

    const size_t fit = encoder.FitBytes(text, budget);
    if (fit > text.size() || !StartsCharacter(text, fit)) std::abort();
    if (encoder.Columns(text.substr(0, fit)) > budget) std::abort();
    if (encoder.Columns(text.substr(0, fit)) + encoder.Columns(text.substr(fit)) != encoder.Columns(text)) std::abort();

    orva::TextState state = orva::StartState(profile);
    orva::Bytes out;
    std::string unprintable;
    encoder.Encode(text, state, out, &unprintable);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t byte = out[i];
        if (byte >= 0x20 || byte == 0x7F) continue;
        // A switch: ESC t n, FS C n (three bytes), FS & and FS . (two); else a byte of the text.
        if (byte == 0x1B && i + 2 < out.size() && out[i + 1] == 't') {
            i += 2;
        } else if (byte == 0x1C && i + 2 < out.size() && out[i + 1] == 'C') {
            i += 2;
        } else if (byte == 0x1C && i + 1 < out.size() && (out[i + 1] == '&' || out[i + 1] == '.')) {
            i += 1;
        } else if (byte != '\r' && byte != '\n') {
            std::abort();
        }
    }
    (void)encoder.QrData(text);

    // A row of the text beside itself, wrapped, on the printer's paper.
    orva::EscCommand esc(data[1] % 2 == 0 ? 80 : 58, printer);
    orva::ColumnCell cell;
    cell.text = text;
    cell.ratio = 0.5;
    cell.wrap = true;
    cell.size = data[1] % 3;
    esc.PrintColumns({cell, cell});
    return 0;
}
