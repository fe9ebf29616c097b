/*
 * Caps how many findings of each code reach the caller's list and sums up the rest. Add passes a
 * finding on while its code has room and otherwise only tallies it. AddOmitted belongs after the
 * last Add of a rendering, since it writes the tallies out and clears both counters.
 */
#include "render/finding_bound.h"

#include <algorithm>

#include "render/quoted_input.h"

namespace orva {

void FindingBound::Add(Finding finding, std::vector<Finding>& into) {
    // A code seen for the first time gets a count of 0 here.
    std::size_t& listed = listed_[finding.code];
    if (listed < kMostFindingsOfACode) {
        ++listed;
        finding.message = BoundedMessage(std::move(finding.message));
        into.push_back(std::move(finding));
        return;
    }
    auto entry = std::find_if(omitted_.begin(), omitted_.end(),
                              [&](const std::pair<std::string, Omitted>& known) { return known.first == finding.code; });
    // A vector searched in line keeps the codes in the order they first overflowed, which a map
    // would not. With 53 findings of one code, 50 are listed and the count ends at 3.
    if (entry == omitted_.end()) entry = omitted_.insert(omitted_.end(), {finding.code, Omitted{}});
    ++entry->second.count;
    // Relies on the FindingSeverity values rising with gravity.
    entry->second.severity = std::max(entry->second.severity, finding.severity);
}

void FindingBound::AddOmitted(std::vector<Finding>& into) {
    // These go straight into the list, not through Add, so they use up no code's share.
    for (const auto& [code, omitted] : omitted_)
        into.push_back(Finding{omitted.severity, "findings.omitted", "", "",
                               std::to_string(omitted.count) + " more findings of the code \"" + code +
                                   "\" are left out after the first " + std::to_string(kMostFindingsOfACode) +
                                   "; mend those and check again"});
    listed_.clear();
    omitted_.clear();
}

}  // namespace orva
