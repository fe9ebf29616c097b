// Rendering contexts for the findings tests, and their check of one finding: texts passed through as they
// are (the bytes then show the template's own characters), no log, a fixed
// clock, and the findings collected where a test reads them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/finding.h"
#include "render/render_context.h"

namespace orva::testing {

inline RenderContext PlainContext() {
    RenderContext context;
    context.utf8ToAnsi = [](const std::string& text) { return text; };
    context.log = [](int, const std::string&) {};
    context.epochSeconds = [] { return int64_t(0); };
    return context;
}

// PlainContext whose findings are collected into findings.
inline RenderContext CollectingContext(std::vector<Finding>& findings) {
    RenderContext context = PlainContext();
    context.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
    return context;
}

// context with a code page that has every character but "ß", which it
// prints as "?" (and names as replaced).
inline RenderContext WithoutSharpS(RenderContext context) {
    context.checkedUtf8ToAnsi = [](const std::string& text, std::string& replaced) {
        std::string out = text;
        for (size_t at = out.find("ß"); at != std::string::npos; at = out.find("ß")) {
            out.replace(at, 2, "?");
            if (replaced.find("ß") == std::string::npos) replaced += "ß";
        }
        return out;
    };
    context.utf8ToAnsi = [checked = context.checkedUtf8ToAnsi](const std::string& text) {
        std::string ignored;
        return checked(text, ignored);
    };
    return context;
}

// A stored record of a command kind, 80 wide, holding the two documents as
// texts (quoted into the record here: quotes, backslashes and line ends).
inline std::string FindingsRecord(const std::string& command, const std::string& layout, const std::string& style) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        return out + "\"";
    };
    return "{\"command\":\"" + command + "\",\"width\":\"80\",\"innerJson\":" + quoted(layout) +
           ",\"innerStyleJson\":" + quoted(style) + "}";
}

// Expects finding to have the severity, code, key and place given, and a
// message that contains messagePart (the words are the renderer's to choose).
inline void ExpectFinding(const Finding& finding, int severity, const std::string& code, const std::string& key,
                          const std::string& location, const std::string& messagePart) {
    EXPECT_EQ(finding.severity, severity);
    EXPECT_EQ(finding.code, code);
    EXPECT_EQ(finding.key, key);
    EXPECT_EQ(finding.location, location);
    EXPECT_NE(finding.message.find(messagePart), std::string::npos) << finding.message;
}

}  // namespace orva::testing
