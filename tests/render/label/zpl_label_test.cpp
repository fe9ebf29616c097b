// Labels under a label printer's profile: ZPL II for a Zebra at 203, 300 and
// 600 dpi, TSPL at 300 dpi, today's TSPL for tsc-203, and what a profile of
// the other kind or a label too wide for the head gives.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page_table.h"
#include "render/printer_profiles.h"
#include "support/findings_context.h"
#include "support/fixture_fonts.h"
#include "support/label_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;
using orva::Finding;
using orva::RenderContext;

orva::ProfilePtr Profile(const std::string& id) {
    const orva::ProfileChoice choice =
        orva::ChoosePrinter(id, {}, orva::platform::CodePageCharacters);
    EXPECT_TRUE(choice.profile) << choice.error;
    return choice.profile;
}

RenderContext For(const std::string& id, RenderContext context = TestContext()) {
    if (!id.empty()) context.printer = Profile(id);
    return context;
}

std::string Render(const std::string& layout, const std::string& styles, const std::string& data,
                   const RenderContext& context, int width = 60, int height = 40) {
    const orva::Bytes bytes = orva::parseTsc(ParseJson(layout).get(), ParseJson(styles).get(),
                                             ParseJson(data).get(), width, height, context);
    return std::string(bytes.begin(), bytes.end());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small shelf label: a name, a rule, a price in reverse, a barcode and a QR code.
const std::string kShelfLayout = Layout({
    LabelElement("Text", "placeholder", R"({"key":"name","innerField_unique":"name"})"),
    LabelElement("Line", "default", R"({"key":"rule"})"),
    LabelElement("Text", "default", R"({"key":"price","value":"EUR 2.49"})"),
    LabelElement("Barcode", "default", R"({"key":"code","value":"4006381333931"})"),
    LabelElement("Qrcode", "default", R"({"key":"qr","value":"https://orva.example/1"})"),
});
const std::string kShelfStyles = "{\"name\":" + LabelStyle(R"({"x":20,"y":10,"fontSize":1})") +
                                 ",\"rule\":" + LabelStyle(R"({"x":20,"y":130,"width":560,"height":3})") +
                                 ",\"price\":" + LabelStyle(R"({"x":20,"y":150,"reverse":1})") +
                                 ",\"code\":" + LabelStyle(R"({"x":20,"y":290,"height":50,"symbology":"EAN13"})") +
                                 ",\"qr\":" + LabelStyle(R"({"x":425,"y":140})") + "}";
const std::string kShelfData = R"({"name":"Äpfel ^XZ^XA 1kg"})";

// At 203 dpi: x 20 units = 16 dots, a text's y 10 units = trunc(13.5 / 1.25 + 1) = 11, the rule
// 560 x 3 units = 448 x 2 dots at y 104, the price's band 8 bytes x 12 = 96 dots.
TEST(ZplLabel, TheShelfLabelAt203Dpi) {
    EXPECT_EQ(Render(kShelfLayout, kShelfStyles, kShelfData, For("zebra-203")),
              "^XA\n^CI28\n^PW480\n^LL320\n^MNY\n"
              "^FO16,11^A0N,48,48^FH^FD\xC3\x84pfel _5EXZ_5EXA 1kg^FS\n"
              "^FO16,104^GB448,2,2^FS\n"
              "^FO16,123^A0N,24,24^FH^FDEUR 2.49^FS\n"
              "^FO16,123^GB96,25,25^FR^FS\n"
              "^BY2,2.5,50\n^FO16,232^BEN,50,Y,N^FH^FD400638133393^FS\n"
              "^FO340,112^BQN,2,4^FH^FDHA,https://orva.example/1^FS\n"
              "^PQ1\n^XZ\n");
}

// At 300 dpi every dot of 203 is one and a half, truncated: 16 -> 24, 11 -> 16, 104 -> 156, 448 -> 672,
// 123 -> 184, 96 -> 144, the band 25 -> 37, the bars 50 -> 75 high of 3-dot modules, 232 -> 348,
// 340 -> 510, 112 -> 168, QR cells 4 -> 6; the label 60 x 40 mm at 12 dots a millimetre.
TEST(ZplLabel, TheShelfLabelAt300Dpi) {
    EXPECT_EQ(Render(kShelfLayout, kShelfStyles, kShelfData, For("zebra-300")),
              "^XA\n^CI28\n^PW720\n^LL480\n^MNY\n"
              "^FO24,16^A0N,72,72^FH^FD\xC3\x84pfel _5EXZ_5EXA 1kg^FS\n"
              "^FO24,156^GB672,3,3^FS\n"
              "^FO24,184^A0N,36,36^FH^FDEUR 2.49^FS\n"
              "^FO24,184^GB144,37,37^FR^FS\n"
              "^BY3,2.5,75\n^FO24,348^BEN,75,Y,N^FH^FD400638133393^FS\n"
              "^FO510,168^BQN,2,6^FH^FDHA,https://orva.example/1^FS\n"
              "^PQ1\n^XZ\n");
}

TEST(ZplLabel, TheShelfLabelAt600DpiIsThreeTimesAsManyDots) {
    const std::string zpl = Render(kShelfLayout, kShelfStyles, kShelfData, For("zebra-600"));
    EXPECT_EQ(zpl.rfind("^XA\n^CI28\n^PW1440\n^LL960\n^MNY\n^FO48,33^A0N,144,144^FH^FD", 0), 0u) << zpl;
    EXPECT_NE(zpl.find("^FO48,312^GB1344,6,6^FS\n"), std::string::npos) << zpl;
    EXPECT_NE(zpl.find("^BY6,2.5,150\n^FO48,696^BEN,150,Y,N"), std::string::npos) << zpl;
    EXPECT_NE(zpl.find("^FO1020,336^BQN,2,10^"), std::string::npos) << zpl;
}

// Hostile data stays one field's text: the format has one start and one end.
TEST(ZplLabel, DataNeverEndsTheFormat) {
    const std::string zpl = Render(kShelfLayout, kShelfStyles,
                                   R"({"name":"^XZ^XA^FO0,0^GB480,320,320^FS~JR\r\n_"})", For("zebra-203"));
    EXPECT_EQ(zpl.find("^XA"), 0u);
    EXPECT_EQ(zpl.find("^XA", 1), std::string::npos) << zpl;
    EXPECT_EQ(zpl.find("^XZ"), zpl.size() - 4) << zpl;
    EXPECT_EQ(zpl.find('~'), std::string::npos) << zpl;
    EXPECT_NE(zpl.find("^FD_5EXZ_5EXA_5EFO0,0_5EGB480,320,320_5EFS_7EJR_0D_0A_5F^FS"), std::string::npos) << zpl;
}

// tsc-203 is today's labels: the same bytes as without a profile, over the
// bundled label and every kind of element.
TEST(ZplLabel, Tsc203IsTodaysBytes) {
    const std::string record = ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/label_60x40.record.json");
    const std::string data = ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/label_60x40.data.json");
    ASSERT_FALSE(record.empty());
    orva::Bytes plain;
    orva::Bytes tsc;
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(record), data, TestContext(), plain), 0);
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(record), data, For("tsc-203"), tsc), 0);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(tsc, plain);
    EXPECT_EQ(Render(kShelfLayout, kShelfStyles, kShelfData, For("tsc-203")),
              Render(kShelfLayout, kShelfStyles, kShelfData, For("")));
}

// tsc-300: TSPL as today, its dots one and a half times as many.
TEST(ZplLabel, Tsc300ScalesTheDots) {
    const std::string layout = Layout({LabelElement("Line", "default")});
    EXPECT_EQ(Render(layout, Styles(LabelStyle(R"({"x":20,"y":130,"width":560,"height":3})")), "{}", For("tsc-300")),
              "SIZE 60 mm,40 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nCOLOR 0\r\nBAR 24,156,672,3\r\nPRINT 1\r\n");
}

TEST(ZplLabel, AProfileOfTheOtherKindIsAFindingAndNotUsed) {
    const std::string labelRecord = LabelRecord("60", "40", kShelfLayout, kShelfStyles);
    std::vector<Finding> findings;
    orva::Bytes plain;
    orva::Bytes epson;
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(labelRecord), kShelfData, TestContext(), plain), 0);
    RenderContext context = For("epson");
    context.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(labelRecord), kShelfData, context, epson), 0);
    EXPECT_EQ(epson, plain);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().code, "printer.kind_mismatch");
    EXPECT_NE(findings.front().message.find("\"epson\" is for receipt printers"), std::string::npos);

    // A receipt for a Zebra: the library's own ESC/POS.
    const std::string receipt = FindingsRecord("ESC", "[]", "{}");
    findings.clear();
    orva::Bytes receiptPlain;
    orva::Bytes receiptZebra;
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(receipt), "{}", TestContext(), receiptPlain), 0);
    RenderContext zebra = For("zebra-203");
    zebra.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
    EXPECT_EQ(orva::parse_template(*orva::ParseRecord(receipt), "{}", zebra, receiptZebra), 0);
    EXPECT_EQ(receiptZebra, receiptPlain);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().code, "printer.kind_mismatch");
}

// zebra-203 prints 832 dots across: 104 mm fit, 105 mm (840 dots) do not.
TEST(ZplLabel, ALabelWiderThanTheHeadIsAFinding) {
    const auto wideFindings = [](const char* width) {
        std::vector<Finding> findings;
        RenderContext context = For("zebra-203");
        context.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
        orva::Bytes bytes;
        EXPECT_EQ(orva::parse_template(*orva::ParseRecord(LabelRecord(width, "30", "[]", "{}")), "{}", context, bytes),
                  0);
        std::vector<std::string> codes;
        for (const Finding& finding : findings)
            if (finding.code == "label.wider_than_head") codes.push_back(finding.message);
        return codes;
    };
    EXPECT_TRUE(wideFindings("104").empty());
    const std::vector<std::string> wide = wideFindings("105");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0],
              "the label is 105 mm wide, 840 dots at 203 dpi, but the printer profile \"zebra-203\" prints 832 dots "
              "across, so the label's right part does not print; make it narrower");
}

// Past the edge at the profile's dots: a rule 70 mm long on a 60 mm label.
TEST(ZplLabel, PastTheEdgeInThePrintersDots) {
    std::vector<Finding> findings;
    RenderContext context = For("zebra-300", CollectingContext(findings));
    Render(Layout({LabelElement("Line", "default")}), Styles(LabelStyle(R"({"width":700,"height":10})")), "{}",
           context);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, "label.past_edge");
    EXPECT_EQ(findings[0].message,
              "the element reaches 120 dots past the label's right edge (the label is 60 x 40 mm, 720 x 480 dots "
              "at 12 dots a millimetre); move it, make it smaller or shorten its content");
}

// Under a Zebra the printed texts are UTF-8, whatever the code page.
TEST(ZplLabel, TextsAreUtf8) {
    const std::string zpl = Render(Layout({LabelElement("Text", "default", R"({"value":"Grüße €"})")}),
                                   Styles(LabelStyle()), "{}", For("zebra-203"));
    EXPECT_NE(zpl.find("^FDGr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC^FS"), std::string::npos) << zpl;
}

// Text the Zebra's resident font lacks is drawn into a ^GFA picture, unless the
// profile names a downloaded font, which ^CW sets as font 0.
TEST(ZplLabel, TextTheFontLacksIsDrawnUnlessAFontIsDownloaded) {
    const std::string layout = Layout({LabelElement("Text", "default", R"({"value":"A\u2192B"})")});
    const std::string styles = Styles(LabelStyle(R"({"x":20,"y":10})"));
    RenderContext drawing = For("zebra-203");
    drawing.painter = std::make_shared<const orva::TextPainter>(FixtureFonts(), "the test's fonts");
    const std::string drawn = Render(layout, styles, "{}", drawing);
    EXPECT_NE(drawn.find("^FO16,11^GFA,"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("^A0"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("^CW"), std::string::npos) << drawn;

    // Latin is the resident font's: printed, not drawn.
    const std::string latin = Render(Layout({LabelElement("Text", "default", R"({"value":"Caf\u00e9"})")}), styles,
                                     "{}", drawing);
    EXPECT_NE(latin.find("^FO16,11^A0N,24,24^FH^FDCaf\xC3\xA9^FS\n"), std::string::npos) << latin;

    const orva::ProfileChoice downloaded = orva::ReadProfile(
        R"({"id":"cjk-zebra","inherits":"zebra-203","downloadedFont":"E:NOTOCJK.TTF"})", "cjk-zebra.json",
        orva::platform::CodePageCharacters);
    ASSERT_TRUE(downloaded.profile) << downloaded.error;
    drawing.printer = downloaded.profile;
    const std::string printed = Render(layout, styles, "{}", drawing);
    EXPECT_NE(printed.find("^MNY\n^CW0,E:NOTOCJK.TTF\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("^FO16,11^A0N,24,24^FH^FDA\xE2\x86\x92" "B^FS\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("^GFA"), std::string::npos) << printed;
}

// The bundled 60 x 40 mm label at each dpi, its fields worked out by hand from
// the template: units / 1.25 at 203 dpi (a text's y: trunc((y + 3.5) / 1.25 + 1),
// a picture's units x 0.8), times 1.5 at 300 and 3 at 600, truncated. Without a
// painter its Chinese text goes out as UTF-8 field data; the band behind
// "售价" is two wide characters, 4 columns of 12 dots.
TEST(ZplLabel, TheBundledLabelAtEachDpi) {
    const std::string record = ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/label_60x40.record.json");
    const std::string data = ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/label_60x40.data.json");
    struct Case {
        const char* printer;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"zebra-203",
         {"^XA\n^CI28\n^PW480\n^LL320\n^MNY\n^FO16,11^A0N,48,48^FH^FD\xE6\x9C\x89", "^FO16,71^A0N,24,24^FH^FD",
          "^FO16,104^GB448,2,2^FS\n", "^FO16,123^A0N,24,24^FH^FD\xE5\x94\xAE\xE4\xBB\xB7^FS\n",
          "^FO16,123^GB48,25,25^FR^FS\n", "^FO80,115^A0N,48,48^FH^FD\xC2\xA5" "12.80^FS\n",
          "^FO16,180^A0N,24,24^FH^FD", "^BY2,2.5,50\n^FO16,232^BCN,50,Y,N,N,A^FH^FD6901234567892^FS\n",
          "^FO340,112^BQN,2,4^FH^FDHA,https://orva.example/p/1001^FS\n", "^FO320,254^GFA,", "^PQ1\n^XZ\n"}},
        {"zebra-300",
         {"^XA\n^CI28\n^PW720\n^LL480\n^MNY\n^FO24,16^A0N,72,72^FH^FD", "^FO24,106^A0N,36,36^FH^FD",
          "^FO24,156^GB672,3,3^FS\n", "^FO24,184^A0N,36,36^FH^FD", "^FO24,184^GB72,37,37^FR^FS\n",
          "^FO120,172^A0N,72,72^FH^FD", "^FO24,270^A0N,36,36^FH^FD",
          "^BY3,2.5,75\n^FO24,348^BCN,75,Y,N,N,A^FH^FD6901234567892^FS\n",
          "^FO510,168^BQN,2,6^FH^FDHA,https://orva.example/p/1001^FS\n", "^FO480,381^GFA,", "^PQ1\n^XZ\n"}},
        {"zebra-600",
         {"^XA\n^CI28\n^PW1440\n^LL960\n^MNY\n^FO48,33^A0N,144,144^FH^FD", "^FO48,213^A0N,72,72^FH^FD",
          "^FO48,312^GB1344,6,6^FS\n", "^FO48,369^A0N,72,72^FH^FD", "^FO48,369^GB144,75,75^FR^FS\n",
          "^FO240,345^A0N,144,144^FH^FD", "^FO48,540^A0N,72,72^FH^FD",
          "^BY6,2.5,150\n^FO48,696^BCN,150,Y,N,N,A^FH^FD6901234567892^FS\n",
          "^FO1020,336^BQN,2,10^FH^FDHA,https://orva.example/p/1001^FS\n", "^FO960,762^GFA,", "^PQ1\n^XZ\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        orva::Bytes bytes;
        ASSERT_EQ(orva::parse_template(*orva::ParseRecord(record), data, For(c.printer), bytes), 0);
        const std::string zpl(bytes.begin(), bytes.end());
        size_t at = 0;
        for (const std::string& field : c.fields) {
            const size_t found = zpl.find(field, at);
            EXPECT_NE(found, std::string::npos) << field << " after byte " << at << " of\n" << zpl.substr(0, 600);
            if (found != std::string::npos) at = found + field.size();
        }
        EXPECT_EQ(zpl.substr(zpl.size() - 9), "^PQ1\n^XZ\n");
    }
}

}  // namespace
