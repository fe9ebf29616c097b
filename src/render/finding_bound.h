// The findings of one rendering as a host gets them, bounded: a template with
// a thousand broken rows, or a formula naming twenty thousand unbound fields,
// gives a list a person can read and a size that does not grow with the input.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/finding.h"

namespace orva {

// The most findings of one code that one rendering lists.
inline constexpr std::size_t kMostFindingsOfACode = 50;

// Lets through the first kMostFindingsOfACode findings of each code, each
// message cut to kMostMessageBytes (quoted_input.h), and counts the rest,
// which AddOmitted then tells as one finding of the code "findings.omitted"
// per code, of the highest severity among them. One object per rendering.
class FindingBound {
public:
    // Appends finding to into unless its code has had its share.
    void Add(Finding finding, std::vector<Finding>& into);

    // Appends to into, per code that had findings left out in the order that
    // first happened, the finding that counts them; then starts afresh.
    void AddOmitted(std::vector<Finding>& into);

private:
    struct Omitted {
        std::size_t count = 0;
        int severity = kFindingNote;
    };
    std::map<std::string, std::size_t> listed_;               // findings let through, by code
    std::vector<std::pair<std::string, Omitted>> omitted_;  // by code, in the order first left out
};

}  // namespace orva
