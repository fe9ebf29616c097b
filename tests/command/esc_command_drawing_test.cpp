// The ESC/POS builder drawing what the printer cannot print as its own text:
// whole lines as GS v 0 rasters in the printer's columns, the line end after
// them left out, printer text everywhere else, and the bytes without a
// painter as they were.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/command_limits.h"
#include "command/drawn_lines.h"
#include "command/esc_command.h"
#include "command/text_painter.h"
#include "support/fixture_fonts.h"
#include "support/test_profiles.h"

namespace {

using orva::Bytes;
using orva::ColumnCell;
using orva::DrawnLines;
using orva::EscCommand;
using orva::PainterPtr;
using orva::PrinterProfile;
using orva::ProfilePtr;
using orva::TextOutput;
using orva::TextPainter;
using namespace orva::testing;

PainterPtr FixturePainter() {
    static const PainterPtr painter = std::make_shared<const TextPainter>(FixtureFonts(), "the test's fonts");
    return painter;
}

ProfilePtr RasterProfile() {
    auto profile = std::make_shared<PrinterProfile>(*EpsonLikeProfile());
    profile->text = TextOutput::kRaster;
    profile->serial = 9101;
    return profile;
}

// One GS v 0 raster found in bytes: where it starts, its width in bytes and its rows.
struct Raster {
    size_t at = 0;
    int bytesPerRow = 0;
    int rows = 0;
    bool inked = false;  // some dot prints
};

// The GS v 0 rasters of bytes, in order, each skipped whole (its dots are never read as commands).
std::vector<Raster> RastersOf(const Bytes& bytes) {
    std::vector<Raster> rasters;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        if (bytes[at] == 0x1D && bytes[at + 1] == 0x76 && bytes[at + 2] == 0x30) {
            Raster raster;
            raster.at = at;
            raster.bytesPerRow = bytes[at + 4] | bytes[at + 5] << 8;
            raster.rows = bytes[at + 6] | bytes[at + 7] << 8;
            const size_t end = at + 8 + size_t(raster.bytesPerRow) * size_t(raster.rows);
            raster.inked = std::any_of(bytes.begin() + std::ptrdiff_t(at + 8),
                                       bytes.begin() + std::ptrdiff_t(std::min(end, bytes.size())),
                                       [](uint8_t b) { return b != 0; });
            rasters.push_back(raster);
            at = end;
            continue;
        }
        ++at;
    }
    return rasters;
}

// The bytes of bytes that are not inside a raster.
Bytes OutsideRasters(const Bytes& bytes) {
    Bytes outside;
    size_t from = 0;
    for (const Raster& raster : RastersOf(bytes)) {
        outside.insert(outside.end(), bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(raster.at));
        from = raster.at + 8 + size_t(raster.bytesPerRow) * size_t(raster.rows);
    }
    if (from < bytes.size()) outside.insert(outside.end(), bytes.begin() + std::ptrdiff_t(from), bytes.end());
    return outside;
}

TEST(EscCommandDrawing, WhatNoTableCanPrintIsDrawnAsOneRasterALine) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"Arabic, which no table holds", "مرحبا"},
        {"Hebrew, printed right to left", "שלום"},
        {"Thai, its marks stacked", "ที่นี่"},
        {"Devanagari", "नमस्ते"},
        {"Arabic beside numbers and Latin", "Total المجموع 12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80, EpsonLikeProfile());
        esc.SetPainter(FixturePainter());
        ASSERT_TRUE(esc.Draws(c.text));
        esc.SetLineSpacing(40).PrintText(c.text);
        esc.CarriageReturn().LineFeed();  // moved by the raster itself: left out
        const Bytes bytes = esc.GetCommand();
        const std::vector<Raster> rasters = RastersOf(bytes);
        ASSERT_EQ(rasters.size(), 1u);
        EXPECT_EQ(rasters[0].bytesPerRow, 72);  // 576 dots
        EXPECT_EQ(rasters[0].rows, 24);         // font A's height
        EXPECT_TRUE(rasters[0].inked);
        // The rest of the line spacing in force fed below it: ESC J 16.
        EXPECT_EQ(OutsideRasters(bytes), (Bytes{0x1B, 0x40, 0x1B, 0x33, 40, 0x1B, 0x4A, 16}));
    }
}

TEST(EscCommandDrawing, TextATableHoldsStaysPrinterText) {
    // What the test profile's pages hold: ASCII, ü ß, € of CP858.
    for (const std::string text : {"Total 12.50", "Grüße", "5 €"}) {
        SCOPED_TRACE(text);
        EscCommand drawing(80, EpsonLikeProfile());
        drawing.SetPainter(FixturePainter());
        EscCommand plain(80, EpsonLikeProfile());
        EXPECT_FALSE(drawing.Draws(text));
        drawing.PrintText(text).CarriageReturn().LineFeed();
        plain.PrintText(text).CarriageReturn().LineFeed();
        EXPECT_EQ(drawing.GetCommand(), plain.GetCommand());
    }
}

TEST(EscCommandDrawing, WithoutAProfileOrAPainterNothingIsDrawn) {
    // The library's own bytes take no painter; nor does a profile without GS v 0.
    EscCommand own(80);
    own.SetPainter(FixturePainter());
    EXPECT_FALSE(own.Draws("مرحبا"));
    auto columnOnly = std::make_shared<PrinterProfile>(*EpsonLikeProfile());
    columnOnly->pictures = {orva::PictureCommand::kColumn};
    EscCommand column(80, columnOnly);
    column.SetPainter(FixturePainter());
    EXPECT_FALSE(column.Draws("مرحبا"));
    // A painter without fonts draws nothing: the text prints with the replacement.
    EscCommand empty(80, EpsonLikeProfile());
    empty.SetPainter(std::make_shared<const TextPainter>(std::vector<orva::FontFile>{}, "nowhere"));
    EXPECT_FALSE(empty.Draws("مرحبا"));
    empty.PrintText("مرحبا");
    EXPECT_EQ(empty.GetCommand(), (Bytes{0x1B, 0x40, '?', '?', '?', '?', '?'}));
}

TEST(EscCommandDrawing, ALongTextWrapsIntoLinesAndALineFeedInItStartsOne) {
    EscCommand esc(58, EpsonLikeProfile());
    esc.SetPainter(FixturePainter());
    std::string text;
    for (int i = 0; i < 12; ++i) text += "مرحبا بكم ";
    esc.PrintText(text + "\nشكرا");
    const std::vector<Raster> rasters = RastersOf(esc.GetCommand());
    ASSERT_GE(rasters.size(), 3u);  // more than one line of 384 dots, then the line after the LF
    for (const Raster& raster : rasters) {
        EXPECT_EQ(raster.bytesPerRow, 48);
        EXPECT_EQ(raster.rows, 24);  // and ESC J 6 to ESC 2's 30 dots: no ESC 3 n was sent
        EXPECT_TRUE(raster.inked);
    }
}

TEST(EscCommandDrawing, ARowWithADrawnCellIsDrawnWholeInItsColumns) {
    auto row = [](const std::string& name, bool wrap) {
        return std::vector<ColumnCell>{{name, 0, 0, 0, 0, 0, 0.5, wrap},
                                       {"2", 2, 0, 0, 0, 0, 0.25, false},
                                       {"12.50", 2, 0, 0, 0, 1, 0.25, false}};
    };
    EscCommand esc(80, EpsonLikeProfile());
    esc.SetPainter(FixturePainter());
    esc.PrintColumns(row("شاي بالنعناع", false));
    esc.CarriageReturn().LineFeed();
    esc.PrintColumns(row("Tea", false));  // all printer text: columns of spaces and text as always
    esc.CarriageReturn().LineFeed();
    const Bytes bytes = esc.GetCommand();
    const std::vector<Raster> rasters = RastersOf(bytes);
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0].rows, 24);
    EscCommand plain(80, EpsonLikeProfile());
    plain.PrintColumns(row("Tea", false));
    plain.CarriageReturn().LineFeed();
    Bytes expected = {0x1B, 0x40, 0x1B, 0x4A, 6};
    const Bytes plainRow = plain.GetCommand();
    expected.insert(expected.end(), plainRow.begin() + 2, plainRow.end());
    EXPECT_EQ(OutsideRasters(bytes), expected);

    // A wrapping cell continues on further drawn lines, at most twenty.
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "ต้มยำกุ้ง ";
    EscCommand wrapped(80, EpsonLikeProfile());
    wrapped.SetPainter(FixturePainter());
    wrapped.PrintColumns(row(longName, true));
    EXPECT_EQ(RastersOf(wrapped.GetCommand()).size(), 20u);
    EscCommand cut(80, EpsonLikeProfile());
    cut.SetPainter(FixturePainter());
    cut.PrintColumns(row(longName, false));
    EXPECT_EQ(RastersOf(cut.GetCommand()).size(), 1u);
}

TEST(EscCommandDrawing, ASplitNeverCutsACluster) {
    EscCommand esc(80, EpsonLikeProfile());
    esc.SetPainter(FixturePainter());
    // Thai consonants each carrying a vowel and a tone mark, Devanagari conjuncts.
    for (const std::string text : {"ที่นี่ที่นั่นที่นี่ที่นั่น", "नमस्ते नमस्ते नमस्ते"}) {
        SCOPED_TRACE(text);
        for (int width = 1; width <= 4; ++width) {
            const orva::TextSplit split = esc.Split(text, 0, width);
            ASSERT_TRUE(split.split);
            ASSERT_FALSE(split.head.empty());
            // The tail never starts with a mark: a Thai vowel above or a tone mark, a Devanagari sign or virama.
            const orva::Utf8Char first = orva::NextChar(split.tail, 0);
            const bool mark = (first.code >= 0x0E31 && first.code <= 0x0E4E && first.code != 0x0E32 &&
                               first.code != 0x0E33 && !(first.code >= 0x0E3F && first.code <= 0x0E46)) ||
                              (first.code >= 0x093E && first.code <= 0x094D);
            EXPECT_FALSE(mark) << "width " << width << " cut before U+" << std::hex << unsigned(first.code);
        }
    }
}

TEST(EscCommandDrawing, ARasterProfileDrawsEveryText) {
    EscCommand esc(80, RasterProfile());
    esc.SetPainter(FixturePainter());
    esc.SetBold(1).PrintText("Total 12.50").CarriageReturn().LineFeed();
    esc.PrintColumns({{"Tea", 0, 0, 0, 0, 0, 0.5, false}, {"3.00", 2, 0, 0, 0, 0, 0.5, false}});
    esc.CarriageReturn().LineFeed();
    const Bytes bytes = esc.GetCommand();
    EXPECT_EQ(RastersOf(bytes).size(), 2u);
    // Nothing but the modes and the pictures: no text byte reaches the printer.
    EXPECT_EQ(OutsideRasters(bytes), (Bytes{0x1B, 0x40, 0x1B, 0x45, 0x01, 0x1B, 0x4A, 6, 0x1B, 0x4A, 6}));
}

TEST(EscCommandDrawing, KeptLinesAreTheLinesDrawn) {
    DrawnLines kept;
    Bytes first;
    for (int rendering = 0; rendering < 2; ++rendering) {
        EscCommand esc(80, EpsonLikeProfile());
        esc.SetPainter(FixturePainter(), &kept);
        esc.PrintText("شكرا لزيارتكم");
        esc.PrintColumns({{"حمص", 0, 0, 0, 0, 0, 0.5, false}, {"4.25", 2, 0, 0, 0, 0, 0.5, false}});
        if (rendering == 0) {
            first = esc.GetCommand();
            EXPECT_GT(kept.HeldBytes(), 0u);
        } else {
            EXPECT_EQ(esc.GetCommand(), first);
        }
    }
    EscCommand unkept(80, EpsonLikeProfile());
    unkept.SetPainter(FixturePainter());
    unkept.PrintText("شكرا لزيارتكم");
    unkept.PrintColumns({{"حمص", 0, 0, 0, 0, 0, 0.5, false}, {"4.25", 2, 0, 0, 0, 0, 0.5, false}});
    EXPECT_EQ(unkept.GetCommand(), first);
    // The bound holds: a store too small for one line keeps none.
    DrawnLines tiny(64);
    EscCommand esc(80, EpsonLikeProfile());
    esc.SetPainter(FixturePainter(), &tiny);
    esc.PrintText("شكرا");
    EXPECT_EQ(tiny.HeldBytes(), 0u);
}

TEST(EscCommandDrawing, AHugeTextFailsAsTooLargeOrIsCutToItsColumn) {
    std::string huge;
    while (huge.size() < (size_t(1) << 20)) huge += "مرحبا بكم في مطعمنا ";
    EscCommand cell(80, EpsonLikeProfile());
    cell.SetPainter(FixturePainter());
    cell.PrintColumns({{huge, 0, 0, 0, 0, 0, 1.0, false}});
    EXPECT_EQ(RastersOf(cell.GetCommand()).size(), 1u);
    // A whole megabyte as one text, at double size, is thousands of drawn lines: past the command's
    // bound, which stops the drawing there.
    EscCommand text(80, EpsonLikeProfile());
    text.SetPainter(FixturePainter());
    text.SetCharSize(0x11);
    EXPECT_THROW(text.PrintText(huge), orva::CommandTooLarge);
    EXPECT_LT(text.Size(), size_t(16));  // nothing of the text was appended
}

}  // namespace
