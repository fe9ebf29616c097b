// The fonts of tests/fixtures/fonts (subsets of Debian's Noto fonts), read
// for a painter: the same dots on every machine.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "command/text_painter.h"

namespace orva::testing {

// The fixture file name, its bytes as they are (empty when it is missing).
inline FontFile FixtureFont(const std::string& name) {
    std::ifstream file(std::string(ORVA_FONT_FIXTURES) + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return {name, std::make_shared<const std::string>(std::move(bytes)), 0};
}

// The five fixture fonts in the painter's order: 0 Latin (monospaced),
// 1 Arabic, 2 Hebrew, 3 Thai, 4 Devanagari.
inline std::vector<FontFile> FixtureFonts() {
    return {FixtureFont("NotoSansMono-Subset.ttf"), FixtureFont("NotoSansArabic-Subset.ttf"),
            FixtureFont("NotoSansHebrew-Subset.ttf"), FixtureFont("NotoSansThai-Subset.ttf"),
            FixtureFont("NotoSansDevanagari-Subset.ttf")};
}

}  // namespace orva::testing
