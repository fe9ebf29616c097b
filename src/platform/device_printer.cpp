/*
 * Splits an IEEE 1284 device id at its semicolons and fills in maker and model from the fields
 * whose trimmed, upper-cased key matches.
 */
#include "platform/device_printer.h"

#include <cctype>
#include <utility>

namespace orva::platform {

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void ReadDeviceId(const std::string& deviceId, std::string& maker, std::string& model) {
    // Cleared first because the loop below fills only an empty output; an old value would block
    // the new one.
    maker.clear();
    model.clear();
    // The keys each field goes by in the printers' ids, the short one first.
    struct Field {
        const char* key;
        std::string* value;
    };
    const Field fields[] = {{"MFG", &maker}, {"MANUFACTURER", &maker}, {"MDL", &model}, {"MODEL", &model}};
    std::size_t start = 0;
    while (start < deviceId.size()) {
        std::size_t end = deviceId.find(';', start);
        if (end == std::string::npos) end = deviceId.size();
        const std::string pair = deviceId.substr(start, end - start);
        // Without a closing semicolon end is the size, so start passes it and the loop stops.
        start = end + 1;
        // Only the first colon splits, so a value may hold more.
        const std::size_t colon = pair.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = Upper(Trimmed(pair.substr(0, colon)));
        // The first non-empty value in the id wins, whatever the table's order:
        // "MANUFACTURER:A;MFG:B" gives A.
        for (const Field& field : fields)
            if (key == field.key && field.value->empty()) *field.value = Trimmed(pair.substr(colon + 1));
    }
}

}  // namespace orva::platform
