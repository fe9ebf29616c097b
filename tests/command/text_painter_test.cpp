// Drawn text: the dots of short texts from the fixture fonts, the order of
// the runs of mixed lines, where lines break, the characters no font has,
// and input that is not what it should be.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "command/text_painter.h"
#include "support/fixture_fonts.h"

namespace {

using orva::FontFile;
using orva::PaintedLine;
using orva::PaintedRun;
using orva::PaintStyle;
using orva::TextPainter;
using orva::VisualRun;
using orva::testing::FixtureFont;
using orva::testing::FixtureFonts;

constexpr int kLatin = 0, kArabic = 1, kHebrew = 2, kThai = 3;

const TextPainter& Painter() {
    static const TextPainter painter(FixtureFonts(), "fixtures");
    return painter;
}

PaintedLine DrawOne(const std::string& text, int width, PaintStyle style = {}, int align = 0) {
    return Painter().Draw({PaintedRun{text, style, 0, width, align}}, width);
}

bool Dot(const PaintedLine& line, int x, int y) {
    return (line.bits[size_t(y) * size_t((line.width + 7) / 8) + size_t(x / 8)] >> (7 - x % 8) & 1) != 0;
}

TEST(TextPainter, DrawsTheFixtureFontsDots) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        std::vector<uint8_t> expected;  // 24 rows of (width + 7) / 8 bytes
    };
    const Case cases[] = {
        {"a Latin capital, baseline at row 19",
         "A",
         16,
         {
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 0-5
             0x06, 0x00, 0x0E, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x19, 0x80, 0x19, 0x80,  // rows 6-11
             0x19, 0x80, 0x39, 0xC0, 0x3F, 0xC0, 0x30, 0xC0, 0x60, 0x60, 0x60, 0x60,  // rows 12-17
             0xE0, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 18-23
         }},
        // seen joined to lam-alef (one ligature) joined to meem, whose tail
        // runs below the baseline at the left end
        {"an Arabic word, right to left and joined",
         "\u0633\u0644\u0627\u0645",
         40,
         {
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 0-1
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 2-3
             0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // rows 4-5
             0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00,  // rows 6-7
             0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00, 0x00,  // rows 8-9
             0x3C, 0x1B, 0x00, 0x10, 0x00, 0x66, 0x0F, 0x00, 0x18, 0x00,  // rows 10-11
             0x42, 0x07, 0x19, 0x98, 0x00, 0x02, 0x07, 0x11, 0x98, 0x00,  // rows 12-13
             0x7E, 0x1F, 0xBB, 0x98, 0x00, 0x60, 0x79, 0xEF, 0xF0, 0x00,  // rows 14-15
             0xC0, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,  // rows 16-17
             0xC0, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,  // rows 18-19
             0x40, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // rows 20-21
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 22-23
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaintedLine line = DrawOne(c.text, c.width);
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(line.height, 24);
        EXPECT_EQ(line.bits, c.expected);
    }
}

TEST(TextPainter, RunsOfMixedLinesStandInReadingOrder) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<VisualRun> expected;  // left to right
    };
    const Case cases[] = {
        // the paragraph is Arabic (right to left); its Arabic-Indic digits
        // read left to right and stay in the Arabic font
        {"Arabic with Arabic-Indic digits",
         "\u0627\u0644\u0633\u0639\u0631 \u0661\u0662\u0660 \u0631\u064A\u0627\u0644",
         {{" \u0631\u064A\u0627\u0644", true, kArabic},
          {"\u0661\u0662\u0660", false, kArabic},
          {"\u0627\u0644\u0633\u0639\u0631 ", true, kArabic}}},
        // the Arabic fixture has no European digits: the Latin font draws them
        {"Arabic with European digits",
         "\u062F\u064A\u0646\u0627\u0631 45.50",
         {{"45.50", false, kLatin}, {"\u062F\u064A\u0646\u0627\u0631 ", true, kArabic}}},
        {"digits first, the paragraph Arabic all the same",
         "42 \u0645\u0631\u062D\u0628\u0627",
         {{"\u0645\u0631\u062D\u0628\u0627", true, kArabic}, {" ", true, kLatin}, {"42", false, kLatin}}},
        {"Hebrew with a Latin word",
         "\u05E9\u05DC\u05D5\u05DD ABC \u05E2\u05D5\u05DC\u05DD",
         {{"\u05E2\u05D5\u05DC\u05DD", true, kHebrew},
          {" ", true, kLatin},
          {"ABC", false, kLatin},
          {"\u05E9\u05DC\u05D5\u05DD ", true, kHebrew}}},
        {"Latin first: Hebrew and its number right to left within it",
         "abc \u05E9\u05DC\u05D5\u05DD 12 \u05E2\u05D5\u05DC\u05DD",
         {{"abc ", false, kLatin},
          {"\u05E2\u05D5\u05DC\u05DD", true, kHebrew},
          {" ", true, kLatin},
          {"12", false, kLatin},
          {"\u05E9\u05DC\u05D5\u05DD ", true, kHebrew}}},
        // tone marks over vowels over consonants: one run of the Thai font
        {"Thai with its marks", "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48 ok",
         {{"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48 ", false, kThai}, {"ok", false, kLatin}}},
        {"a character no font has", "a\u20ACb", {{"a", false, kLatin}, {"\u20AC", false, -1}, {"b", false, kLatin}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<VisualRun> runs = Painter().VisualRuns(c.text);
        ASSERT_EQ(runs.size(), c.expected.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            EXPECT_EQ(runs[i].rightToLeft, c.expected[i].rightToLeft);
            EXPECT_EQ(runs[i].font, c.expected[i].font);
        }
    }
}

TEST(TextPainter, FitBreaksAtSpacesAndNeverInsideACluster) {
    const TextPainter& painter = Painter();
    const PaintStyle style;
    // The Latin fixture is monospaced: one glyph a half-width column, 12 dots.
    struct Case {
        const char* name;
        const char* text;
        int width;
        size_t expected;  // bytes
    };
    const Case cases[] = {
        {"at the space, the space hanging", "abc def", 40, 4},
        {"all of it", "abc def", 84, 7},
        {"no space: at a character", "abcdef", 40, 3},
        {"a word wider than the column: at a character", "abc def", 20, 1},
        {"nothing fits: one character all the same", "abc", 0, 1},
        {"a line feed ends the line", "ab\ncd", 100, 3},
        {"nothing", "", 100, 0},
        // thee, sara ii, mai ek: one cluster of nine bytes
        {"Thai marks stay with their consonant", "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48", 1, 9},
        // sa, virama, ta, sign e: one conjunct, one cluster
        {"a Devanagari conjunct", "\u0938\u094D\u0924\u0947\u0928", 1, 12},
        {"a Devanagari consonant and its vowel sign", "\u0924\u0947\u0938", 1, 6},
        // meem and damma | hah | meem, fatha, shadda | dal
        {"an Arabic letter and its mark", "\u0645\u064F\u062D\u0645\u064E\u0651\u062F", 1, 4},
        {"an emoji and its skin tone", "\U0001F44D\U0001F3FDok", 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(painter.Fit(c.text, style, c.width), c.expected);
    }

    // Thai parts its words without spaces: the dictionary's break after
    // "sawatdi" (18 bytes), not the cluster boundary after the next consonant.
    const std::string sawatdi = "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35";
    const std::string khrap = "\u0E04\u0E23\u0E31\u0E1A";
    const int wide = painter.Advance(sawatdi + "\u0E04", style);
    EXPECT_EQ(painter.Fit(sawatdi + khrap, style, wide), 18u);
    EXPECT_EQ(painter.Fit(sawatdi + " " + khrap, style, wide), 19u);
    // a stacked syllable is never cut through the marks over it
    const std::string marks = "\u0E21\u0E31\u0E49\u0E19";  // mo, mai han akat, mai tho, no
    EXPECT_EQ(painter.Fit(marks, style, painter.Advance("\u0E21", style) + 1), 9u);
}

TEST(TextPainter, AlignReverseAndTheBoxsEdge) {
    const PaintStyle plain;
    const int advance = Painter().Advance("A", plain);
    ASSERT_GT(advance, 0);
    // right within a box 32 wide: as drawn from the box's right edge less the advance
    const PaintedLine right = Painter().Draw({{"A", plain, 0, 32, 2}}, 32);
    const PaintedLine placed = Painter().Draw({{"A", plain, 32 - advance, advance, 0}}, 32);
    EXPECT_EQ(right.bits, placed.bits);
    const PaintedLine centred = Painter().Draw({{"A", plain, 0, 32, 1}}, 32);
    const PaintedLine placedCentre = Painter().Draw({{"A", plain, (32 - advance) / 2, advance, 0}}, 32);
    EXPECT_EQ(centred.bits, placedCentre.bits);

    // reverse: the box black, the letter white
    PaintStyle reversed;
    reversed.reverse = true;
    const PaintedLine normal = DrawOne("A", 16);
    const PaintedLine white = DrawOne("A", 16, reversed);
    ASSERT_EQ(white.bits.size(), normal.bits.size());
    for (size_t i = 0; i < normal.bits.size(); ++i) EXPECT_EQ(white.bits[i], uint8_t(~normal.bits[i])) << i;

    // text wider than its box is cut at the box's edge
    const PaintedLine cut = Painter().Draw({{"AAAAAA", plain, 0, 16, 0}}, 48);
    bool inside = false;
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            if (x >= 16) {
                EXPECT_FALSE(Dot(cut, x, y)) << x << "," << y;
            }
            inside = inside || Dot(cut, x, y);
        }
    EXPECT_TRUE(inside);

    // right-to-left text wider than its box keeps its start, at the right
    const std::string words = "\u0633\u0644\u0627\u0645 \u0633\u0644\u0627\u0645";
    const int wordsAdvance = Painter().Advance(words, plain);
    const PaintedLine rtlCut = Painter().Draw({{words, plain, 0, 30, 0}}, 30);
    const PaintedLine whole = Painter().Draw({{words, plain, 30 - wordsAdvance, wordsAdvance, 0}}, 30);
    EXPECT_EQ(rtlCut.bits, whole.bits);
}

TEST(TextPainter, CellsStandOnTheLinesBottom) {
    PaintStyle tall;
    tall.heightFactor = 2;
    tall.widthFactor = 2;
    const PaintedLine line = Painter().Draw({{"A", PaintStyle{}, 0, 16, 0}, {"A", tall, 16, 32, 0}}, 48);
    EXPECT_EQ(line.height, 48);
    const PaintedLine small = DrawOne("A", 16);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(Dot(line, x, y), y >= 24 && Dot(small, x, y - 24)) << x << "," << y;
    // twice as wide and high: twice the advance
    EXPECT_NEAR(Painter().Advance("AAAA", tall), 2 * Painter().Advance("AAAA", PaintStyle{}), 1);
    // a line given its height is that high, whatever its runs
    EXPECT_EQ(Painter().Draw({{"A", tall, 0, 32, 0}}, 32, 30).height, 30);
}

TEST(TextPainter, BoldIsBolder) {
    PaintStyle bold;
    bold.bold = true;
    const auto inked = [](const PaintedLine& line) {
        int dots = 0;
        for (int y = 0; y < line.height; ++y)
            for (int x = 0; x < line.width; ++x) dots += Dot(line, x, y) ? 1 : 0;
        return dots;
    };
    const std::string thai = "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35";
    EXPECT_GT(inked(DrawOne(thai, 80, bold)), inked(DrawOne(thai, 80)) * 5 / 4);
    EXPECT_EQ(Painter().Advance(thai, bold), Painter().Advance(thai, PaintStyle{}));
}

TEST(TextPainter, MissingAndDrawsWithoutAFontLookup) {
    const TextPainter latin({FixtureFont("NotoSansMono-Subset.ttf")}, "fixtures");
    EXPECT_TRUE(latin.Draws(U'A'));
    EXPECT_FALSE(latin.Draws(U'\u0628'));
    EXPECT_EQ(latin.Missing("Tot \u20AC \u0628\u0627\u0628\u0627"), U"\u20AC\u0628\u0627");
    // joiners and controls are never drawn, so never missing; malformed UTF-8 is U+FFFD
    EXPECT_EQ(latin.Missing("a\u200Db\tc"), U"");
    EXPECT_EQ(latin.Missing("a\xC3"), U"\uFFFD");
    EXPECT_EQ(Painter().Missing("\u0633\u0644\u0627\u0645 \u05E9 \u0E17 \u0924 42"), U"");
}

TEST(TextPainter, AFontLookupIsAskedOnceACodeAndItsFontKept) {
    std::vector<char32_t> asked;
    const TextPainter painter({FixtureFont("NotoSansMono-Subset.ttf")}, "fixtures", [&](char32_t code) {
        asked.push_back(code);
        if (code >= 0x0600 && code <= 0x06FF) return std::optional<FontFile>(FixtureFont("NotoSansArabic-Subset.ttf"));
        if (code == 0x05E9) return std::optional<FontFile>(FixtureFont("not-a-font.ttf"));
        return std::optional<FontFile>();
    });
    EXPECT_EQ(painter.Missing("\u0628\u0627\u0628\u0627 \u20AC"), U"\u20AC");
    EXPECT_EQ(painter.Missing("\u20AC\u0628\u20AC"), U"\u20AC");
    EXPECT_TRUE(painter.Draws(U'\u0627'));
    // beh brought the Arabic font, which has alef too; the euro sign was asked about once
    EXPECT_EQ(asked, (std::vector<char32_t>{0x0628, 0x20AC}));
    const std::vector<VisualRun> runs = painter.VisualRuns("\u0628\u0627");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].font, 1);
    // a lookup's file that is no font is refused, and the code stays missing
    EXPECT_FALSE(painter.Draws(U'\u05E9'));
    EXPECT_FALSE(painter.Draws(U'\u05E9'));
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_EQ(painter.Refused().size(), 1u);
    EXPECT_EQ(painter.Refused()[0], "not-a-font.ttf: not a font FreeType reads");
}

TEST(TextPainter, FilesThatAreNoFontsAreRefused) {
    const TextPainter painter({FixtureFont("not-a-font.ttf"), FontFile{"nothing", nullptr, 0},
                               FontFile{"empty", std::make_shared<const std::string>(), 0},
                               FontFile{"no such face", FixtureFont("NotoSansMono-Subset.ttf").bytes, 3}},
                              "fixtures");
    EXPECT_TRUE(painter.Empty());
    EXPECT_EQ(painter.Refused(), (std::vector<std::string>{"not-a-font.ttf: not a font FreeType reads",
                                                           "nothing: no bytes", "empty: no bytes",
                                                           "no such face: not a font FreeType reads"}));
    EXPECT_EQ(painter.LookedIn(), "fixtures");
}

TEST(TextPainter, APainterWithoutFontsDrawsBlankLines) {
    const TextPainter painter({}, "nowhere");
    EXPECT_TRUE(painter.Empty());
    EXPECT_TRUE(painter.Refused().empty());
    EXPECT_FALSE(painter.Draws(U'A'));
    EXPECT_EQ(painter.Missing("Ab"), U"Ab");
    EXPECT_EQ(painter.Advance("Ab", PaintStyle{}), 0);
    EXPECT_EQ(painter.Fit("Ab", PaintStyle{}, 100), 2u);
    const PaintedLine line = painter.Draw({{"Ab", PaintStyle{}, 0, 100, 0}}, 100);
    EXPECT_EQ(line.width, 100);
    EXPECT_EQ(line.height, 24);
    EXPECT_EQ(line.bits, std::vector<uint8_t>(13 * 24, 0));
    EXPECT_TRUE(painter.Draw({}, 100).bits.empty());
}

TEST(TextPainter, AVeryLongTextIsShapedOnlyAsFarAsItsBoxShows) {
    const std::string megabyte(size_t(1) << 20, 'a');
    const std::string head(TextPainter::kMostShapedBytes, 'a');
    const PaintStyle style;
    const PaintedLine line = Painter().Draw({{megabyte, style, 0, 576, 0}}, 576);
    EXPECT_EQ(line.bits.size(), 72u * 24u);
    EXPECT_EQ(line.bits, DrawOne(std::string(60, 'a'), 576).bits);
    EXPECT_EQ(Painter().Advance(megabyte, style), Painter().Advance(head, style));
    EXPECT_EQ(Painter().Fit(megabyte, style, 1 << 30), TextPainter::kMostShapedBytes);
    EXPECT_EQ(Painter().Fit(megabyte, style, 100), 8u);  // eight columns of 12 dots
    const std::string arabic = [] {
        std::string text;
        while (text.size() < (size_t(1) << 20)) text += "\u0633\u0644\u0627\u0645 ";
        return text;
    }();
    EXPECT_EQ(Painter().Draw({{arabic, style, 0, 576, 0}}, 576).bits.size(), 72u * 24u);
    EXPECT_EQ(Painter().Missing(arabic), U"");
    // a line's size is bounded too
    const PaintedLine huge = Painter().Draw({{"A", style, 0, 1 << 30, 0}}, 1 << 30, 1 << 30);
    EXPECT_EQ(huge.width, TextPainter::kMostLineWidth);
    EXPECT_EQ(huge.height, TextPainter::kMostLineHeight);
}

TEST(TextPainter, ThreadsDrawTheSameDots) {
    const std::string text = "\u0633\u0644\u0627\u0645 \u05E9\u05DC\u05D5\u05DD \u0E17\u0E35\u0E48 A1";
    const PaintedLine expected = DrawOne(text, 200);
    std::vector<std::thread> threads;
    std::vector<char> same(4, 0);  // one byte a thread: vector<bool> packs them into one word
    for (size_t t = 0; t < same.size(); ++t)
        threads.emplace_back([&, t] {
            bool all = true;
            for (int i = 0; i < 50; ++i) all = all && DrawOne(text, 200).bits == expected.bits;
            same[t] = all;
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < same.size(); ++t) EXPECT_TRUE(same[t]) << t;
}

TEST(TextPainter, SerialsTellPaintersApart) {
    const TextPainter one({}, "");
    const TextPainter two({}, "");
    EXPECT_NE(one.Serial(), two.Serial());
    EXPECT_NE(one.Serial(), Painter().Serial());
}

TEST(TextPainter, ScriptOfTheFirstCharacterOfAScriptOfItsOwn) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"\u0661\u0662 \u0645\u0631\u062D\u0628\u0627", "Arabic"},
        {"12 \u05E9\u05DC\u05D5\u05DD abc", "Hebrew"},
        {"\u0E17\u0E35\u0E48", "Thai"},
        {"- \u0928\u092E\u0938\u094D\u0924\u0947", "Devanagari"},
        {"Total", "Latin"},
        {"12.50 \u20AC", "Common"},
        {"", "Common"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextPainter::ScriptOf(c.text), c.expected);
    }
}

}  // namespace
