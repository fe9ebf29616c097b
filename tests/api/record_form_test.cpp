// orva_pos_pack_record and orva_pos_unpack_record, and the readable form
// through orva_pos_render: a receipt or label written with its documents as
// JSON and its neutral style members left out prints the bytes of the record
// that spells them out.
#include "orva_pos.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/label_records.h"
#include "support/receipt_records.h"

namespace {

using namespace orva::testing;

// Lets unique_ptr release a result through the library's own orva_pos_result_free instead of
// delete; unique_ptr skips the call when it holds null.
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};
using Result = std::unique_ptr<orva_pos_result, ResultFree>;

// Holds copies only, so it stays usable after the result it was read from is freed.
struct Converted {
    int status;
    std::string text;
    std::vector<std::string> codes;  // of the findings, in order
};

// Unpacks the record when readable is true, packs it otherwise. It returns a value, so it can use
// only EXPECT checks: gtest's ASSERT macros need a function returning void.
Converted Convert(const std::string& record, bool readable) {
    orva_pos_result* made = nullptr;
    const int status = readable ? orva_pos_unpack_record(record.data(), record.size(), &made)
                                : orva_pos_pack_record(record.data(), record.size(), &made);
    // Ownership is taken before the first check, so the result is freed however the function ends.
    // A result is expected for a failed conversion too, since the failing cases below also pass
    // through here.
    const Result result(made);
    EXPECT_NE(result, nullptr);
    EXPECT_EQ(orva_pos_result_status(result.get()), status);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // The text is built from pointer and length, not as a C string, so a zero byte would not cut
    // it short. The copy must be made here, as the result is freed on return.
    Converted converted{status, std::string(reinterpret_cast<const char*>(bytes), length), {}};
    for (size_t i = 0; i < orva_pos_result_finding_count(result.get()); ++i)
        converted.codes.push_back(orva_pos_result_finding_code(result.get(), i));
    return converted;
}

struct Rendered {
    int status;
    std::string bytes;
    std::vector<std::string> codes;
};

// Renders with empty data and null options, so the outcome depends on the record alone. The status
// is handed back unchecked; a caller that cares must compare it.
Rendered Render(const std::string& record) {
    orva_pos_result* made = nullptr;
    const int status = orva_pos_render(record.data(), record.size(), "{}", 2, nullptr, &made);
    const Result result(made);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    Rendered rendered{status, std::string(reinterpret_cast<const char*>(bytes), length), {}};
    for (size_t i = 0; i < orva_pos_result_finding_count(result.get()); ++i)
        rendered.codes.push_back(orva_pos_result_finding_code(result.get(), i));
    return rendered;
}

TEST(ReadableRecord, PrintsAsTheRecordThatSpellsItOut) {
    struct Case {
        const char* name;
        // The same receipt or label twice: readable has its documents as JSON, stored has them
        // spelled out by the record helpers. The notes are the finding codes that filling in the
        // readable form must add.
        std::string readable;
        std::string stored;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"receipt: no style entry at all",
         R"({"command":"ESC","width":"80","innerJson":[)" + Element("k", "Text", "default", R"("value":"Hi")") +
             R"(],"innerStyleJson":{}})",
         Record("ESC", "80", "[" + Element("k", "Text", "default", R"("value":"Hi")") + "]",
                "{\"k\":" + Style() + "}"),
         {"style.filled"}},
        {"receipt: bold and centred, the rest left out",
         R"({"command":"ESC","width":58,"innerJson":[)" + Element("k", "Text", "default", R"("value":"Hi")") +
             R"(],"innerStyleJson":{"k":{"bold":1,"align":1}}})",
         Record("ESC", "58", "[" + Element("k", "Text", "default", R"("value":"Hi")") + "]",
                "{\"k\":" + Style("", 1, "1.2", 1) + "}"),
         {"style.filled"}},
        {"label: place and size given, the neutral members left out",
         R"({"command":"TSC","width":"80","height":"30","innerJson":[)" +
             LabelElement("Text", "default", R"({"value":"Hi"})") +
             R"(],"innerStyleJson":{"k":{"width":200,"height":30,"x":10,"y":20}}})",
         LabelRecord("80", "30", Layout({LabelElement("Text", "default", R"({"value":"Hi"})")}),
                     Styles(LabelStyle(R"({"width":200,"height":30,"x":10,"y":20})"))),
         {"style.filled"}},
        {"nothing left out: no note",
         R"({"command":"ESC","width":"80","innerJson":[)" + Element("k", "Line", "default") +
             R"(],"innerStyleJson":{"k":)" + Style() + "}}",
         Record("ESC", "80", "[" + Element("k", "Line", "default") + "]", "{\"k\":" + Style() + "}"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered stored = Render(c.stored);
        ASSERT_EQ(stored.status, 0);
        // An empty ESC receipt is already three bytes, 1B 40 0D, so a longer output shows that the
        // element printed. Without this, two empty renderings would compare equal and prove
        // nothing.
        ASSERT_GT(stored.bytes.size(), 3u);
        const Rendered readable = Render(c.readable);
        EXPECT_EQ(readable.status, 0);
        EXPECT_EQ(readable.bytes, stored.bytes);
        // Notes from filling come first, then the findings the stored record gives by itself. In
        // the last case the notes are empty, so both code lists must be identical.
        std::vector<std::string> expected = c.notes;
        expected.insert(expected.end(), stored.codes.begin(), stored.codes.end());
        EXPECT_EQ(readable.codes, expected);
        // The packed form renders the same, and packs to itself.
        const Converted packed = Convert(c.readable, false);
        ASSERT_EQ(packed.status, 0);
        EXPECT_EQ(packed.codes, c.notes);
        EXPECT_EQ(Render(packed.text).bytes, stored.bytes);
        // Packing is idempotent: a second pass over packed text changes no byte. The next check
        // goes by way of the readable form and must come back to the same text.
        EXPECT_EQ(Convert(packed.text, false).text, packed.text);
        EXPECT_EQ(Convert(Convert(packed.text, true).text, false).text, packed.text);
    }
}

// Every fixture form the engine's tests use, well formed or broken: unpacked
// and packed again, the same bytes; a layout text that is not JSON stays a text.
TEST(ReadableRecord, FixturesRoundTripByteForByte) {
    // Among these are a layout cut off at "[{", a style document that is a lone "{", a label made
    // with null sizes, and a record with neither document. All must still convert with status 0.
    const std::string fixtures[] = {
        Record("ESC", "80", "[]", "{}"),
        Record("ESC", "80", "[{", "{}"),
        Record("TSC", "80", "[]", "{", "30"),
        Record("ESC", "58", "[" + Element("k", "Text", "placeholder") + "]", "{\"k\":" + Style("\"fontSize\":1") + "}"),
        LabelRecord(nullptr, nullptr, Layout({LabelElement("Barcode", "placeholder")}), Styles(LabelStyle())),
        R"({"command":"XYZ"})",
    };
    for (const std::string& fixture : fixtures) {
        SCOPED_TRACE(fixture);
        // The fixture's own spelling may differ from the packed one, so the packed text, not the
        // fixture, is the reference for the comparisons.
        const Converted packed = Convert(fixture, false);
        ASSERT_EQ(packed.status, 0);
        const Converted unpacked = Convert(packed.text, true);
        ASSERT_EQ(unpacked.status, 0);
        EXPECT_EQ(Convert(unpacked.text, false).text, packed.text);
        // Unpacking the fixture directly, without packing it first, must lead to the same packed
        // text.
        EXPECT_EQ(Convert(Convert(fixture, true).text, false).text, packed.text);
        EXPECT_EQ(Convert(packed.text, true).text, unpacked.text);
    }
    // The broken layout stays a quoted string after unpacking; the tab after the colon belongs to
    // the expected output.
    EXPECT_NE(Convert(Record("ESC", "80", "[{", "{}"), true).text.find("\"innerJson\":\t\"[{\""), std::string::npos);
}

// A layout of many elements without style entries: the notes are bounded as
// any finding is, the rest counted in one.
TEST(ReadableRecord, ManyNotesAreBounded) {
    std::string layout;
    // Sixty elements, k0 to k59, each with its own key and no style entry, so each one calls for a
    // note.
    for (int i = 0; i < 60; ++i)
        layout += (layout.empty() ? "" : ",") + Element("k" + std::to_string(i), "Line", "default");
    const std::string record = R"({"command":"ESC","innerJson":[)" + layout + R"(],"innerStyleJson":{}})";
    // Of the 60 notes the first 50 are kept and one closing entry stands for the other ten, making
    // 51 codes. Rendering must give the same list as packing.
    std::vector<std::string> expected(50, "style.filled");
    expected.push_back("findings.omitted");
    EXPECT_EQ(Convert(record, false).codes, expected);
    EXPECT_EQ(Render(record).codes, expected);
}

TEST(ReadableRecord, RecordsThatCannotBeConvertedAndNullPointers) {
    struct Case {
        const char* name;
        std::string record;
        int status;
    };
    // Each status holds in both directions: 3 for empty input, 1 for text that is not JSON or not
    // an object, 999 for a layout of an unusable type.
    const Case cases[] = {
        {"empty", "", 3},
        {"not JSON", "{\"command\"", 1},
        {"a JSON array", "[]", 1},
        {"a layout that is a number", R"({"innerJson":1,"innerStyleJson":{}})", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.record, false).status, c.status);
        EXPECT_EQ(Convert(c.record, true).status, c.status);
        EXPECT_EQ(Convert(c.record, false).text, "");
    }
    // With no place to store a result, the status is all the caller gets.
    EXPECT_EQ(orva_pos_pack_record("{}", 2, nullptr), 999);
    EXPECT_EQ(orva_pos_unpack_record("{}", 2, nullptr), 999);
    orva_pos_result* made = nullptr;
    // Here the result pointer is valid, so the failure still yields a result that carries the
    // reason and must be freed.
    EXPECT_EQ(orva_pos_pack_record(nullptr, 4, &made), 999);
    const Result result(made);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(orva_pos_result_reason(result.get()), "a text is null but its length is not 0");
}

}  // namespace
