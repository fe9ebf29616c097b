// Receipts under a printer profile, byte for byte: text in the printer's
// tables, rows aligned by printed columns, pictures through its command, and
// what the profile's printer cannot do said in findings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/esc_bytes.h"
#include "support/findings_context.h"
#include "support/picture_records.h"
#include "support/receipt_records.h"
#include "support/rendering.h"
#include "support/test_profiles.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;
using orva::Finding;
using orva::RenderContext;

RenderContext ProfileContext(orva::ProfilePtr printer, std::vector<Finding>* findings = nullptr) {
    RenderContext context = findings != nullptr ? CollectingContext(*findings) : TestContext();
    context.printer = std::move(printer);
    return context;
}

ByteList Render(const std::string& layout, const std::string& styles, const std::string& data, int width,
                const RenderContext& context) {
    return orva::parseEsc(ParseJson(layout).get(), ParseJson(styles).get(), ParseJson(data).get(), width, context);
}

const std::string kGerman = "[" + Element("t", "Text", "default", "\"value\":\"Grüße €\"") + "]";

TEST(ProfileReceipt, APlainTextSendsOnlyWhatChanges) {
    // Emphasis, colour, alignment, reverse and size are as ESC @ left them: only the spacing goes out.
    EXPECT_EQ(Render(kGerman, "{\"t\":" + Style() + "}", "{}", 80, ProfileContext(EpsonLikeProfile())),
              Cat({kInit, Spacing(76), {'G', 'r', 0x81, 0xE1, 'e', ' ', 0x1B, 0x74, 0x10, 0x80}, kCrLf, kCr}));
    // The same receipt without a profile: GBK, every command.
    EXPECT_EQ(RenderReceipt(kGerman, "{\"t\":" + Style() + "}", "{}").size(), 31u);
}

TEST(ProfileReceipt, AGridOfMixedScriptsStaysInItsColumns) {
    const std::string layout =
        "[" + Element("g", "Grid", "default",
                      "\"layout\":[{\"key\":\"a\",\"action\":\"default\",\"value\":\"日本\"},"
                      "{\"key\":\"b\",\"action\":\"default\",\"value\":\"Привет\"}]") + "]";
    const std::string styles = "{\"g\":" + Style() + ",\"a\":" + Style("\"ratio\":0.5") + ",\"b\":" +
                               Style("\"ratio\":0.5", 0, "1.2", 2) + "}";
    // 日本 two columns each, 4 of 24; Привет 6 of 24, right aligned; spacing 32 x 3 x 1.2 = 115.
    EXPECT_EQ(Render(layout, styles, "{}", 80, ProfileContext(EpsonLikeProfile())),
              Cat({kInit, Spacing(115), {0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA, 0x96, 0x7B}, Repeat(0x20, 20),
                   Repeat(0x20, 18), {0x1C, 0x2E, 0x1B, 0x74, 0x11, 0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}, kCrLf, kCr}));
}

TEST(ProfileReceipt, ALabelledFieldTakesItsLabelsPrintedColumns) {
    // A field element's value prints with the element's own style, right aligned here.
    const std::string layout =
        "[" + Element("f", "Text", "placeholder",
                      "\"isField\":1,\"exist\":1,\"isFieldShow\":1,\"value\":[{\"key\":\"l\",\"value\":\"Пр:\"},"
                      "{\"key\":\"v\"}],\"innerField_unique\":\"sum\"") + "]";
    const std::string styles =
        "{\"f\":" + Style("", 0, "1.2", 2) + ",\"l\":" + Style("\"displayValue\":0") + ",\"v\":" + Style() + "}";
    const ByteList bytes = Render(layout, styles, "{\"sum\":\"9.90\"}", 80, ProfileContext(EpsonLikeProfile()));
    // "Пр:" is 3 columns (5 bytes of UTF-8): the label's share is 3/48, the value right aligned in the other 45.
    EXPECT_EQ(bytes, Cat({kInit, Spacing(76), {0x1B, 0x74, 0x11, 0x8F, 0xE0, ':'}, Repeat(0x20, 41), Ascii("9.90"),
                          kCrLf, kCr}));
}

TEST(ProfileReceipt, WhatNoTableHoldsIsNamedWithTheProfile) {
    std::vector<Finding> findings;
    const std::string layout = "[" + Element("t", "Text", "default", "\"value\":\"שלום\"") + "]";
    const ByteList bytes = Render(layout, "{\"t\":" + Style() + "}", "{}", 80, ProfileContext(EpsonLikeProfile(), &findings));
    EXPECT_EQ(bytes, Cat({kInit, Spacing(76), Ascii("????"), kCrLf, kCr}));
    ASSERT_EQ(findings.size(), 1u);
    ExpectFinding(findings[0], orva::kFindingWarning, "text.unprintable", "t", "innerJson[0]",
                  "no table of the printer profile \"test-epson\" has \"ש\", \"ל\", \"ו\", \"ם\"");
}

TEST(ProfileReceipt, WhatThePrinterLacksIsSaidAndNotSent) {
    std::vector<Finding> findings;
    const std::string layout = "[" + Element("q", "Qrcode", "default", "\"value\":\"https://orva.example\"") + "," +
                               Element("c", "Cut", "default") + "]";
    const std::string styles = "{\"q\":" + Style() + ",\"c\":" + Style() + "}";
    EXPECT_EQ(Render(layout, styles, "{}", 58, ProfileContext(CloneProfile(), &findings)), Cat({kInit, kCr}));
    ASSERT_EQ(findings.size(), 2u);
    ExpectFinding(findings[0], orva::kFindingWarning, "printer.no_qr", "q", "innerJson[0]", "has no QR codes");
    ExpectFinding(findings[1], orva::kFindingWarning, "printer.no_cut", "c", "innerJson[1]", "has no cutter");
}

TEST(ProfileReceipt, QrDataReachesTheScannerInTheProfilesEncoding) {
    auto gbkQr = std::make_shared<orva::PrinterProfile>(*CloneProfile());
    gbkQr->qr = true;
    const std::string layout = "[" + Element("q", "Qrcode", "default", "\"value\":\"中文\"") + "]";
    const ByteList bytes = Render(layout, "{\"q\":" + Style() + "}", "{}", 58, ProfileContext(gbkQr));
    // GS ( k fn 80 with the data in GBK: D6 D0 CE C4, 4 bytes + 3.
    const ByteList store = {0x1D, 0x28, 0x6B, 0x07, 0x00, 0x31, 0x50, 0x30, 0xD6, 0xD0, 0xCE, 0xC4};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), store.begin(), store.end()), bytes.end());
}

TEST(ProfileReceipt, APictureGoesOutAsGsV0WithItsRedPrintedBlack) {
    std::vector<Finding> findings;
    // A 16 x 8 red picture half the width of a 384-dot line: 192 x 96 dots.
    const std::string layout = "[" + ReceiptPicture(Picture(16, 8, kRed)) + "]";
    const ByteList bytes = Render(layout, ReceiptStyles("0.5"), "{}", 58, ProfileContext(EpsonLikeProfile(), &findings));
    const ByteList head = {0x1D, 0x76, 0x30, 0x00, 24, 0x00, 96, 0x00};
    ASSERT_GE(bytes.size(), 2 + head.size() + 24 * 96u);
    EXPECT_EQ(ByteList(bytes.begin() + 2, bytes.begin() + 10), head);
    EXPECT_EQ(ByteList(bytes.begin() + 10, bytes.begin() + 10 + 24 * 96), Repeat(0xFF, 24 * 96));
    bool noted = false;
    for (const Finding& finding : findings) noted = noted || finding.code == "image.red_as_black";
    EXPECT_TRUE(noted);
}

TEST(ProfileReceipt, AReceiptForPaperThePrinterLacksIsAWarning) {
    std::vector<Finding> findings;
    const std::string record = Record("ESC", "80", kGerman, "{\"t\":" + Style() + "}");
    orva::Bytes bytes;
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(record), "{}", ProfileContext(CloneProfile(), &findings), bytes),
              0);
    ASSERT_FALSE(findings.empty());
    ExpectFinding(findings[0], orva::kFindingWarning, "paper.width_mismatch", "", "width",
                  "made for 80 mm paper, but the printer profile \"test-clone\" takes 58 mm");
    findings.clear();
    orva::parse_template(*orva::ParseRecord(record), "{}", ProfileContext(EpsonLikeProfile(), &findings), bytes);
    for (const Finding& finding : findings) EXPECT_NE(finding.code, "paper.width_mismatch");
}

}  // namespace

namespace {

// A CODE39 barcode of data on 58 mm paper.
ByteList Barcode58(const std::string& data, const RenderContext& context) {
    const std::string layout = "[" + Element("b", "Barcode", "default", "\"value\":\"" + data + "\"") + "]";
    return Render(layout, "{\"b\":" + Style("\"displayValue\":0") + "}", "{}", 58, context);
}

TEST(ProfileReceipt, ABarcodeTooWideIsNarrowedWhereThePrinterTakesGsW) {
    // 12 characters with the two *: 537 dots at module width 3, 346 at 2, on a line of 384.
    const ByteList narrowed = Barcode58("ABCDEFGHIJ", ProfileContext(EpsonLikeProfile()));
    EXPECT_EQ(narrowed, Cat({kInit, {0x1D, 0x77, 0x02, 0x1D, 0x6B, 0x04}, Ascii("ABCDEFGHIJ"), {0x00}, kCrLf, kCr}));
    // A short one keeps the printer's module width: no GS w.
    EXPECT_EQ(Barcode58("A1", ProfileContext(EpsonLikeProfile())),
              Cat({kInit, {0x1D, 0x6B, 0x04}, Ascii("A1"), {0x00}, kCrLf, kCr}));
}

TEST(ProfileReceipt, ABarcodeThatFitsNowhereIsAnErrorWithTheDataThatFits) {
    struct Case {
        const char* name;
        orva::ProfilePtr printer;
        const char* fits;
    };
    // 14 characters: 462 dots even at module width 2; 11 fit at 2, 6 at 3.
    const Case cases[] = {
        {"under a profile", EpsonLikeProfile(), "at most 11 characters fit (\"ABCDEFGHIJK\" at module width 2)"},
        {"without one", nullptr, "at most 6 characters fit (\"ABCDEF\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        const ByteList bytes = Barcode58("ABCDEFGHIJKLMN", ProfileContext(c.printer, &findings));
        ASSERT_EQ(findings.size(), 1u);
        ExpectFinding(findings[0], orva::kFindingError, "barcode.too_wide", "b", "innerJson[0]", c.fits);
        // Not sent under a profile; the library's own bytes otherwise.
        if (c.printer) {
            EXPECT_EQ(bytes, Cat({kInit, kCrLf, kCr}));
        } else {
            EXPECT_EQ(bytes, Cat({kInit, Align(0), Red(0), {0x1D, 0x6B, 0x04}, Ascii("ABCDEFGHIJKLMN"), {0x00}, kCrLf,
                                  kCr}));
        }
    }
}

}  // namespace

namespace {

TEST(ProfileReceipt, HebrewFromACodePageIsSaidToReadBackwards) {
    auto hebrew = std::make_shared<orva::PrinterProfile>(*EpsonLikeProfile());
    // CP862: א 80, ב 81
    hebrew->tables.insert(hebrew->tables.begin() + 4, Page(15, "CP862", {{U'א', 0x80}, {U'ב', 0x81}}));
    std::vector<Finding> findings;
    const std::string layout = "[" + Element("t", "Text", "default", "\"value\":\"אב 12\"") + "]";
    const ByteList bytes = Render(layout, "{\"t\":" + Style() + "}", "{}", 80, ProfileContext(hebrew, &findings));
    // Printed as stored, which on paper reads backwards: hence the warning.
    EXPECT_EQ(bytes, Cat({kInit, Spacing(76), {0x1B, 0x74, 0x0F, 0x80, 0x81, ' ', '1', '2'}, kCrLf, kCr}));
    ASSERT_EQ(findings.size(), 1u);
    ExpectFinding(findings[0], orva::kFindingWarning, "text.right_to_left", "t", "innerJson[0]", "read backwards");
}

}  // namespace
