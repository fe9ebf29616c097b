// UTF-8 to the system's ANSI code page through the Windows conversions: on
// the Chinese systems the printers are sold for that is GBK (936), two bytes
// for each Chinese character.
#include "platform/code_page.h"

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include <windows.h>

namespace orva::platform {

namespace {

// Adds to replaced, once each, the characters of wide (UTF-16, units long)
// that the code page has no mapping for, in UTF-8.
void NameReplaced(const wchar_t* wide, int units, UINT codePage, std::string& replaced) {
    for (int at = 0; at < units;) {
        const int length = (IS_HIGH_SURROGATE(wide[at]) && at + 1 < units) ? 2 : 1;
        char narrow[16];
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(codePage, 0, wide + at, length, narrow, int(sizeof narrow), nullptr, &usedDefault);
        if (usedDefault) {
            char utf8[8];
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide + at, length, utf8, int(sizeof utf8), nullptr, nullptr);
            const std::string character(utf8, size_t(size > 0 ? size : 0));
            if (!character.empty() && replaced.find(character) == std::string::npos) replaced += character;
        }
        at += length;
    }
}

// UTF-8 (up to its first NUL) to the code page: UTF-16 first, then the code
// page, each buffer sized by asking the conversion first. Characters the code
// page lacks become its default character (named in *replaced when it is not
// null); a failure gives empty text.
std::string Convert(const std::string& utf8, UINT codePage, std::string* replaced = nullptr) {
    const char* text = utf8.c_str();
    const std::string head = utf8.substr(0, utf8.find('\0'));
    const size_t length = head.size();
    if (length == 0) return {};
    // Every ANSI code page writes ASCII as it is, and most printed text is ASCII.
    if (IsAscii(head)) return head;

    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);  // with the terminator
    if (units <= 0) return {};
    std::vector<wchar_t> wide(size_t(units) + 1, L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text, int(length), wide.data(), units) <= 0) return {};

    const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::vector<char> narrow(size_t(bytes) + 1, '\0');
    if (WideCharToMultiByte(codePage, 0, wide.data(), units, narrow.data(), bytes, nullptr, nullptr) <= 0) return {};
    if (replaced != nullptr) NameReplaced(wide.data(), int(wcslen(wide.data())), codePage, *replaced);
    return std::string(narrow.data());  // up to the first NUL
}

// The Windows code page number in a converter name such as "windows-936-2000",
// "cp936" or "ibm-037"; 0 (CP_ACP, the system's ANSI code page) for any other.
UINT CodePageNumber(const std::string& name) {
    for (const char* prefix : {"windows-", "cp", "ibm-"}) {
        const std::string head(prefix);
        if (name.compare(0, head.size(), head) != 0) continue;
        const std::string rest = name.substr(head.size());
        if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) return CP_ACP;
        const unsigned long number = std::strtoul(rest.c_str(), nullptr, 10);
        if (number == 0 || number > 65535 || !IsValidCodePage(UINT(number))) return CP_ACP;
        return UINT(number);
    }
    return CP_ACP;
}

}  // namespace

bool KnowsCodePage(const std::string& codePage) { return CodePageNumber(codePage) != CP_ACP; }

std::string PrinterCodePage() { return {}; }

// Printer text is always in the system's ANSI code page on Windows, as the
// hosts that run there read and write it; ORVA_POS_CODEPAGE is not read.
std::string Utf8ToAnsi(const std::string& utf8) { return Convert(utf8, CP_ACP); }

std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage) {
    return Convert(utf8, CodePageNumber(codePage));
}

std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage, std::string* replaced) {
    return Convert(utf8, CodePageNumber(codePage), replaced);
}

std::function<std::string(const std::string&)> PrinterTextConverter() {
    return [](const std::string& text) { return Convert(text, CP_ACP); };
}

std::function<std::string(const std::string&, std::string&)> CheckedPrinterTextConverter() {
    return [](const std::string& text, std::string& replaced) { return Convert(text, CP_ACP, &replaced); };
}

}  // namespace orva::platform
