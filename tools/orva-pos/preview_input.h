// What orva-pos preview takes: printer commands (ESC/POS, TSPL; plain text
// is a receipt of its lines) or the library's hexadecimal text of them. A text
// with lines before its hexadecimal text (the trace lines a host printed
// before get_command's text) or a JSON text (a record or data given in place
// of the commands) would otherwise be drawn as receipt text, digit by digit,
// without a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orva::cli {

// Why bytes are not preview input, in words; nullopt when they are. forced:
// the language was chosen (--receipt, --label), so that only hexadecimal text
// after other text is refused.
std::optional<std::string> WhyNotPreviewInput(std::string_view bytes, bool forced);

}  // namespace orva::cli
