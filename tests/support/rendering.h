// The renderers called directly, with a context that gives the same bytes on
// every machine: GBK text (the code page of the library's Chinese printers,
// whatever the environment says), a fixed clock, no log.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/code_page.h"
#include "render/label/parse_tsc.h"
#include "render/parse_template.h"
#include "render/receipt/parse_esc.h"
#include "render/record_cache.h"
#include "support/json_document.h"

namespace orva::testing {

// 2026-12-22 12:30:00 UTC: no rendered byte depends on it.
inline constexpr int64_t kRenderingTime = 1797942600;

// A rendering context whose rules write their lines to console (none: dropped).
inline RenderContext TestContext(std::ostream* console = nullptr) {
    RenderContext context;
    context.utf8ToAnsi = [](const std::string& text) { return platform::Utf8ToAnsi(text, "windows-936-2000"); };
    context.log = [](int, const std::string&) {};
    context.epochSeconds = [] { return kRenderingTime; };
    context.console = console;
    return context;
}

// A receipt of width mm from layout and style documents given as JSON texts.
inline Bytes RenderReceipt(const std::string& layout, const std::string& styles, const std::string& data,
                           int width = 80, std::ostream* console = nullptr) {
    return parseEsc(ParseJson(layout).get(), ParseJson(styles).get(), ParseJson(data).get(), width,
                    TestContext(console));
}

// A label of width x height mm, its program as text.
inline std::string RenderLabel(const std::string& layout, const std::string& styles, const std::string& data,
                               int width = 80, int height = 30) {
    const Bytes bytes =
        parseTsc(ParseJson(layout).get(), ParseJson(styles).get(), ParseJson(data).get(), width, height, TestContext());
    return std::string(bytes.begin(), bytes.end());
}

// A stored record text rendered as get_command renders it, without the file
// and the hexadecimal text: the status, the bytes in result.
inline int RenderRecord(const std::string& record, const std::string& data, Bytes& result) {
    return parse_template(*ParseRecord(record), data, TestContext(), result);
}

}  // namespace orva::testing
