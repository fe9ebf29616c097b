// orva-pos check and render --strict: the findings of a record and its data,
// and the exit codes they give.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// The note of receipt_80mm's "Time", which prints the time stored in it on every receipt.
constexpr char kFixedTimeNote[] =
    "note time.fixed printTime at innerJson[3]: the Time prints its \"value\" \"2026-12-22 12:30:00\" as it is, "
    "the same on every receipt, not the time of printing; give it a \"format\", as in \"%Y-%m-%d %H:%M\", to print "
    "the time each receipt is printed\n";

// Raw literals keep each backslash, so a quote here stands as \" in the record, where the style
// document is itself a JSON string. The text has no braces of its own: the records wrap it as
// {...} under each element's key.
constexpr char kStyle[] = R"(\"bold\":0,\"row_height\":0,\"scale\":0,\"color\":0,\"backgroundColor\":0,)"
                          R"(\"align\":\"left\",\"fontFamily\":\"\",\"width\":100,\"reverse\":0)";

// A receipt whose first element cuts and whose second lacks "type".
std::string BrokenRecord() {
    // The record is JSON whose innerJson and innerStyleJson are strings holding JSON, hence quotes
    // escaped once inside them. Both elements have a style under their key, so the missing "type"
    // of b is the one thing left to report. The leading std::string makes the + signs join
    // strings, as two bare literals cannot be added.
    return std::string(R"({"command":"ESC","width":"80","innerJson":"[)") +
           R"({\"id\":1,\"key\":\"a\",\"title\":\"t\",\"type\":\"Cut\",\"action\":\"x\"},)" +
           R"({\"id\":2,\"key\":\"b\",\"title\":\"t\",\"action\":\"x\"}]",)" + R"("innerStyleJson":"{\"a\":{)" +
           kStyle + R"(},\"b\":{)" + kStyle + R"(}}"})";
}

// Severity, code, key, place and message of the one finding of BrokenRecord. The index counts from
// 0, so the second element is innerJson[1]. The line ends in its newline, because the tests
// compare whole outputs with it, also behind the "orva-pos: render: " prefix.
constexpr char kBrokenLine[] =
    "error element.member_missing b at innerJson[1]: the element is left out: it lacks the member \"type\"; add it\n";

// googletest builds a new fixture for each test, so each has a scratch directory of its own and a
// file name such as broken.record.json can be used in several tests.
class ToolCheck : public ::testing::Test {
protected:
    ScratchDir dir;

    // The stream is a temporary: it is flushed and closed at the end of its statement, before the
    // path is returned, so a tool started afterwards reads the whole text. Writing the same name
    // again replaces the file, which the loop over misspelt fields relies on.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(ToolCheck, EveryBundledExampleHasNoFinding) {
    for (const std::string& name : kExamples) {
        SCOPED_TRACE(name);
        const ToolRun run = RunTool({"check", ExampleFile(name, "record"), ExampleFile(name, "data")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A note is no fault: the example keeps the time it was laid out with.
        EXPECT_EQ(run.out, name == "receipt_80mm" ? std::string(kFixedTimeNote) : std::string("no findings\n"));
    }
}

// One broken record is checked three ways: as text, as JSON, and as a stored record looked up by
// group and name. The finding and exit code 65 must be the same each time; a record that is not
// found gives 66 instead.
TEST_F(ToolCheck, ListsTheFindingsAndExits65OnAnError) {
    // No data file is passed here: check also takes a record alone.
    const std::string record = Write("broken.record.json", BrokenRecord());
    const ToolRun run = RunTool({"check", record});
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_EQ(run.out, kBrokenLine);

    const ToolRun json = RunTool({"check", record, "--json"});
    EXPECT_EQ(json.exitCode, 65);
    // The same finding split into members, as an array on one line. In a raw literal the \" around
    // type are the JSON escapes that the tool prints, since the message itself contains quotes.
    EXPECT_EQ(json.out, R"([{"severity":"error","code":"element.member_missing","key":"b","location":"innerJson[1]",)"
                        R"("message":"the element is left out: it lacks the member \"type\"; add it"}])"
                        "\n");

    // A stored record, by the path it was looked for under.
    dir.Put("shop#broken", BrokenRecord());
    // Group and name are joined with # into the stored name, shop#broken. The output equals that
    // of the file, so the finding does not tell where the record came from.
    const ToolRun stored = RunTool({"check", "--group", "shop", "--name", "broken"});
    EXPECT_EQ(stored.exitCode, 65);
    EXPECT_EQ(stored.out, kBrokenLine);
    // Nothing was stored under shop#gone. The path goes to standard error, apart from the findings
    // on standard output.
    const ToolRun missing = RunTool({"check", "--group", "shop", "--name", "gone"});
    EXPECT_EQ(missing.exitCode, 66);
    EXPECT_NE(missing.err.find("pos_sdk_temp/shop#gone"), std::string::npos) << missing.err;
}

// A receipt whose one element has a key with ESC [2J (clear the screen) and CR
// in it, and a type with OSC 0 (set the window's title) ended by BEL, DEL and
// the C1 control CSI (U+009B).
std::string ControlCharacterRecord() {
    const std::string key = R"(k\\u001b[2J\\rFAKE)";
    // The key is used for the element and again for its style, so that the two match; the unknown
    // type is then all there is to report.
    return std::string(R"({"command":"ESC","width":"80","innerJson":"[{\"id\":1,\"key\":\")") + key +
           R"(\",\"title\":\"t\",\"type\":\"Z\\u001b]0;x\\u0007\\u007f\\u009b\",\"action\":\"x\"}]",)" +
           R"("innerStyleJson":"{\")" + key + R"(\":{)" + kStyle + R"(}}"})";
}

// The template's text reaches the terminal through three outputs, and each must spell control
// characters as visible text: plain check, check --json, and the standard error of render
// --strict.
TEST_F(ToolCheck, ControlCharactersOfTheTemplateAreSpelledOut) {
    const std::string record = Write("controls.record.json", ControlCharacterRecord());
    const std::string line = "warning element.unknown_type k\\x1b[2J\\rFAKE at innerJson[0]: the receipt does not "
                             "print elements of type \"Z\\x1b]0;x\\x07\\x7f\\u009b\"\n";
    const ToolRun check = RunTool({"check", record});
    // A warning alone leaves the exit code 0; the tests that expect 65 from check have an error.
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, line);

    const ToolRun json = RunTool({"check", record, "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, R"([{"severity":"warning","code":"element.unknown_type","key":"k\u001b[2J\rFAKE",)"
                        R"("location":"innerJson[0]","message":"the receipt does not print elements of type )"
                        R"(\"Z\u001b]0;x\u0007\u007f\u009b\""}])"
                        "\n");

    // The "-" takes the data from standard input, here the empty object. --strict stops at errors
    // only, so with a warning the receipt is still rendered. The finding goes to standard error
    // because standard output carries the hex.
    const ToolRun strict = RunTool({"render", record, "-", "--strict", "--hex"}, "{}");
    EXPECT_EQ(strict.exitCode, 0);
    EXPECT_EQ(strict.err, "orva-pos: render: " + line);
}

// An unknown ORVA_POS_CODEPAGE is an error of check and render alike; the
// bytes are those of the default code page, as before.
TEST_F(ToolCheck, AnUnknownCodePageSettingIsAnErrorAndTheBytesStay) {
    const std::string record = ExampleFile("kitchen_ticket", "record");
    const std::string data = ExampleFile("kitchen_ticket", "data");
    // The finding belongs to no element, so "-" stands where the key would be, and the place is
    // the name of the environment variable.
    const std::string finding =
        "error code_page.unknown - at ORVA_POS_CODEPAGE: the code page \"nosuch\" is not one the library knows, so "
        "printer text is written in windows-936-2000 instead; name an ICU converter such as \"windows-936-2000\" "
        "(GBK), \"windows-1252\" or \"ibm-437\"\n";
    const ToolRun check = RunTool({"check", record, data}, "", {"ORVA_POS_CODEPAGE=nosuch"});
    EXPECT_EQ(check.exitCode, 65);
    // Equality works because kitchen_ticket has no finding of its own, as the test of the bundled
    // examples shows.
    EXPECT_EQ(check.out, finding);
    const ToolRun render = RunTool({"render", record, data, "--hex"}, "", {"ORVA_POS_CODEPAGE=nosuch"});
    // Searched for and not compared, since render puts its own prefix before a finding.
    EXPECT_NE(render.err.find(finding), std::string::npos) << render.err;
    // The second run lacks the setting and so gives the bytes of the default code page to compare
    // with.
    EXPECT_EQ(render.out, RunTool({"render", record, data, "--hex"}).out);
}

TEST_F(ToolCheck, AFormulaFieldThatNoElementBindsIsNamedWithItsNearMatch) {
    const std::string example = ExampleRecord("receipt_80mm");
    const std::string formula = "sum(#{amount})";
    // Without this check a changed example would make record.replace throw on npos, hiding the
    // cause.
    ASSERT_NE(example.find(formula), std::string::npos);
    struct Case {
        const char* field;
        const char* hint;
    };
    // "Amount" differs from "amount" only in case and gets the hint; "amout" lacks a letter and
    // gets none.
    for (const Case& c : {Case{"Amount", "; did you mean \"amount\"? (field names are compared exactly)"},
                          Case{"amout", ""}}) {
        SCOPED_TRACE(c.field);
        // A new copy for each case: the replacement removes the formula that the next case has to
        // find.
        std::string record = example;
        record.replace(record.find(formula), formula.size(), std::string("sum(#{") + c.field + "})");
        const ToolRun run = RunTool({"check", Write("typo.record.json", record), ExampleFile("receipt_80mm", "data")});
        EXPECT_EQ(run.exitCode, 65);
        // Findings follow the order of the elements: the note of innerJson[3] comes before the
        // error of innerJson[12].
        EXPECT_EQ(run.out, kFixedTimeNote +
                               std::string("error formula.unknown_field totalLine at innerJson[12]: the formula \"sum(#{") +
                               c.field + "})\" names the field \"" + c.field +
                               "\", which no element binds, so it counts as 0" + c.hint + "\n");
    }
}

TEST_F(ToolCheck, AnAmountWithADecimalCommaIsNamedWithTheNumberItIsReadAs) {
    std::string data = ExampleData("receipt_80mm");
    const std::string amount = R"("amount": "42.50")";
    ASSERT_NE(data.find(amount), std::string::npos);
    // The quotes and the member name are part of the match, so the value stays a JSON string and
    // only its decimal point changes. Reading stops at the comma, so "42,50" counts as 42 and not
    // 42.5.
    data.replace(data.find(amount), amount.size(), R"("amount": "42,50")");
    const ToolRun run = RunTool({"check", ExampleFile("receipt_80mm", "record"), Write("comma.data.json", data)});
    // The total would be wrong, yet the finding is a warning, so the exit code stays 0.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // After the note of the example's Time, which prints the time stored in it.
    EXPECT_EQ(run.out, std::string(kFixedTimeNote) +
                           "warning data.number_read_as totalLine at innerJson[12]: the text \"42,50\" of the field "
                       "\"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 42 (a number is read up to "
                       "the first character that is not part of one), so it counts as 42; send plain numbers "
                       "(\"6.40\"), or give the style document \"numbers\" ({\"decimal\": \",\", \"grouping\": "
                       "\".\", \"strip\": \"€ \"}, see examples/README)\n");
}

TEST_F(ToolCheck, ALabelTextPastTheLabelsEdgeIsAWarning) {
    // A 60 x 40 mm label (480 x 320 dots): 14 bytes of 12 dots from x 320 end at 488.
    const std::string record =
        std::string(R"({"command":"TSC","width":"60","height":"40","innerJson":"[)") +
        R"({\"id\":1,\"key\":\"name\",\"title\":\"t\",\"type\":\"Text\",\"action\":\"placeholder\",)" +
        R"(\"value\":\"\",\"isField\":0,\"innerField_unique\":\"name\"}]","innerStyleJson":"{\"name\":{)" +
        R"(\"bold\":0,\"scale\":1,\"backgroundColor\":0,\"fontFamily\":\"\",\"fontSize\":0,\"color\":0,)" +
        R"(\"width\":10,\"height\":10,\"reverse\":0,\"x\":400,\"y\":0}}"})";
    // The 14 letters are the value of the field "name" to which the element is bound. By the
    // numbers above, the style's x of 400 comes to 320 dots.
    const ToolRun run =
        RunTool({"check", Write("label.record.json", record), "-"}, R"({"name":"abcdefghijklmn"})");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 320 + 14 x 12 = 488, which is 8 past 480. With 13 letters the text would end at 476, inside
    // the label.
    EXPECT_EQ(run.out, "warning label.past_edge name at innerJson[0]: the element reaches 8 dots past the label's "
                       "right edge (the label is 60 x 40 mm, 480 x 320 dots); move it, make it smaller or shorten "
                       "its content\n");
}

TEST_F(ToolCheck, DataThatIsNotJsonIsNamedWithItsLineAndColumn) {
    // Line and column count from 1: on the second line the quotes, qty, the colon and the space
    // take columns 1 to 7, and the brace where a value should be is column 8.
    const ToolRun run = RunTool({"check", ExampleFile("receipt_80mm", "record"), "-"}, "{\n\"qty\": }");
    EXPECT_EQ(run.exitCode, 65);
    // This is the only line. The note this record gives with good data is absent.
    EXPECT_EQ(run.out, "error json.data - at data: the data is not JSON (line 2, column 8), so nothing is rendered\n");
}

TEST_F(ToolCheck, RenderStrictWritesNothingOnAnError) {
    const std::string record = Write("broken.record.json", BrokenRecord());
    // The output name is relative, and the test looks for it in the scratch directory.
    const ToolRun strict = RunTool({"render", record, "-", "--strict", "-o", "out.bin"}, "{}");
    EXPECT_EQ(strict.exitCode, 65);
    // Not even an empty file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.bin"));
    EXPECT_EQ(strict.err, std::string("orva-pos: render: ") + kBrokenLine +
                              "orva-pos: render: --strict: nothing written, the template or data has errors\n");

    // Plain render writes the same bytes as ever and says what it found.
    const ToolRun plain = RunTool({"render", record, "-", "--hex"}, "{}");
    EXPECT_EQ(plain.exitCode, 0);
    // ESC @, then the cut (GS V 66 0) and a CR. The second element adds no bytes. Hex output gives
    // each byte two digits and a space, and ends with a newline.
    EXPECT_EQ(plain.out, "1B 40 1D 56 42 00 0D \n");
    EXPECT_EQ(plain.err, std::string("orva-pos: render: ") + kBrokenLine);

    // An example renders with --strict as without.
    const ToolRun example = RunTool(
        {"render", ExampleFile("receipt_80mm", "record"), ExampleFile("receipt_80mm", "data"), "--strict", "--hex"});
    // The example has a note, and a note does not stop --strict.
    EXPECT_EQ(example.exitCode, 0) << example.err;
    // Three characters a byte, so this asks for more than 333 bytes.
    EXPECT_GT(example.out.size(), 1000u);
}

TEST_F(ToolCheck, RenderOfNoBytesExitsNonZero) {
    // The command is compared with its case, so "esc" is not "ESC" and nothing is rendered. That
    // makes the exit code 65 even without --strict, whereas a plain render that leaves out one
    // element still exits with 0.
    const std::string record = Write("lower.record.json", R"({"command":"esc","innerJson":"[]","innerStyleJson":"{}"})");
    const ToolRun run = RunTool({"render", record, "-", "--hex"}, "{}");
    EXPECT_EQ(run.exitCode, 65);
    // The hex of no bytes is just the closing newline.
    EXPECT_EQ(run.out, "\n");
    EXPECT_NE(run.err.find("did you mean \"ESC\""), std::string::npos) << run.err;
}

}  // namespace

// This stands after the unnamed namespace, but still sees ToolCheck, kFixedTimeNote and the names
// of orva::testing: members and using-directives of an unnamed namespace are visible in the scope
// around it.
TEST_F(ToolCheck, CharactersTheCodePageLacksAreAWarningAndPrintAsBefore) {
    // The bytes are read unchanged. On the next line, the extra parentheses around the first
    // iterator keep the statement from being parsed as a function declaration.
    std::ifstream in(ExampleFile("receipt_80mm", "data"), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string customer = "\"customer\": \"";
    ASSERT_NE(data.find(customer), std::string::npos);
    // Inserted just after the opening quote of the value, so it comes before the name. The literal
    // is split because a hex escape takes every hex digit that follows: without the split, the
    // letter e would join \x9F.
    data.insert(data.find(customer) + customer.size(), "Stra\xC3\x9F" "e ");
    const std::string path = Write("sharp.data.json", data);
    const ToolRun run = RunTool({"check", ExampleFile("receipt_80mm", "record"), path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The warning quotes the element's whole text in UTF-8, although only one character in it is
    // missing from the code page.
    EXPECT_EQ(run.out, kFixedTimeNote + std::string("warning text.unprintable customer at innerJson[6]: the printer's "
                                                    "code page has no \"\xC3\x9F\" "
                       "in \"Stra\xC3\x9F" "e \xE9\xA1\xBE\xE5\xAE\xA2: \xE7\x8E\x8B\xE5\xA5\xB3\xE5\xA3\xAB\": each "
                       "prints as \"?\"; write the text with characters the code page has\n"));
    // The receipt prints "Stra?e " before the GBK name, as it did.
    const ToolRun render = RunTool({"render", ExampleFile("receipt_80mm", "record"), path, "--hex"});
    EXPECT_EQ(render.exitCode, 0) << render.err;
    // 3F is the question mark in place of the sharp s, and B9 CB BF CD are the next two characters
    // in GBK: one missing character does not disturb those after it.
    EXPECT_NE(render.out.find("53 74 72 61 3F 65 20 B9 CB BF CD"), std::string::npos) << render.out;
}
