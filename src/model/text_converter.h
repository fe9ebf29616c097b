// The conversion of template and data texts for the printer.
#pragma once

#include <functional>
#include <string>

namespace orva::model {

// UTF-8 text of templates and data to the printer's 8-bit code page.
using TextConverter = std::function<std::string(const std::string&)>;

}  // namespace orva::model
