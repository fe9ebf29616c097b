/*
 * Replaces each TAB with two blanks, whatever its column, and gives text without a TAB back
 * unchanged.
 */
#include "model/expand_tabs.h"

namespace orva::model {

std::string ExpandTabs(std::string text) {
    if (text.find('\t') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\t') out.append("  ");
        else out.push_back(c);
    }
    return out;
}

}  // namespace orva::model
