/*
 * Checks how a template record is packed into its stored form and unpacked again. PackRecord turns
 * the layout and style documents inside a record into JSON texts, fills in style members the
 * command's kind expects, and reports each filled entry, which FilledStyleMessage then puts into
 * words. UnpackRecord goes the other way and fills nothing. Both report through a RecordParse
 * status, so the tests look at the status before they compare text.
 */
#include "model/template_record_packing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::model::FilledStyleMessage;
using orva::model::PackRecord;
using orva::model::PackedRecord;
using orva::model::RecordParse;
using orva::model::UnpackRecord;

// Each case packs a readable record, compares the exact bytes and the keys reported as filled,
// then packs the result again. Member order matters: members already present stay first, and
// missing ones are appended behind them.
TEST(PackRecord, WritesTheDocumentsAsTextsAndFillsNeutralStyleMembers) {
    struct Case {
        const char* name;
        const char* readable;
        const char* stored;
        std::vector<std::string> filledKeys;
    };
    // For ESC, entry a keeps bold 1 and align 1 and gains the other seven members, while t has no
    // entry and gets a whole one. Its type Time gives row_height the number 60 instead of the text
    // "1.2". For TSC, b has no entry and none is made. In the third case the empty strings count
    // as present, so nothing is filled.
    const Case cases[] = {
        {"receipt: an entry filled, a Time's entry made in dots",
         R"({"command":"ESC","width":58,"innerJson":[{"key":"a","type":"Text"},{"key":"t","type":"Time"}],)"
         R"("innerStyleJson":{"a":{"bold":1,"align":1}}})",
         "{\n\t\"command\":\t\"ESC\",\n\t\"width\":\t\"58\",\n"
         "\t\"innerJson\":\t\"[{\\\"key\\\":\\\"a\\\",\\\"type\\\":\\\"Text\\\"},{\\\"key\\\":\\\"t\\\",\\\"type\\\":\\\"Time\\\"}]\",\n"
         "\t\"innerStyleJson\":\t\"{\\\"a\\\":{\\\"bold\\\":1,\\\"align\\\":1,\\\"row_height\\\":\\\"1.2\\\",\\\"scale\\\":1,"
         "\\\"color\\\":0,\\\"backgroundColor\\\":\\\"#ffffff\\\",\\\"fontFamily\\\":\\\"SimSun\\\",\\\"width\\\":1,"
         "\\\"reverse\\\":0},\\\"t\\\":{\\\"bold\\\":0,\\\"row_height\\\":60,\\\"scale\\\":1,\\\"color\\\":0,"
         "\\\"backgroundColor\\\":\\\"#ffffff\\\",\\\"align\\\":0,\\\"fontFamily\\\":\\\"SimSun\\\",\\\"width\\\":1,"
         "\\\"reverse\\\":0}}\"\n}",
         {"a", "t"}},
        {"label: neutral members only, no entry made, place and size never guessed",
         R"({"command":"TSC","innerJson":[{"key":"a"},{"key":"b"}],"innerStyleJson":{"a":{"x":1}}})",
         "{\n\t\"command\":\t\"TSC\",\n\t\"innerJson\":\t\"[{\\\"key\\\":\\\"a\\\"},{\\\"key\\\":\\\"b\\\"}]\",\n"
         "\t\"innerStyleJson\":\t\"{\\\"a\\\":{\\\"x\\\":1,\\\"bold\\\":0,\\\"scale\\\":1,\\\"backgroundColor\\\":"
         "\\\"#ffffff\\\",\\\"fontFamily\\\":\\\"SimHei\\\",\\\"fontSize\\\":0,\\\"color\\\":0,\\\"reverse\\\":0}}\"\n}",
         {"a"}},
        {"stored texts of JSON: made compact, filled alike",
         R"({"command":"TSC","innerJson":"[ {\"key\": \"a\"} ]","innerStyleJson":"{\"a\": {\"bold\": 1, \"scale\": 2, )"
         R"(\"backgroundColor\": \"\", \"fontFamily\": \"\", \"fontSize\": 1, \"color\": 1, \"reverse\": 1}}"})",
         "{\n\t\"command\":\t\"TSC\",\n\t\"innerJson\":\t\"[{\\\"key\\\":\\\"a\\\"}]\",\n"
         "\t\"innerStyleJson\":\t\"{\\\"a\\\":{\\\"bold\\\":1,\\\"scale\\\":2,\\\"backgroundColor\\\":\\\"\\\","
         "\\\"fontFamily\\\":\\\"\\\",\\\"fontSize\\\":1,\\\"color\\\":1,\\\"reverse\\\":1}}\"\n}",
         {}},
        {"a text that is not JSON stays, another kind fills nothing",
         R"({"command":"XYZ","innerJson":"[{","innerStyleJson":{"a":{}},"outerJson":"o"})",
         "{\n\t\"command\":\t\"XYZ\",\n\t\"innerJson\":\t\"[{\",\n\t\"innerStyleJson\":\t\"{\\\"a\\\":{}}\",\n"
         "\t\"outerJson\":\t\"o\"\n}",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackedRecord packed = PackRecord(c.readable);
        // Stops the test here, since text and filled mean little for a record that was not read.
        ASSERT_EQ(packed.status, RecordParse::kOk);
        EXPECT_EQ(packed.text, c.stored);
        std::vector<std::string> keys;
        for (const auto& filled : packed.filled) keys.push_back(filled.key);
        EXPECT_EQ(keys, c.filledKeys);
        // Packed once, the record packs to itself and fills nothing more.
        const PackedRecord again = PackRecord(packed.text);
        EXPECT_EQ(again.text, packed.text);
        EXPECT_TRUE(again.filled.empty());
        // Unpacking loses nothing that packing needs: the round trip gives back the same stored
        // text, byte for byte.
        EXPECT_EQ(PackRecord(UnpackRecord(packed.text).text).text, packed.text);
    }
}

// Entry a lacks only reverse, so its note lists that one member. Element b has no entry, so its
// note lists all nine with their values, texts in quotes and numbers bare.
TEST(PackRecord, TheNoteNamesWhatWasFilled) {
    const PackedRecord packed =
        PackRecord(R"({"command":"ESC","innerJson":[{"key":"a"},{"key":"b"}],"innerStyleJson":{"a":{"bold":1,)"
                   R"("row_height":"2","scale":1,"color":0,"backgroundColor":"","align":2,"fontFamily":"","width":1}}})");
    // The lines below index both entries, so a wrong count has to end the test first.
    ASSERT_EQ(packed.filled.size(), 2u);
    EXPECT_EQ(FilledStyleMessage(packed.filled[0]),
              "the style entry leaves out members of neutral value: filled in with the designer's values (reverse 0)");
    EXPECT_EQ(FilledStyleMessage(packed.filled[1]),
              "the element has no style entry: made with the designer's values (bold 0, row_height \"1.2\", scale 1, "
              "color 0, backgroundColor \"#ffffff\", align 0, fontFamily \"SimSun\", width 1, reverse 0)");
}

// Only the document members become JSON: innerJson's text "[1]" turns into an array, while width
// stays the text "80". The empty entry a stays empty although the command is ESC, because filling
// belongs to packing.
TEST(UnpackRecord, GivesTheDocumentsAsJson) {
    const PackedRecord unpacked =
        UnpackRecord("{\"command\":\"ESC\",\"width\":\"80\",\"innerJson\":\"[1]\",\"innerStyleJson\":\"{\\\"a\\\":{}}\"}");
    ASSERT_EQ(unpacked.status, RecordParse::kOk);
    EXPECT_EQ(unpacked.text,
              "{\n\t\"command\":\t\"ESC\",\n\t\"width\":\t\"80\",\n\t\"innerJson\":\t[1],\n"
              "\t\"innerStyleJson\":\t{\n\t\t\"a\":\t{\n\t\t}\n\t}\n}");
    EXPECT_TRUE(unpacked.filled.empty());
}

// Packing and unpacking must agree on the status of each record. An array is valid JSON but no
// record, hence kNotJson. A document member that is a number or null is kBadMember, whereas
// leaving both documents out is fine.
TEST(PackRecord, RecordsThatCannotBeReadSayWhy) {
    struct Case {
        const char* name;
        const char* text;
        RecordParse status;
    };
    const Case cases[] = {
        {"empty", "", RecordParse::kEmpty},
        {"not JSON", "{\"command\"", RecordParse::kNotJson},
        {"an array", "[1]", RecordParse::kNotJson},
        {"layout a number", R"({"innerJson":1,"innerStyleJson":{}})", RecordParse::kBadMember},
        {"style null", R"({"innerJson":[],"innerStyleJson":null})", RecordParse::kBadMember},
        // The twin that packs: no documents at all.
        {"no documents", R"({"command":"ESC"})", RecordParse::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackRecord(c.text).status, c.status);
        EXPECT_EQ(UnpackRecord(c.text).status, c.status);
    }
}

}  // namespace
