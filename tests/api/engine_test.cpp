// The engine (orva_pos.h) through the built library: renderings from memory
// give get_command's bytes, with no file, no log and no standard output.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/label_records.h"
#include "support/picture_records.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;

// Lets unique_ptr give a result back through the library's own free function, since delete must
// not be used on an object the library allocated. A null pointer never reaches the deleter.
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};
using ResultPtr = std::unique_ptr<orva_pos_result, ResultFree>;

struct OptionsFree {
    void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
};
using OptionsPtr = std::unique_ptr<orva_pos_options, OptionsFree>;

// What the engine gave for one rendering.
struct Rendered {
    int status = -1;
    std::string bytes;
    std::string reason;
};

// Renders once and copies the bytes and the reason into Rendered before ResultPtr frees the result
// on return, so the caller keeps no pointer into the library's memory. Null options mean the
// defaults. The function returns a value, so gtest's ASSERT macros cannot be used here; an EXPECT
// followed by an explicit return stands in for them.
Rendered Engine(const std::string& record, const std::string& data, const orva_pos_options* options = nullptr) {
    orva_pos_result* raw = nullptr;
    Rendered rendered;
    rendered.status = orva_pos_render(record.data(), record.size(), data.data(), data.size(), options, &raw);
    // Ownership is taken at once, whatever the status: a refused rendering also gives a result
    // object, which carries the reason and has to be freed.
    ResultPtr result(raw);
    EXPECT_NE(result, nullptr);
    if (!result) return rendered;
    EXPECT_EQ(orva_pos_result_status(result.get()), rendered.status);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // The length is passed because command bytes can include 00, where a C string would end.
    rendered.bytes.assign(reinterpret_cast<const char*>(bytes), length);
    rendered.reason = orva_pos_result_reason(result.get());
    return rendered;
}

// get_command's bytes for the record stored in dir, its status in status.
std::string GetCommand(const ScratchDir& dir, const std::string& record, const std::string& data, int& status) {
    dir.Put("E#N", record);
    // get_command writes hexadecimal text, three characters for each byte ("1B 40 0D " for 1B 40
    // 0D), so these 16 MiB hold the text of about 5.5 million command bytes. The size still fits
    // the int that the call takes.
    std::vector<char> out(size_t(16) << 20);
    status = get_command("E", data.data(), int(data.size()), "N", out.data(), int(out.size()));
    // Back from hexadecimal text to raw bytes, the form in which the engine hands out its
    // rendering, so that the two can be compared directly.
    const ByteList bytes = FromHex(out.data());
    return std::string(bytes.begin(), bytes.end());
}

std::string Example(const std::string& name) { return ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/" + name); }

// One input for the engine. The name is not only for traces: the first test compares it with
// "unknown command kind" to relax a check, so renaming that ticket changes what is tested.
struct Ticket {
    std::string name;
    std::string record;
    std::string data;
};

// Every example, and records of each kind of element the tests build.
std::vector<Ticket> Tickets() {
    std::vector<Ticket> tickets;
    for (const char* name : {"receipt_80mm", "receipt_58mm", "kitchen_ticket", "label_60x40"})
        tickets.push_back({name, Example(std::string(name) + ".record.json"), Example(std::string(name) + ".data.json")});
    // The literal is split after \xA5 because a hexadecimal escape takes in every hexadecimal
    // digit that follows: "\xA512" would be one escape, too large for a char, instead of the last
    // byte of the yen sign followed by "12".
    const std::string text = "[" + Element("k", "Text", "default", "\"value\":\"\xE5\x90\x88\xE8\xAE\xA1 \xC2\xA5" "12\"") + "]";
    tickets.push_back({"GBK text", Record("ESC", "80", text, "{\"k\":" + Style("", 1, "1.2", 1) + "}"), "{}"});
    tickets.push_back({"striped picture", Record("ESC", "80", "[" + ReceiptPicture(Striped(40, 12)) + "]",
                                                 ReceiptStyles("0.5", 1)), "{}"});
    tickets.push_back({"black picture on 58 mm",
                       Record("ESC", "58", "[" + ReceiptPicture(Picture(120, 8, kBlack)) + "]", ReceiptStyles("0.8")),
                       "{}"});
    tickets.push_back({"label picture", PictureLabelRecord("[" + LabelPicture(Striped(24, 16)) + "]",
                                                           LabelStyles(16, 16, 300, 100, 1)), "{}"});
    tickets.push_back({"label text", LabelRecord("60", "40", Layout({LabelElement("Text", "default", R"({"value":"A1"})")}),
                                                 Styles(LabelStyle())), "{}"});
    tickets.push_back({"unknown command kind", Record("XYZ", "80", "[]", "{}"), "{}"});
    return tickets;
}

// Captures what this process writes to its standard output (descriptor 1).
class StdoutCapture {
public:
    // Works on the descriptor rather than on a stream, so it catches writes made through stdio,
    // iostream or write() anywhere in the process. Text already buffered is flushed first, or it
    // would end up in the capture. The copy made by dup is the only way back to the real output.
    StdoutCapture() : file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(fileno(file_), 1);
    }
    // The real output is restored before the file is closed. After Text() the Release here does
    // nothing, so both ways of ending a capture can be combined.
    ~StdoutCapture() {
        Release();
        std::fclose(file_);
    }
    // A copy would hold the same FILE and the same saved descriptor, and both objects would then
    // restore and close them.
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and then reads it, so later output goes to the real destination again. The
    // rewind is needed because descriptor 1 shared the file's offset, which stands at the end of
    // what was written. It also makes a second call give the same text.
    std::string Text() {
        Release();
        std::rewind(file_);
        std::string text;
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, got);
        return text;
    }

private:
    void Release() {
        // A saved_ of -1 means that nothing is redirected any more, which makes a repeated call
        // harmless.
        if (saved_ < 0) return;
        // Both buffers are emptied while descriptor 1 still leads to the file. Flushed after the
        // dup2, the captured text would appear on the real output and be missing from Text().
        std::fflush(stdout);
        std::cout.flush();
        dup2(saved_, 1);
        // The spare descriptor has served its purpose; without this close each capture would leak
        // one, and the first test makes a capture for every ticket.
        close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_ = -1;
};

// get_command serves as the reference: the same record is rendered once from the stored file and
// once from memory, and the two must agree byte for byte, with status 0 and an empty reason.
TEST(EngineRender, GivesTheBytesOfGetCommandForEveryExampleAndFixture) {
    ScratchDir dir;
    for (const Ticket& ticket : Tickets()) {
        SCOPED_TRACE(ticket.name);
        int status = -1;
        std::string expected;
        {
            StdoutCapture rulesLines;  // get_command's rules print there
            expected = GetCommand(dir, ticket.record, ticket.data, status);
        }
        ASSERT_EQ(status, 0);
        // An empty receipt is already three bytes, 1B 40 0D, so the other tickets must give more
        // than that; otherwise two renderings that both dropped their content would count as
        // equal. The unknown command kind is exempt from this minimum.
        if (ticket.name != "unknown command kind") {
            ASSERT_GT(expected.size(), 3u);
        }
        const Rendered rendered = Engine(ticket.record, ticket.data);
        EXPECT_EQ(rendered.status, 0);
        EXPECT_EQ(rendered.reason, "");
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes; EXPECT_EQ would dump
        // both binary renderings into the test log.
        EXPECT_TRUE(rendered.bytes == expected) << rendered.bytes.size() << " bytes, expected " << expected.size();
    }
}

TEST(EngineRender, RecordOrDataThatIsNotJsonGivesTheJsonStatusAndNoBytes) {
    // A valid receipt with no elements. The cases break one input at a time around it, and the
    // last case shows that the receipt itself renders.
    const std::string receipt = Record("ESC", "80", "[]", "{}");
    struct Case {
        const char* name;
        std::string record;
        std::string data;
        int status;
    };
    // Status 1 covers the record, the data, and also the layout and style documents held as text
    // inside the record. An empty record is told apart from a broken one by status 3, and inner
    // documents of the wrong JSON type give 999.
    const Case cases[] = {
        {"record not JSON", "not a record", "{}", 1},
        {"record cut short", receipt.substr(0, receipt.size() / 2), "{}", 1},
        {"data not JSON", receipt, "{\"a\":", 1},
        {"data a plain word", receipt, "ticket", 1},
        {"layout document not JSON", Record("ESC", "80", "[{", "{}"), "{}", 1},
        {"style document not JSON", Record("TSC", "80", "[]", "{", "30"), "{}", 1},
        {"empty record", "", "{}", 3},
        {"documents neither texts nor JSON", R"({"command":"ESC","innerJson":1,"innerStyleJson":{}})", "{}", 999},
        // The twin that renders: an empty receipt is ESC @ and CR.
        {"both JSON", receipt, "{}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered rendered = Engine(c.record, c.data);
        EXPECT_EQ(rendered.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(rendered.bytes, "\x1B\x40\x0D");
            EXPECT_EQ(rendered.reason, "");
        } else {
            // Every failure leaves no bytes at all, not a partial rendering, and always states a
            // reason.
            EXPECT_EQ(rendered.bytes, "");
            EXPECT_NE(rendered.reason, "");
        }
    }
}

TEST(EngineRender, NullPointersAreRefused) {
    orva_pos_result* result = nullptr;
    // With no place to put a result the call can only return its status.
    EXPECT_EQ(orva_pos_render(nullptr, 0, "{}", 2, nullptr, nullptr), 999);
    // A null record with a length of 5 is refused, yet a result is still made and belongs to the
    // caller, which is why it is checked and freed below.
    EXPECT_EQ(orva_pos_render(nullptr, 5, "{}", 2, nullptr, &result), 999);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(orva_pos_result_status(result), 999);
    orva_pos_result_free(result);
    result = nullptr;
    EXPECT_EQ(orva_pos_render("{}", 2, nullptr, 3, nullptr, &result), 999);
    orva_pos_result_free(result);
    // Null objects read as nothing, and freeing them does nothing.
    size_t length = 7;
    // The length held 7 before the call, so the 0 checked next shows that the call writes it even
    // when there is no result.
    EXPECT_EQ(orva_pos_result_bytes(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(orva_pos_result_status(nullptr), 999);
    EXPECT_EQ(orva_pos_result_finding_count(nullptr), 0u);
    orva_pos_result_free(nullptr);
    orva_pos_options_free(nullptr);
    // The code page name is a known one, so it is the null options object that gets refused here.
    EXPECT_EQ(orva_pos_options_set_code_page(nullptr, "windows-1252"), 999);
    EXPECT_EQ(orva_pos_options_set_clock(nullptr, nullptr, nullptr), 999);
    EXPECT_EQ(orva_pos_options_set_rule_output(nullptr, nullptr, nullptr), 999);
}

TEST(EngineRender, ResultsAreOwnedByTheHostAndFreedOnce) {
    // Results outlive one another and the call that made them; each is freed
    // once, in another order than made (AddressSanitizer checks the memory).
    const std::string record = Example("receipt_58mm.record.json");
    const std::string data = Example("receipt_58mm.data.json");
    std::vector<ResultPtr> results;
    for (int i = 0; i < 4; ++i) {
        orva_pos_result* raw = nullptr;
        ASSERT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), nullptr, &raw), 0);
        results.emplace_back(raw);
    }
    size_t first = 0;
    const uint8_t* bytes = orva_pos_result_bytes(results[0].get(), &first);
    // A copy of the content, taken before the other results go. Comparing through the pointer
    // alone would only compare the memory with itself.
    const std::string kept(reinterpret_cast<const char*>(bytes), first);
    // Frees the three later results while the first lives on. Its bytes must then still stand at
    // the same address with the same content, since they belong to that one result.
    results.erase(results.begin() + 1, results.end());
    size_t again = 0;
    EXPECT_EQ(orva_pos_result_bytes(results[0].get(), &again), bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), again), kept);
}

TEST(EngineRender, FindingsAreAnEmptyListForNow) {
    orva_pos_result* raw = nullptr;
    const std::string record = Example("kitchen_ticket.record.json");
    const std::string data = Example("kitchen_ticket.data.json");
    ASSERT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), nullptr, &raw), 0);
    ResultPtr result(raw);
    EXPECT_EQ(orva_pos_result_finding_count(result.get()), 0u);
    // With a count of 0, index 0 is already past the end. The severity is then -1, because 0 is a
    // real severity (a note), and the texts are null.
    EXPECT_EQ(orva_pos_result_finding_severity(result.get(), 0), -1);
    EXPECT_EQ(orva_pos_result_finding_code(result.get(), 0), nullptr);
    EXPECT_EQ(orva_pos_result_finding_key(result.get(), 0), nullptr);
    EXPECT_EQ(orva_pos_result_finding_location(result.get(), 0), nullptr);
    EXPECT_EQ(orva_pos_result_finding_message(result.get(), 0), nullptr);
}

// The findings of a result, one line each: severity, code, key, place.
std::vector<std::string> FindingLines(const orva_pos_result* result) {
    std::vector<std::string> lines;
    // For example "2 element.member_missing b innerJson[1]", where severity 0 is a note, 1 a
    // warning and 2 an error. A finding without a key shows as two spaces in a row. The index has
    // to stay below the count: beyond it the accessors return null, which cannot be appended to a
    // string.
    for (size_t i = 0; i < orva_pos_result_finding_count(result); ++i)
        lines.push_back(std::to_string(orva_pos_result_finding_severity(result, i)) + " " +
                        orva_pos_result_finding_code(result, i) + " " + orva_pos_result_finding_key(result, i) + " " +
                        orva_pos_result_finding_location(result, i));
    return lines;
}

// The list is compared whole, so a check that starts to report something on an example fails here
// even though the bytes stay the same.
TEST(EngineRender, EveryBundledExampleGivesNoFinding) {
    for (const char* name : {"receipt_80mm", "receipt_58mm", "kitchen_ticket", "label_60x40"}) {
        SCOPED_TRACE(name);
        orva_pos_result* raw = nullptr;
        const std::string record = Example(std::string(name) + ".record.json");
        const std::string data = Example(std::string(name) + ".data.json");
        ASSERT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), nullptr, &raw), 0);
        ResultPtr result(raw);
        // receipt_80mm keeps the time it was laid out with: a note, no fault.
        EXPECT_EQ(FindingLines(result.get()), std::string(name) == "receipt_80mm"
                                                  ? std::vector<std::string>{"0 time.fixed printTime innerJson[3]"}
                                                  : std::vector<std::string>{});
    }
}

TEST(EngineRender, FindingsReachTheHostWithTheirPlaceAndTheBytesStay) {
    // The second element has no "type": it is left out, and the result says why.
    const std::string record = Record("ESC", "80",
                                      R"([{"id":1,"key":"a","title":"t","type":"Cut","action":"text"},)"
                                      R"({"id":2,"key":"b","title":"t","action":"text"},)"
                                      R"({"id":3,"key":"c","title":"t","type":"Cutter","action":"text"}])",
                                      R"({"a":{"bold":0,"row_height":0,"scale":0,"color":0,"backgroundColor":0,)"
                                      R"("align":"left","fontFamily":"","width":100,"reverse":0},)"
                                      R"("c":{"bold":0,"row_height":0,"scale":0,"color":0,"backgroundColor":0,)"
                                      R"("align":"left","fontFamily":"","width":100,"reverse":0},"b":{}})");
    orva_pos_result* raw = nullptr;
    // The status is 0 although one finding is an error: a finding about a single element does not
    // fail the rendering.
    ASSERT_EQ(orva_pos_render(record.data(), record.size(), "{}", 2, nullptr, &raw), 0);
    ResultPtr result(raw);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // The explicit 9 is needed because the sixth byte is 00; built from the literal alone, the
    // string would stop after five bytes. The bytes hold one cut sequence, 1D 56 42 00, for the
    // three elements.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length),
              std::string("\x1B\x40\x1D\x56\x42\x00\x0D\x0A\x0D", 9));
    // The place counts from 0, so innerJson[1] is the second element. The findings come in the
    // order of the elements, not by severity.
    EXPECT_EQ(FindingLines(result.get()), (std::vector<std::string>{"2 element.member_missing b innerJson[1]",
                                                                    "1 element.unknown_type c innerJson[2]"}));
    EXPECT_STREQ(orva_pos_result_finding_message(result.get(), 0),
                 "the element is left out: it lacks the member \"type\"; add it");
    // A text that is not JSON is the JSON status, with its line and column.
    const std::string brokenData = "{\n  \"qty\": 2,\n  \"amount\"\n}";
    raw = nullptr;
    EXPECT_EQ(orva_pos_render(record.data(), record.size(), brokenData.data(), brokenData.size(), nullptr, &raw), 1);
    ResultPtr broken(raw);
    EXPECT_EQ(FindingLines(broken.get()), std::vector<std::string>{"2 json.data  data"});
    EXPECT_STREQ(orva_pos_result_finding_message(broken.get(), 0),
                 "the data is not JSON (line 4, column 1), so nothing is rendered");
    // The reason is the short form; the position stands only in the finding's message.
    EXPECT_STREQ(orva_pos_result_reason(broken.get()), "the data is not JSON");
}

TEST(EngineRender, AnAmountWithADecimalCommaReachesTheHostAsAWarning) {
    const std::string record = Example("receipt_80mm.record.json");
    std::string data = Example("receipt_80mm.data.json");
    const std::string amount = R"("amount": "42.50")";
    // Stops the test if the example no longer holds this text; replace() would otherwise be given
    // npos as a position and throw.
    ASSERT_NE(data.find(amount), std::string::npos);
    data.replace(data.find(amount), amount.size(), R"("amount": "42,50")");
    orva_pos_result* raw = nullptr;
    ASSERT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), nullptr, &raw), 0);
    ResultPtr result(raw);
    // After the note of the example's Time, which prints the time stored in it.
    EXPECT_EQ(FindingLines(result.get()), (std::vector<std::string>{"0 time.fixed printTime innerJson[3]",
                                                                    "1 data.number_read_as totalLine innerJson[12]"}));
    // The number ends at the comma, so "42,50" counts as 42 and not 42.5. The space after 42 in
    // the searched text makes sure that no decimals follow in the message.
    EXPECT_NE(std::string(orva_pos_result_finding_message(result.get(), 1))
                  .find("the text \"42,50\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, "
                        "is read as the number 42 "),
              std::string::npos);
}

TEST(EngineRender, WritesNoFileAndNothingToStandardOutput) {
    ScratchDir dir(/*withWorkDir=*/false);
    // A receipt whose rules write diagnostic lines (get_command prints them).
    const std::string record = Example("receipt_80mm.record.json");
    const std::string data = Example("receipt_80mm.data.json");
    std::string bytes;
    std::string printed;
    {
        // The scope ends the redirection before the checks, so their output reaches the real
        // destination. One rendering that succeeds and one that fails are both captured.
        StdoutCapture capture;
        bytes = Engine(record, data).bytes;
        Engine("not a record", data);
        printed = capture.Text();
    }
    // Shows that a full receipt was rendered, so the silence checked next is not that of a
    // rendering that did nothing.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(EngineRender, LoadingTheEngineAloneCreatesNothing) {
    // A process of its own that loads only liborva_pos: its output is the
    // bytes and nothing else, and its directory holds only the two inputs.
    ScratchDir dir(/*withWorkDir=*/false);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the probe reads it.
    std::ofstream(dir.path() / "record.json", std::ios::binary) << Example("receipt_80mm.record.json");
    std::ofstream(dir.path() / "data.json", std::ios::binary) << Example("receipt_80mm.data.json");
    // The probe writes its status line to standard error, which is dropped here; what is left to
    // compare is the rendering alone.
    const std::string output = CommandOutput(std::string(ORVA_ENGINE_PROBE_PATH) + " record.json data.json 2>/dev/null");
    EXPECT_EQ(output, Engine(Example("receipt_80mm.record.json"), Example("receipt_80mm.data.json")).bytes);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.json", "record.json"}));
}

TEST(EngineRender, RuleLinesGoToTheHostsSinkOnly) {
    OptionsPtr options(orva_pos_options_new());
    ASSERT_NE(options, nullptr);
    std::vector<std::string> lines;
    // A lambda without captures converts to the plain function pointer that a C interface takes,
    // so the vector travels through the user pointer. It has to live for as long as renderings use
    // these options.
    ASSERT_EQ(orva_pos_options_set_rule_output(
                  options.get(),
                  [](void* user, const char* line, size_t length) {
                      // The length sets the end of the line. An empty line arrives as a call of
                      // its own, the second entry expected below.
                      static_cast<std::vector<std::string>*>(user)->emplace_back(line, length);
                  },
                  &lines),
              0);
    std::string printed;
    {
        StdoutCapture capture;
        EXPECT_EQ(Engine(Example("receipt_80mm.record.json"), Example("receipt_80mm.data.json"), options.get()).status, 0);
        printed = capture.Text();
    }
    EXPECT_EQ(printed, "");
    // The lines get_command prints for this receipt, one call each.
    const std::vector<std::string> expected = {"map size :0", "", "map size :1", "discount ", "128.5",
                                               "(38.000000+36.000000+42.500000+12.000000)=128.500000"};
    // The order counts as well as the text. The last line spells out the sum behind "128.5": 38 +
    // 36 + 42.5 + 12.
    EXPECT_EQ(lines, expected);
}

// A code page the library does not know is an error finding of the rendering,
// at the option; the text is written in the default code page as before and
// the rendering succeeds. A known one gives none.
TEST(EngineRender, AnUnknownCodePageIsAnErrorAndTheTextFallsBackAsBefore) {
    const std::string record =
        Record("ESC", "80", "[" + Element("k", "Text", "default", "\"value\":\"\xC3\xA9\"") + "]", "{\"k\":" + Style() + "}");
    struct Case {
        const char* codePage;
        std::vector<std::string> findings;
    };
    for (const Case& c : {Case{"nosuch", {"2 code_page.unknown  code_page"}}, Case{"windows-1252", {}},
                          Case{"windows-936-2000", {}}}) {
        SCOPED_TRACE(c.codePage);
        OptionsPtr options(orva_pos_options_new());
        // Setting the name succeeds even for "nosuch"; an unknown page shows up only as a finding
        // when something is rendered.
        ASSERT_EQ(orva_pos_options_set_code_page(options.get(), c.codePage), 0);
        orva_pos_result* raw = nullptr;
        ASSERT_EQ(orva_pos_render(record.data(), record.size(), "{}", 2, options.get(), &raw), 0);
        ResultPtr result(raw);
        EXPECT_EQ(FindingLines(result.get()), c.findings);
        // A known page has no finding, so there is no message to read: index 0 would give null,
        // from which no std::string can be made.
        if (c.findings.empty()) continue;
        const std::string message = orva_pos_result_finding_message(result.get(), 0);
        EXPECT_NE(message.find("\"nosuch\" is not one the library knows"), std::string::npos) << message;
        // é as GBK writes it (A8 A6), the fall-back's bytes.
        EXPECT_EQ(Engine(record, "{}", options.get()).bytes, Engine(record, "{}").bytes);
        EXPECT_NE(Engine(record, "{}", options.get()).bytes.find("\xA8\xA6"), std::string::npos);
    }
}

TEST(EngineRender, CodePageAndClockAreTheHostsToChoose) {
    const std::string record =
        Record("ESC", "80", "[" + Element("k", "Text", "default", "\"value\":\"\xC3\xA9\"") + "]", "{\"k\":" + Style() + "}");
    OptionsPtr options(orva_pos_options_new());
    ASSERT_EQ(orva_pos_options_set_code_page(options.get(), "windows-1252"), 0);
    const std::string latin = Engine(record, "{}", options.get()).bytes;
    // é is E9 in windows-1252 and A8 A6 in GBK (the default).
    EXPECT_NE(latin.find("\xE9"), std::string::npos);
    EXPECT_NE(Engine(record, "{}").bytes.find("\xA8\xA6"), std::string::npos);
    // Null takes the choice back: the same options then render as if no code page had ever been
    // set.
    ASSERT_EQ(orva_pos_options_set_code_page(options.get(), nullptr), 0);
    EXPECT_EQ(Engine(record, "{}", options.get()).bytes, Engine(record, "{}").bytes);

    // The clock is asked once per rendering, on the rendering thread.
    std::atomic<int> asked{0};
    ASSERT_EQ(orva_pos_options_set_clock(
                  options.get(),
                  [](void* user) -> int64_t {
                      ++*static_cast<std::atomic<int>*>(user);
                      return 1797942600;
                  },
                  &asked),
              0);
    EXPECT_EQ(Engine(Example("receipt_80mm.record.json"), Example("receipt_80mm.data.json"), options.get()).status, 0);
    // Exactly one call, although this receipt's Time prints the time stored in the record.
    EXPECT_EQ(asked, 1);
}

TEST(EngineRender, SixteenThreadsGiveIdenticalBytes) {
    const std::vector<Ticket> tickets = Tickets();
    std::vector<std::string> expected;
    // The reference bytes are made on one thread before the others start; after that the tickets
    // and these strings are only read, so they need no lock.
    for (const Ticket& ticket : tickets) expected.push_back(Engine(ticket.record, ticket.data).bytes);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run. The
        // rest is shared by reference and outlives the threads, which are joined before the test
        // returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // Each thread starts at another ticket, so different records are rendered side by
                // side. With ten tickets, thread 3 in round 9 takes 12 % 10 = 2, the kitchen
                // ticket, and 40 rounds take each thread through the list four times.
                const size_t which = size_t(t + round) % tickets.size();
                const Ticket& ticket = tickets[which];
                orva_pos_result* result = nullptr;
                const int status = orva_pos_render(ticket.record.data(), ticket.record.size(), ticket.data.data(),
                                                   ticket.data.size(), nullptr, &result);
                size_t length = 0;
                const uint8_t* bytes = orva_pos_result_bytes(result, &length);
                // Threads only count mismatches, in an atomic; the one check is made after the
                // joins.
                if (status != 0 || std::string(reinterpret_cast<const char*>(bytes), length) != expected[which]) ++wrong;
                orva_pos_result_free(result);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

// A total whose formula adds count fields that no element binds: "#{f0}+#{f1}+...".
std::string UnboundFieldsFormula(size_t count) {
    std::string formula;
    // Only the first term goes without a plus sign: a count of 3 gives "#{f0}+#{f1}+#{f2}", and 0
    // gives an empty formula.
    for (size_t i = 0; i < count; ++i) formula += (i ? "+#{f" : "#{f") + std::to_string(i) + "}";
    return formula;
}

// Builds a receipt with one text of two parts, the label "tl" and the value "tv"; the rule in the
// style names "tv" as its key and carries the formula. The formula goes into the JSON as it
// stands, so it must hold no quote or backslash.
std::string TotalRecord(const std::string& formula) {
    const std::string layout = "[" +
                               Element("total", "Text", "default",
                                       R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"tl","value":"T:"},
                                          {"key":"tv","value":""}])") +
                               "]";
    const std::string styles = R"({"tl":{"displayValue":0},"total":)" +
                               Style(R"("rule":{"key":"tv","calcRule":{"formula":")" + formula +
                                     R"(","sets":{"dot":-2,"way":"roud"}}})") +
                               "}";
    return Record("ESC", "80", layout, styles);
}

// The formula is 188,889 characters long. Quoted whole in each of 50 findings it would take over 9
// MB, so the 64 KiB limit holds only if both the number of findings and the quotation in each are
// cut.
TEST(EngineRender, TwentyThousandUnboundFieldsGiveFindingsOfBoundedSize) {
    constexpr size_t kFields = 20000;
    const std::string formula = UnboundFieldsFormula(kFields);
    const std::string record = TotalRecord(formula);
    orva_pos_result* raw = nullptr;
    const int status = orva_pos_render(record.data(), record.size(), "{}", 2, nullptr, &raw);
    ResultPtr result(raw);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(status, ORVA_STATUS_SUCCESS);
    const size_t count = orva_pos_result_finding_count(result.get());
    size_t unknownFields = 0;
    size_t messageBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string code = orva_pos_result_finding_code(result.get(), i);
        unknownFields += code == "formula.unknown_field";
        messageBytes += std::string(orva_pos_result_finding_message(result.get(), i)).size();
    }
    EXPECT_EQ(unknownFields, 50u);
    EXPECT_LT(messageBytes, size_t(64) << 10);
    // The first and the last finding are examined separately below, and count - 1 would wrap
    // around if there were none.
    ASSERT_GE(count, 2u);
    // The formula is quoted up to its 120th character; the count of the rest follows.
    EXPECT_EQ(std::string(orva_pos_result_finding_message(result.get(), 0)),
              "the formula \"" + formula.substr(0, 120) + "...\" (" + std::to_string(formula.size() - 120) +
                  " more characters) names the field \"f0\", which no element binds, so it counts as 0");
    const size_t last = count - 1;
    EXPECT_STREQ(orva_pos_result_finding_code(result.get(), last), "findings.omitted");
    EXPECT_EQ(orva_pos_result_finding_severity(result.get(), last), ORVA_POS_SEVERITY_ERROR);
    // 20,000 unbound fields less the 50 reported make 19,950. This summary comes last and is
    // itself an error.
    EXPECT_STREQ(orva_pos_result_finding_message(result.get(), last),
                 "19950 more findings of the code \"formula.unknown_field\" are left out after the first 50; mend "
                 "those and check again");
}

TEST(GetCommand, TenThousandUnboundFieldsLogBoundedFindings) {
    ScratchDir dir;
    int status = -1;
    GetCommand(dir, TotalRecord(UnboundFieldsFormula(10000)), "{}", status);
    EXPECT_EQ(status, ORVA_STATUS_SUCCESS);
    // Twenty findings are logged, and the count of the rest: each line a few hundred bytes.
    const std::string log = dir.Get("orva_log.log");
    // This formula has 88,889 characters, more than the 65,536 allowed here, so the log cannot
    // hold it in full even once.
    EXPECT_LT(log.size(), size_t(64) << 10);
    EXPECT_NE(log.find("more findings not logged"), std::string::npos);
}

// A record stored through the engine is the one get_command renders; names
// get_command would not look up, and null arguments, write nothing.
TEST(EngineStore, StoresWhereGetCommandReadsAndRefusesWhatItCannotName) {
    ScratchDir dir(/*withWorkDir=*/false);
    const std::string record = R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})";
    // Starts as "?" so that the empty text after the first call shows that a success clears the
    // reason.
    char reason[ORVA_POS_REASON_SIZE] = "?";
    ASSERT_EQ(orva_pos_store_record("g", "n", record.data(), record.size(), reason, sizeof reason), ORVA_STATUS_SUCCESS);
    EXPECT_STREQ(reason, "");
    // The file is named group, "#", name, and holds the record exactly as it was passed.
    EXPECT_EQ(dir.Get("g#n"), record);
    char out[64] = "";
    EXPECT_EQ(get_command("g", "{}", 2, "n", out, sizeof out), ORVA_STATUS_SUCCESS);
    EXPECT_STREQ(out, "1B 40 0D ");

    // A name that could lead out of the directory, by ".." or by a separator of either kind,
    // counts as a record that does not exist, while a missing name is another error. Each reason
    // is matched only in part.
    const struct {
        const char* group;
        const char* name;
        int status;
        const char* reasonPart;
    } cases[] = {
        {"..", "n", ORVA_STATUS_TEMPLATE_NOT_EXIST, "\"..\" cannot be a group or name of a stored record"},
        {"g", "a/b", ORVA_STATUS_TEMPLATE_NOT_EXIST, "\"a/b\" cannot be a group or name"},
        {"g", "a\\b", ORVA_STATUS_TEMPLATE_NOT_EXIST, "cannot be a group or name"},
        {nullptr, "n", ORVA_STATUS_UNKNOWN_ERROR, "no group or name"},
        {"g", nullptr, ORVA_STATUS_UNKNOWN_ERROR, "no group or name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reasonPart);
        EXPECT_EQ(orva_pos_store_record(c.group, c.name, "{}", 2, reason, sizeof reason), c.status);
        EXPECT_NE(std::string(reason).find(c.reasonPart), std::string::npos) << reason;
    }
    // A null record with a length of 1 is refused, and the caller may do without the reason by
    // passing null and 0.
    EXPECT_EQ(orva_pos_store_record("g", "x", nullptr, 1, nullptr, 0), ORVA_STATUS_UNKNOWN_ERROR);
    std::vector<std::string> names;
    // get_command's logs beside it; the one stored record.
    for (const auto& entry : std::filesystem::directory_iterator(dir.work()))
        if (entry.path().filename().string().find('#') != std::string::npos) names.push_back(entry.path().filename());
    // Record files are told by the "#" in their names. Only the first store may have left one, so
    // the refused calls wrote nothing, not even a file under a changed name.
    EXPECT_EQ(names, std::vector<std::string>{"g#n"});
}

// The literal has to change together with the version the library reports.
TEST(EngineVersion, IsTheProjectsVersion) { EXPECT_STREQ(orva_pos_version(), "1.4.0"); }

}  // namespace
