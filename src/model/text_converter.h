// The conversion of template and data texts for the printer.
#pragma once

#include <functional>
#include <string>

namespace orva::model {

// UTF-8 text of templates and data to the printer's 8-bit code page.
using TextConverter = std::function<std::string(const std::string&)>;

// The same conversion, also adding to replaced each character that it could
// not write in the code page (printed as "?"), in UTF-8, once, in the order
// met. The bytes are those of the plain conversion.
using CheckedTextConverter = std::function<std::string(const std::string& utf8, std::string& replaced)>;

}  // namespace orva::model
