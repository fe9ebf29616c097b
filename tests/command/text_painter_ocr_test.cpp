// Drawn lines read back: Debian's tesseract (with its ara, heb, tha and hin
// data) reads what the painter draws from the fixture fonts at the printer's
// 24 dots, plain and bold. The dots themselves are checked exactly by the
// byte tables of text_painter_test.cpp: this checks that they read as the
// text. OCR is fuzzy: a phrase counts as read when at least 80% of its
// characters survive (an edit distance, white space left out), the bound the
// receipt previews' OCR test found fair for alphabetic scripts.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/printer_text.h"
#include "command/text_painter.h"
#include "support/child_process.h"
#include "support/fixture_fonts.h"
#include "support/scratch_dir.h"

namespace {

using orva::PaintedLine;
using orva::PaintStyle;
using orva::TextPainter;

// The characters of UTF-8 text but white space.
std::u32string Letters(const std::string& text) {
    std::u32string letters;
    for (size_t at = 0; at < text.size();) {
        const orva::Utf8Char c = orva::NextChar(text, at);
        at += c.length;
        if (c.code != U' ' && c.code != U'\n' && c.code != U'\t' && c.code != U'\f' && c.code != U'\r')
            letters.push_back(c.code);
    }
    return letters;
}

// 1 - the edit distance of the two over the longer's length.
double Similarity(const std::u32string& a, const std::u32string& b) {
    if (a.empty() && b.empty()) return 1;
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return 1.0 - double(row[b.size()]) / double(std::max(a.size(), b.size()));
}

// The line as a PBM picture, each dot two by two (tesseract reads the
// 24-dot glyphs better enlarged), within a white margin of 16 dots.
void WritePicture(const PaintedLine& line, const std::string& path) {
    constexpr int kMargin = 16;
    const int width = 2 * (line.width + 2 * kMargin);
    const int height = 2 * (line.height + 2 * kMargin);
    std::ofstream out(path, std::ios::binary);
    out << "P1\n" << width << " " << height << "\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dotX = x / 2 - kMargin;
            const int dotY = y / 2 - kMargin;
            const bool on = dotX >= 0 && dotX < line.width && dotY >= 0 && dotY < line.height &&
                            (line.bits[size_t(dotY) * size_t((line.width + 7) / 8) + size_t(dotX / 8)] >>
                                 (7 - dotX % 8) & 1) != 0;
            out << (on ? "1 " : "0 ");
        }
        out << "\n";
    }
}

TEST(TextPainterOcr, DrawnLinesReadAsTheirText) {
    struct Case {
        const char* language;  // tesseract's
        const char* text;
    };
    const Case cases[] = {
        {"ara", "\u0642\u0647\u0648\u0629 \u0643\u0628\u064A\u0631\u0629 \u0627\u0644\u0645\u062C\u0645\u0648\u0639 "
                "\u062F\u064A\u0646\u0627\u0631 \u0634\u0643\u0631\u0627 \u0644\u0643\u0645"},
        {"heb", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05EA\u05D5\u05D3\u05D4 \u05E8\u05D1\u05D4"},
        {"tha", "\u0E01\u0E32\u0E41\u0E1F\u0E40\u0E22\u0E47\u0E19 \u0E2A\u0E2D\u0E07\u0E41\u0E01\u0E49\u0E27 "
                "\u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13\u0E17\u0E35\u0E48\u0E43\u0E0A\u0E49\u0E1A\u0E23\u0E34\u0E01\u0E32\u0E23"},
        {"hin", "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E "
                "\u0927\u0928\u094D\u092F\u0935\u093E\u0926"},
    };
    const std::string languages = orva::testing::CommandOutput("tesseract --list-langs 2>/dev/null");
    for (const Case& c : cases)
        if (languages.find(std::string("\n") + c.language + "\n") == std::string::npos)
            GTEST_SKIP() << "tesseract lacks " << c.language << " (tesseract-ocr-" << c.language << ")";

    const TextPainter painter(orva::testing::FixtureFonts(), "fixtures");
    ASSERT_TRUE(painter.Missing(cases[0].text + std::string(cases[1].text) + cases[2].text + cases[3].text).empty());
    const orva::testing::ScratchDir scratch(false);
    for (const bool bold : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.language) + (bold ? " bold" : ""));
            PaintStyle style;
            style.bold = bold;
            WritePicture(painter.Draw({{c.text, style, 0, 576, 0}}, 576), "line.pbm");
            const std::string read =
                orva::testing::CommandOutput(std::string("tesseract line.pbm - --psm 6 -l ") + c.language + " 2>/dev/null");
            EXPECT_GE(Similarity(Letters(c.text), Letters(read)), 0.8) << read;
        }
    }
}

}  // namespace
