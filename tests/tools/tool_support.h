// What the tool tests share: the bundled examples and the library called
// directly, to hold the tool's output against.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orva_pos_sdk.h"
#include "support/scratch_dir.h"

namespace orva::testing {

// The bundled examples printed with the library's own bytes: NAME.record.json
// with NAME.data.json in examples/.
inline const std::vector<std::string> kExamples = {"kitchen_ticket", "label_60x40", "receipt_58mm", "receipt_80mm"};
// The examples made for a printer profile (NAME.printer holds its id), by name.
inline const std::map<std::string, std::string> kPrinterExamples = {
    {"receipt_european", "epson"}, {"receipt_mixed", "epson"},  {"receipt_arabic", "epson"},
    {"receipt_hebrew", "epson"},   {"receipt_thai", "epson"},   {"receipt_hindi", "epson"},
    {"receipt_arabic_english", "epson"}, {"label_60x40_zebra203", "zebra-203"},
    {"label_60x40_zebra300", "zebra-300"}};

inline std::string ExampleFile(const std::string& name, const char* kind) {
    return std::string(ORVA_EXAMPLES_DIR) + "/" + name + "." + kind + ".json";
}

inline std::string ExampleRecord(const std::string& name) { return ScratchDir::ReadFile(ExampleFile(name, "record")); }
inline std::string ExampleData(const std::string& name) { return ScratchDir::ReadFile(ExampleFile(name, "data")); }

// get_command called directly, for the stored record GROUP#NAME of the
// current directory's pos_sdk_temp: its status and text.
struct Direct {
    int status;
    std::string hex;
};

// printer: the ORVA_POS_PRINTER setting for the call (empty: none).
inline Direct DirectCommand(const std::string& group, const std::string& name, const std::string& data,
                            const std::string& printer = std::string()) {
    std::vector<char> out(1 << 22, '\0');
    if (!printer.empty()) setenv("ORVA_POS_PRINTER", printer.c_str(), 1);
    const int status =
        get_command(group.c_str(), data.data(), int(data.size()), name.c_str(), out.data(), int(out.size()));
    unsetenv("ORVA_POS_PRINTER");
    return {status, status == 0 ? std::string(out.data()) : std::string()};
}

// The bytes of "%02X " text, decoded here independently of the tool.
inline std::string FromHex(const std::string& text) {
    std::string bytes;
    for (size_t at = 0; at + 2 < text.size() + 1; at += 3) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + at, "%2x", &value) != 1) break;
        bytes.push_back(char(value));
    }
    return bytes;
}

// Every file under dir with its bytes, to tell whether anything in it changed.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        files[entry.path().lexically_relative(dir).string()] =
            entry.is_regular_file() ? ScratchDir::ReadFile(entry.path()) : std::string("<dir>");
    return files;
}

}  // namespace orva::testing
