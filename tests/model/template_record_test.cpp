/*
 * Checks the stored form of a template in both directions. ParseTemplateRecord turns a JSON text
 * into a TemplateRecord and reports how the parse went, and RecordText writes the text that is
 * stored. Width and height are stored as texts, so DecimalPrefix is tested first for the way such
 * a text becomes a number. The last test pins the written bytes and then reads them back.
 */
#include "model/template_record.h"
#include "model/text_number.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::model::DecimalPrefix;
using orva::model::ParseTemplateRecord;
using orva::model::RecordParse;
using orva::model::RecordText;
using orva::model::TemplateRecord;

TEST(DecimalPrefix, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int value;
    };
    // Blanks may come before the sign but not after it, so "- 5" gives 0. Reading stops at the
    // first character that is no digit, and a number too large for an int stops at the nearest
    // limit instead of wrapping.
    const Case cases[] = {
        {"80", 80},   {"58", 58},   {"  58mm", 58}, {"+7", 7},    {"-12", -12},
        {"abc", 0},   {"", 0},      {"5 8", 5},     {"- 5", 0},   {"\t\n30", 30},
        {"99999999999", INT_MAX},   {"-99999999999", INT_MIN},    {"2147483647", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalPrefix(c.text), c.value);
    }
}

TEST(TemplateRecord, Members) {
    struct Case {
        const char* name;
        const char* json;
        RecordParse parse;
        const char* command;
        int width;
        int height;
        const char* layout;
        const char* style;
    };
    // A width that is not a text keeps the default 80, but a text without digits is read and gives
    // 0. A layout without its style is dropped and the parse still succeeds, whereas documents
    // stored as JSON values instead of texts give kBadMember. An array parses and leaves the
    // defaults.
    const Case cases[] = {
        {"all", R"({"command":"TSC","width":"60","height":"40","innerJson":"[1]","innerStyleJson":"{}"})",
         RecordParse::kOk, "TSC", 60, 40, "[1]", "{}"},
        {"defaults", "{}", RecordParse::kOk, "", 80, 30, "", ""},
        {"width as a number", R"({"width":58,"height":40})", RecordParse::kOk, "", 80, 30, "", ""},
        {"width without digits", R"({"width":"abc"})", RecordParse::kOk, "", 0, 30, "", ""},
        {"keys in any case", R"({"COMMAND":"ESC","Width":"58","INNERJSON":"[]","innerstylejson":"{}"})",
         RecordParse::kOk, "ESC", 58, 30, "[]", "{}"},
        {"layout without style", R"({"command":"ESC","innerJson":"[1]"})", RecordParse::kOk, "ESC", 80, 30, "", ""},
        {"command not a string", R"({"command":1})", RecordParse::kOk, "", 80, 30, "", ""},
        {"documents not texts", R"({"innerJson":[],"innerStyleJson":{}})", RecordParse::kBadMember, "", 80, 30, "",
         ""},
        {"not json", R"({"command")", RecordParse::kNotJson, "", 80, 30, "", ""},
        {"empty", "", RecordParse::kEmpty, "", 80, 30, "", ""},
        {"array", "[1,2]", RecordParse::kOk, "", 80, 30, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that the defaults seen are its own and not left from the
        // case before.
        TemplateRecord record;
        ASSERT_EQ(ParseTemplateRecord(c.json, record), c.parse);
        // After a failed parse the contents of the record are not checked.
        if (c.parse != RecordParse::kOk) continue;
        EXPECT_EQ(record.command, c.command);
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(record.layout, c.layout);
        EXPECT_EQ(record.style, c.style);
    }
}

// The stored text, member by member, and read back by the reader.
TEST(TemplateRecord, WrittenAsStored) {
    struct Case {
        const char* name;
        const char* command;
        const char* width;
        const char* height;
        const char* text;
    };
    // The texts are compared byte for byte, including the TABs and the order of the members. The
    // documents are stored as JSON strings, hence the escaped quotes, and a null argument is
    // written as a JSON null.
    const Case cases[] = {
        {"all texts", "ESC", "58", "30",
         "{\n\t\"innerJson\":\t\"[{\\\"a\\\":1}]\",\n\t\"innerStyleJson\":\t\"{}\",\n\t\"outerJson\":\t\"\\\"o\\\"\",\n"
         "\t\"command\":\t\"ESC\",\n\t\"width\":\t\"58\",\n\t\"height\":\t\"30\"\n}"},
        {"null texts", nullptr, nullptr, nullptr,
         "{\n\t\"innerJson\":\t\"[{\\\"a\\\":1}]\",\n\t\"innerStyleJson\":\t\"{}\",\n\t\"outerJson\":\t\"\\\"o\\\"\",\n"
         "\t\"command\":\tnull,\n\t\"width\":\tnull,\n\t\"height\":\tnull\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = RecordText(R"([{"a":1}])", "{}", R"("o")", c.command, c.width, c.height);
        EXPECT_EQ(text, c.text);
        TemplateRecord record;
        ASSERT_EQ(ParseTemplateRecord(text, record), RecordParse::kOk);
        EXPECT_EQ(record.command, c.command != nullptr ? c.command : "");
        // A stored null is not a text, so the reader keeps its default 80.
        EXPECT_EQ(record.width, c.width != nullptr ? 58 : 80);
        // 30 is both the stored height and the default, so one number fits both cases.
        EXPECT_EQ(record.height, 30);
        EXPECT_EQ(record.layout, R"([{"a":1}])");
        EXPECT_EQ(record.style, "{}");
    }
}

}  // namespace
