// Receipts and labels whose text the printer cannot print as its own: drawn,
// with the findings that say so, and without a painter as before.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "render/label/parse_tsc.h"
#include "support/fixture_fonts.h"
#include "support/findings_context.h"
#include "support/label_records.h"
#include "support/receipt_records.h"
#include "support/rendering.h"
#include "support/test_profiles.h"

namespace {

using namespace orva::testing;
using orva::Bytes;
using orva::Finding;
using orva::RenderContext;
using orva::TextPainter;

// Renders receipts and labels with text outside the printer's tables and checks both the bytes and
// the findings. Each test passes a findings vector to a context builder, renders through Render or
// RenderLabelIn, then looks for a raster or BITMAP command and looks up findings by code. The
// painter in the context decides the outcome: with fonts the text is drawn, with an empty font
// list an error is reported, and with a null painter question marks are printed. The static
// painter is built once and shared by the tests.
orva::PainterPtr FixturePainter() {
    static const orva::PainterPtr painter = std::make_shared<const TextPainter>(FixtureFonts(), "the test's fonts");
    return painter;
}

// A profile's context as the edge makes it: its printer and its painter.
RenderContext Drawing(std::vector<Finding>& findings, orva::PainterPtr painter = FixturePainter()) {
    RenderContext context = CollectingContext(findings);
    context.printer = EpsonLikeProfile();
    context.painter = std::move(painter);
    return context;
}

// The text goes into the JSON unescaped, so it must hold no quote or backslash. The parsed
// documents are temporaries that live until the call returns, which keeps the pointers from get()
// valid.
Bytes Render(const std::string& text, const RenderContext& context) {
    const std::string layout = "[" + Element("t", "Text", "default", "\"value\":\"" + text + "\"") + "]";
    return orva::parseEsc(ParseJson(layout).get(), ParseJson("{\"t\":" + Style() + "}").get(), ParseJson("{}").get(),
                          80, context);
}

// Looks for the start of GS v 0 with mode 0, the raster image command; the size and dots that
// follow are not checked.
bool HasRaster(const Bytes& bytes) {
    const Bytes head = {0x1D, 0x76, 0x30, 0x00};
    return std::search(bytes.begin(), bytes.end(), head.begin(), head.end()) != bytes.end();
}

std::vector<std::string> Codes(const std::vector<Finding>& findings) {
    std::vector<std::string> codes;
    for (const Finding& finding : findings) codes.push_back(finding.code);
    return codes;
}

// Gives the first finding of the code, or null. The pointer refers into the vector, so it must not
// be used after the vector grows.
const Finding* Named(const std::vector<Finding>& findings, const std::string& code) {
    for (const Finding& finding : findings)
        if (finding.code == code) return &finding;
    return nullptr;
}

TEST(DrawnText, ATextNoTableHoldsIsDrawnAndNoted) {
    struct Case {
        const char* name;
        const char* text;
        const char* script;  // as the note names it
    };
    const Case cases[] = {
        {"Arabic", "شكرا لزيارتكم", "(Arabic script)"},
        {"Hebrew", "תודה רבה", "(Hebrew script)"},
        {"Thai", "ขอบคุณ", "(Thai script)"},
        {"Devanagari", "नमस्ते", "(Devanagari script)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        const Bytes bytes = Render(c.text, Drawing(findings));
        EXPECT_TRUE(HasRaster(bytes));
        // Comparing the whole list also shows that no character lacked a glyph, since
        // text.no_glyph would be a second entry.
        EXPECT_EQ(Codes(findings), std::vector<std::string>{"text.drawn"});
        // Ends the test here on a missing note, before the lines below dereference the pointer.
        ASSERT_NE(Named(findings, "text.drawn"), nullptr);
        EXPECT_NE(Named(findings, "text.drawn")->message.find(c.script), std::string::npos)
            << Named(findings, "text.drawn")->message;
        EXPECT_EQ(Named(findings, "text.drawn")->severity, orva::kFindingNote);
    }
}

TEST(DrawnText, ACharacterNoFontHasIsNamedByItsCodePoint) {
    std::vector<Finding> findings;
    const Bytes bytes = Render("مرحبا ☃", Drawing(findings));
    // One character without a glyph does not stop the rest from being drawn.
    EXPECT_TRUE(HasRaster(bytes));
    const Finding* missing = Named(findings, "text.no_glyph");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->severity, orva::kFindingWarning);
    EXPECT_NE(missing->message.find("U+2603 \"☃\""), std::string::npos) << missing->message;
    EXPECT_NE(missing->message.find("the test's fonts"), std::string::npos) << missing->message;
}

TEST(DrawnText, NoFontAtAllIsAnErrorSayingWhereTheLibraryLooked) {
    std::vector<Finding> findings;
    // A painter without fonts is not the same as no painter: it reports text.no_font, and its
    // second argument, the place searched, has to appear in the message.
    const auto none = std::make_shared<const TextPainter>(std::vector<orva::FontFile>{}, "ORVA_POS_FONT_DIR=/nowhere "
                                                                                          "(no such directory)");
    const Bytes bytes = Render("שלום", Drawing(findings, none));
    EXPECT_FALSE(HasRaster(bytes));
    const Finding* error = Named(findings, "text.no_font");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->severity, orva::kFindingError);
    EXPECT_NE(error->message.find("ORVA_POS_FONT_DIR=/nowhere (no such directory)"), std::string::npos)
        << error->message;
    EXPECT_EQ(Named(findings, "text.drawn"), nullptr);
}

TEST(DrawnText, WithoutAPainterTheReceiptIsAsBefore) {
    std::vector<Finding> drawnFindings;
    std::vector<Finding> plainFindings;
    // The painter is left unset here; the printer is the same as in Drawing, so the painter is the
    // one difference between the two contexts.
    RenderContext plain = CollectingContext(plainFindings);
    plain.printer = EpsonLikeProfile();
    // Printable text: the same bytes with a painter and without.
    EXPECT_EQ(Render("Grüße", Drawing(drawnFindings)), Render("Grüße", plain));
    EXPECT_TRUE(drawnFindings.empty());
    const Bytes replaced = Render("مرحبا", plain);
    EXPECT_FALSE(HasRaster(replaced));
    // One question mark for each of the five letters, not for each of their ten UTF-8 bytes. The
    // count runs over the whole receipt, commands included.
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), '?'), 5);
}

// Labels: the text the code page lacks drawn as a BITMAP at the text's place.
std::string RenderLabelIn(const std::string& value, const RenderContext& context) {
    const std::string layout = Layout({LabelElement("Text", "default", "{\"value\":\"" + value + "\"}")});
    const std::string styles = Styles(LabelStyle(R"({"x":100,"y":50})"));
    const Bytes bytes = orva::parseTsc(ParseJson(layout).get(), ParseJson(styles).get(), ParseJson("{}").get(), 80,
                                       30, context);
    // Built from the byte range, so zero bytes in the bitmap data do not end the string early.
    return std::string(bytes.begin(), bytes.end());
}

RenderContext LabelContext(std::vector<Finding>& findings, orva::PainterPtr painter) {
    RenderContext context = CollectingContext(findings);
    // Both converters use the same code page, which holds the Chinese text but not the Arabic. The
    // checked one also hands back what it had to replace.
    context.utf8ToAnsi = [](const std::string& text) { return orva::platform::Utf8ToAnsi(text, "windows-936-2000"); };
    context.checkedUtf8ToAnsi = [](const std::string& text, std::string& replaced) {
        return orva::platform::Utf8ToAnsi(text, "windows-936-2000", &replaced);
    };
    context.painter = std::move(painter);
    return context;
}

TEST(DrawnText, ALabelDrawsTheTextItsCodePageLacksAsABitmap) {
    std::vector<Finding> findings;
    const std::string drawn = LabelBody(RenderLabelIn("مرحبا", LabelContext(findings, FixturePainter())));
    // TEXT's x 100 / 1.25 = 80 dots, y (50 + 3.5) / 1.25 + 1 = 43.
    ASSERT_EQ(drawn.rfind("COLOR 0\r\nBITMAP 80,43,", 0), 0u) << drawn;
    EXPECT_EQ(drawn.find("TEXT "), std::string::npos);
    // The command needs its line end after the bitmap data too, or the next command would run into
    // it.
    EXPECT_EQ(drawn.substr(drawn.size() - 2), "\r\n");
    EXPECT_EQ(Codes(findings), std::vector<std::string>{"text.drawn"});
    // The label's own text and the label without a painter are as before.
    std::vector<Finding> none;
    // C6 BB and B9 FB are the two Chinese characters in the code page, so this text stays a TEXT
    // command although a painter is present.
    EXPECT_EQ(LabelBody(RenderLabelIn("Apple 苹果", LabelContext(none, FixturePainter()))),
              "COLOR 0\r\nTEXT 80,43,\"TSS24.BF2\",0,1,1,1,\"Apple \xC6\xBB\xB9\xFB\"\r\n");
    EXPECT_EQ(LabelBody(RenderLabelIn("مرحبا", LabelContext(none, nullptr))),
              "COLOR 0\r\nTEXT 80,43,\"TSS24.BF2\",0,1,1,1,\"?????\"\r\n");
}

}  // namespace
