# Writes OUT, a C++ source defining orva::BuiltInPrinterTexts over the files
# PROFILE_DIR/ID.json of the ids in IDS (";"-separated, in the table's
# order), each text as a byte array.
set(body "")
set(entries "")
set(index 0)
foreach(id IN LISTS IDS)
  file(READ ${PROFILE_DIR}/${id}.json hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(APPEND body "const unsigned char kText${index}[] = {${bytes}};\n")
  string(APPEND entries "        {\"${id}\", Text(kText${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from src/render/printers by embed_printers.cmake; do not edit.
#include \"render/built_in_printers.h\"

namespace orva {

namespace {

${body}
std::string_view Text(const unsigned char* bytes, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

const BuiltInPrinterText* BuiltInPrinterTexts(size_t& count) {
    static const BuiltInPrinterText kTexts[] = {
${entries}    };
    count = sizeof kTexts / sizeof kTexts[0];
    return kTexts;
}

}  // namespace orva
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
