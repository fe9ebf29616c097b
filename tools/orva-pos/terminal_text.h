// Texts from templates and data as the tool prints them: a key, a type or a
// quoted value may hold control characters (ESC, CR) that would move the
// cursor, rewrite lines or change colours on the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace orva::cli {

// text with every control character spelled out: CR, LF and TAB as \r, \n
// and \t, the other C0 controls and DEL as \xHH (two lower-case hexadecimal
// digits, "\x1b" for ESC), the C1 controls U+0080 to U+009F (UTF-8 C2 80 to
// C2 9F) as \u0080 to \u009f. Every other byte is kept, UTF-8 or not.
std::string TerminalText(std::string_view text);

// A JSON text as cJSON prints it, with DEL and the C1 controls, which JSON
// lets stand raw inside strings, written as \u escapes too; cJSON has
// already escaped the C0 controls. Outside strings neither occurs, so the
// value read back is the same.
std::string JsonWithoutRawControls(std::string_view json);

}  // namespace orva::cli
