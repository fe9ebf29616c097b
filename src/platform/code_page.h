// Conversion of UTF-8 text (templates, data, service replies) to the 8-bit
// code page that printers print and hosts read.
#pragma once

#include <functional>
#include <string>

namespace orva::platform {

// Converts UTF-8 to the code page of printer text: on Windows the system's
// ANSI code page; elsewhere the one named by the ORVA_POS_CODEPAGE setting.
std::string Utf8ToAnsi(const std::string& utf8);

// Converts UTF-8 to the given code page (an ICU converter name; on Windows
// the code page number in such a name, "windows-936-2000" or "cp936", else
// the system's ANSI code page), the way the Windows system conversion does it:
// - the text ends at its first NUL;
// - malformed UTF-8 becomes one "?" per maximal ill-formed subsequence;
// - best-fit mappings apply ("¥" becomes the full-width A3 A4 in GBK);
// - a character the code page lacks becomes "?", one per UTF-16 unit, so a
//   character outside the Basic Multilingual Plane becomes "??".
// An unknown converter name falls back to the default code page.
std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage);

// The same conversion, also adding to *replaced (null allowed) each character
// that became "?" because the code page lacks it, in UTF-8, once, in the
// order met; malformed UTF-8 is named as U+FFFD. The bytes are the same.
std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage, std::string* replaced);

// Whether the conversion knows the code page name: an unknown one is
// converted with the default code page instead (see Utf8ToAnsi).
bool KnowsCodePage(const std::string& codePage);

// The name of the code page of printer text that PrinterTextConverter uses:
// the ORVA_POS_CODEPAGE setting, read now; "" on Windows, which takes the
// system's ANSI code page and reads no setting.
std::string PrinterCodePage();

// Whether every byte of text is below 0x80: ASCII, which the code pages of
// printer text write as it is.
bool IsAscii(const std::string& text);

// Utf8ToAnsi with the code page of printer text taken once, now: one
// rendering converts all its texts alike and reads the setting only once.
std::function<std::string(const std::string&)> PrinterTextConverter();
// PrinterTextConverter that also names the characters it replaced (as above).
std::function<std::string(const std::string&, std::string&)> CheckedPrinterTextConverter();

}  // namespace orva::platform
