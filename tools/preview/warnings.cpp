/*
 * Gathers the warning lines of a preview, merging repeats into a count, and turns bytes into
 * hexadecimal text for such lines.
 */
#include "preview/warnings.h"

#include <cstdio>

namespace orva::preview {

void Warnings::Add(const std::string& line) {
    for (auto& entry : lines_) {
        if (entry.first == line) {
            ++entry.second;
            return;
        }
    }
    // With the list full, a repeat of a kept line is still counted above; only a new line is
    // dropped, and Lines then ends with a closing note.
    if (lines_.size() < kMaxDistinct) {
        lines_.emplace_back(line, 1);
    } else {
        overflowed_ = true;
    }
}

std::vector<std::string> Warnings::Lines() const {
    std::vector<std::string> out;
    for (const auto& [line, count] : lines_)
        out.push_back(count == 1 ? line : line + " (" + std::to_string(count) + " times)");
    if (overflowed_) out.push_back("more warnings left out");
    return out;
}

std::string HexBytes(const unsigned char* bytes, size_t count) {
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        if (i > 0) text += ' ';
        text += pair;
    }
    return text;
}

}  // namespace orva::preview
