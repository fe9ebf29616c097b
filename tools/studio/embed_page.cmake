# Writes OUT, a C++ source defining orva::studio::FindPageAsset over the
# files of PAGE_DIR named in FILES (";"-separated), each as a byte array.
# index.html is served at "/", every other file at "/NAME".
set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ ${PAGE_DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  if(file MATCHES "\\.html$")
    set(type "text/html; charset=utf-8")
  elseif(file MATCHES "\\.css$")
    set(type "text/css; charset=utf-8")
  elseif(file MATCHES "\\.js$")
    set(type "text/javascript; charset=utf-8")
  else()
    message(FATAL_ERROR "no content type for ${file}")
  endif()
  if(file STREQUAL "index.html")
    set(path "/")
  else()
    set(path "/${file}")
  endif()
  string(APPEND body "const unsigned char kAsset${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${path}\", \"${type}\", kAsset${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from tools/studio/page by embed_page.cmake; do not edit.
#include \"studio/page_assets.h\"

namespace orva::studio {

namespace {

${body}
const PageAsset kAssets[] = {
${entries}};

}  // namespace

const PageAsset* FindPageAsset(const std::string& path) {
    for (const PageAsset& asset : kAssets)
        if (path == asset.path) return &asset;
    return nullptr;
}

}  // namespace orva::studio
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
