// The warnings of one preview: what the printer would skip or could not do.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orva::preview {

// Collects warning lines in the order they first occur; a repeated line is
// kept once with its count. At most kMaxDistinct different lines are kept, so
// a stream of garbage cannot grow the list without bound.
class Warnings {
public:
    static constexpr size_t kMaxDistinct = 200;

    void Add(const std::string& line);
    // Add for what does not fit the paper's width: a line of text, a
    // character, a code or a picture wider than the roll.
    void AddTooWide(const std::string& line) {
        tooWide_ = true;
        Add(line);
    }
    // The lines, "LINE" or "LINE (N times)".
    std::vector<std::string> Lines() const;
    bool Empty() const { return lines_.empty(); }
    bool TooWide() const { return tooWide_; }

private:
    std::vector<std::pair<std::string, int>> lines_;
    bool overflowed_ = false;
    bool tooWide_ = false;
};

// "1B 40": the bytes in hexadecimal, for warning lines.
std::string HexBytes(const unsigned char* bytes, size_t count);

}  // namespace orva::preview
