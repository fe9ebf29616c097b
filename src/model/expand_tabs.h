#pragma once

#include <string>

namespace orva::model {

// The text with every TAB (09) replaced by two blanks.
std::string ExpandTabs(std::string text);

}  // namespace orva::model
