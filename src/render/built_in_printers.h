// The texts of the built-in printer profiles: the files of src/render/printers,
// embedded in the library when it is built (embed_printers.cmake writes the
// source that defines BuiltInPrinterTexts).
#pragma once

#include <cstddef>
#include <string_view>

namespace orva {

// One built-in profile's file: its name without ".json" (the profile's id)
// and its text, static for the process.
struct BuiltInPrinterText {
    std::string_view id;
    std::string_view json;
};

// The built-in profiles' files in the table's order, classic first; count
// receives how many there are.
const BuiltInPrinterText* BuiltInPrinterTexts(size_t& count);

}  // namespace orva
