// Printer profiles through the built libraries: the engine's printer option
// and profile listing, and the nine exports' ORVA_POS_PRINTER setting.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/json_document.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CommandOutput;
using orva::testing::ParseJson;
using orva::testing::ScratchDir;

// The text must match the engine's own listing to the character: the failure tests put it inside
// their expected reasons, and NullListsEveryBuiltIn joins the listed ids with ", " and compares. A
// built-in profile that is added, renamed or moved has to be changed here in the same place and
// order.
constexpr const char* kBuiltInList =
    "classic, epson, tm-t20iii, tm-t88v, tm-t88v-j, pos-5890, zj-5870, pos-80, two-colour-80, raster-58, raster-80, "
    "starprnt, star-mcprint3, star-tsp654, star-tsp143iv, tsc-203, tsc-300, zebra-203, zebra-300, zebra-600";

// Frees the options when the pointer goes out of scope, which also covers a test that an ASSERT
// ends early.
struct OptionsFree {
    void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
};
using OptionsPtr = std::unique_ptr<orva_pos_options, OptionsFree>;

// The same ownership for a rendering's result. Pointers got from the result are read only while
// this owner lives, so the helpers below copy what they keep.
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};
using ResultPtr = std::unique_ptr<orva_pos_result, ResultFree>;

// Reads the file anew at each call, so a test that alters its copy does not disturb another.
std::string Example(const std::string& name) { return ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/" + name); }

// What one rendering of the 80 mm example receipt gave.
struct Rendered {
    int status = -1;
    std::string bytes;
    std::string reason;
    std::vector<std::string> findings;  // "severity code location: message"
};

// Renders the 80 mm receipt with the given options, where null stands for none. Everything is
// copied out of the result before it is freed at the return, so a Rendered can be kept and
// compared with later renderings.
Rendered RenderReceipt(const orva_pos_options* options) {
    const std::string record = Example("receipt_80mm.record.json");
    const std::string data = Example("receipt_80mm.data.json");
    orva_pos_result* raw = nullptr;
    Rendered rendered;
    rendered.status = orva_pos_render(record.data(), record.size(), data.data(), data.size(), options, &raw);
    // Takes over the result before anything else can return. raw starts as null, so a call that
    // hands back no result leaves only the status filled in.
    const ResultPtr result(raw);
    if (!result) return rendered;
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // Copied by length and not as a C string, since printer commands may hold zero bytes.
    rendered.bytes.assign(reinterpret_cast<const char*>(bytes), length);
    rendered.reason = orva_pos_result_reason(result.get());
    // Each finding becomes one line, so that a test can compare the whole list at once: severity
    // 2, code "printer.unknown" and location "printer" give "2 printer.unknown printer: " and then
    // the message.
    for (size_t i = 0; i < orva_pos_result_finding_count(result.get()); ++i)
        rendered.findings.push_back(std::to_string(orva_pos_result_finding_severity(result.get(), i)) + " " +
                                    orva_pos_result_finding_code(result.get(), i) + " " +
                                    orva_pos_result_finding_location(result.get(), i) + ": " +
                                    orva_pos_result_finding_message(result.get(), i));
    return rendered;
}

// The rendering failed for the printer alone: the status, the reason, one finding.
void ExpectPrinterFailure(const Rendered& rendered, const std::string& reason) {
    // These are EXPECTs, so one run shows every part that differs. The findings are compared as a
    // whole list: a second finding, say about the receipt itself, fails the test as surely as a
    // missing one.
    EXPECT_EQ(rendered.status, ORVA_STATUS_UNKNOWN_ERROR);
    EXPECT_EQ(rendered.bytes, "");
    EXPECT_EQ(rendered.reason, reason);
    EXPECT_EQ(rendered.findings, (std::vector<std::string>{"2 printer.unknown printer: " + reason}));
}

TEST(EnginePrinter, AnUnknownIdFailsAtOnceAndEveryRenderingAfter) {
    const OptionsPtr options(orva_pos_options_new());
    ASSERT_NE(options, nullptr);
    // The setter reports the failure itself, and the options remember it for the renderings that
    // follow.
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), "tm-t99"), ORVA_STATUS_UNKNOWN_ERROR);
    const std::string reason = std::string("no built-in printer profile has the id \"tm-t99\" and no profile file can "
                                           "be read at that path (built-in: ") +
                               kBuiltInList + ")";
    // Rendered twice with the same options to show that reporting the failure does not use it up.
    ExpectPrinterFailure(RenderReceipt(options.get()), reason);
    ExpectPrinterFailure(RenderReceipt(options.get()), reason);

    // A printer that can be read ends it; none at all gives the library's own bytes.
    const Rendered plain = RenderReceipt(nullptr);
    // The measure for the comparisons below. It is an ASSERT because two failed renderings would
    // both have empty bytes and compare equal.
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), "epson"), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(RenderReceipt(options.get()).status, 0);
    // An unknown id is set again before null here and before "" below. Each of the two thus has a
    // failure to clear, and would not pass merely because the options were already in order.
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), "tm-t99"), ORVA_STATUS_UNKNOWN_ERROR);
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), nullptr), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(RenderReceipt(options.get()).bytes, plain.bytes);
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), "tm-t99"), ORVA_STATUS_UNKNOWN_ERROR);
    // For the setter an empty string means no printer, as null does. orva_pos_printer_profile
    // differs: there null asks for the whole list and "" is an error.
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), ""), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(RenderReceipt(options.get()).bytes, plain.bytes);

    EXPECT_EQ(orva_pos_options_set_printer(nullptr, "epson"), ORVA_STATUS_UNKNOWN_ERROR);
}

TEST(EnginePrinter, AFileThatIsNoProfileFailsWithItsPath) {
    ScratchDir dir;
    const std::string notJson = (dir.path() / "till.json").string();
    std::ofstream(notJson) << "{\"vendor\": \"Shop\",\n \"model\" \"Till\"}";
    const std::string lacking = (dir.path() / "front.json").string();
    std::ofstream(lacking) << R"({"vendor":"Shop","model":"Till"})";
    const std::string misspelt = (dir.path() / "back.json").string();
    // Inheriting epson supplies everything a profile needs, which leaves the misspelt member as
    // the only thing to complain about.
    std::ofstream(misspelt) << R"({"inherits":"epson","symbolgy":"qr"})";
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    // The first three files can be read, so their reasons begin with the path and say what is
    // wrong inside. A directory cannot be read as a file and gets the same text as an unknown id.
    // The list of known members is compared in full, so a new profile member has to be added here
    // too.
    const Case cases[] = {
        {"not JSON", notJson, "printer profile \"" + notJson + "\": not JSON (line 2, column 10)"},
        {"no papers", lacking,
         "printer profile \"" + lacking +
             "\": \"papers\" is missing (the paper widths the printer takes, the usual one first)"},
        {"unknown member", misspelt,
         "printer profile \"" + misspelt +
             "\": unknown member \"symbolgy\" (known: id, inherits, vendor, model, classic, papers, dpi, codePages, "
             "pageOrder, startPage, doubleByte, startDoubleByte, pictures, red, redDots, cut, drawer, qr, pdf417, "
             "moduleWidth, qrEncoding, replacement, converters, text, fonts, language, printWidth, darkness, speed, "
             "media, downloadedFont)"},
        {"a directory", dir.path().string(),
         "no built-in printer profile has the id \"" + dir.path().string() +
             "\" and no profile file can be read at that path (built-in: " + kBuiltInList + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New options for each case, so that no failure is carried over from the case before.
        const OptionsPtr options(orva_pos_options_new());
        EXPECT_EQ(orva_pos_options_set_printer(options.get(), c.path.c_str()), ORVA_STATUS_UNKNOWN_ERROR);
        ExpectPrinterFailure(RenderReceipt(options.get()), c.reason);
    }

    // The twin that reads: a file inheriting a built-in profile.
    const std::string good = (dir.path() / "good.json").string();
    // Only the model is given; the rest, including the papers whose lack failed above, comes from
    // tm-t88v.
    std::ofstream(good) << R"({"inherits":"tm-t88v","model":"Front till"})";
    const OptionsPtr options(orva_pos_options_new());
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), good.c_str()), ORVA_STATUS_SUCCESS);
    const Rendered rendered = RenderReceipt(options.get());
    EXPECT_EQ(rendered.status, 0) << rendered.reason;
    EXPECT_NE(rendered.bytes, "");
}

TEST(EnginePrinter, TheClassicProfileGivesTheLibrarysOwnBytes) {
    const OptionsPtr options(orva_pos_options_new());
    ASSERT_EQ(orva_pos_options_set_printer(options.get(), "classic"), ORVA_STATUS_SUCCESS);
    // Every bundled example, also those made for another printer.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ORVA_EXAMPLES_DIR)) {
        const std::string file = entry.path().filename().string();
        // Keeps only names that end in ".record.json", which is 12 characters long.
        // "receipt_80mm.record.json" has 24 characters and the suffix at 12, so 12 + 12 matches
        // and "receipt_80mm" is kept. The test for npos has to stay: npos + 12 wraps round to 11,
        // and any unrelated file name of 11 characters would match.
        const size_t suffix = file.rfind(".record.json");
        if (suffix != std::string::npos && suffix + 12 == file.size()) names.push_back(file.substr(0, suffix));
    }
    // Without a lower bound, a wrong or empty examples directory would let the loop below pass
    // without comparing anything.
    ASSERT_GE(names.size(), 6u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string record = Example(name + ".record.json");
        const std::string data = Example(name + ".data.json");
        std::string bytes[2];
        // Index 0 renders with no options and index 1 with the classic profile; the two are
        // compared after the loop.
        const orva_pos_options* choices[2] = {nullptr, options.get()};
        for (int i = 0; i < 2; ++i) {
            orva_pos_result* raw = nullptr;
            ASSERT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), choices[i], &raw), 0);
            const ResultPtr result(raw);
            size_t length = 0;
            const uint8_t* out = orva_pos_result_bytes(result.get(), &length);
            bytes[i].assign(reinterpret_cast<const char*>(out), length);
        }
        // Two outputs that are equal but next to empty would prove nothing.
        EXPECT_GT(bytes[0].size(), 3u);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary texts in full,
        // as EXPECT_EQ would.
        EXPECT_TRUE(bytes[1] == bytes[0]);
    }
}

// The example NAME rendered for printer (null: none): its status, bytes and finding codes.
struct ExampleRendering {
    int status = -1;
    std::string bytes;
    std::vector<std::string> codes;
};
// Options are made even when printer is null, so that case renders with options that never had a
// printer set, not with null options as in RenderReceipt(nullptr).
ExampleRendering RenderExample(const std::string& name, const char* printer) {
    const OptionsPtr options(orva_pos_options_new());
    if (printer != nullptr) {
        // An EXPECT, because googletest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_EQ(orva_pos_options_set_printer(options.get(), printer), ORVA_STATUS_SUCCESS);
    }
    const std::string record = Example(name + ".record.json");
    const std::string data = Example(name + ".data.json");
    orva_pos_result* raw = nullptr;
    ExampleRendering rendering;
    rendering.status = orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &raw);
    const ResultPtr result(raw);
    size_t length = 0;
    const uint8_t* out = orva_pos_result_bytes(result.get(), &length);
    rendering.bytes.assign(reinterpret_cast<const char*>(out), length);
    for (size_t i = 0; i < orva_pos_result_finding_count(result.get()); ++i)
        rendering.codes.push_back(orva_pos_result_finding_code(result.get(), i));
    return rendering;
}

// A part written as a literal is converted up to its first zero byte. The patterns below contain
// none; one that did would be cut short there and match too easily.
bool Holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// The receipts of the examples for Epson's standard table: the letters of each
// language from the page that has them, switched to only where needed, no
// character left out, and far fewer bytes than the library's own.
TEST(EnginePrinter, TheExamplesForEpsonPrintEveryLanguageInItsTable) {
    const ExampleRendering european = RenderExample("receipt_european", "epson");
    ASSERT_EQ(european.status, 0);
    // No finding at all, so no character was reported as replaced or left out.
    EXPECT_EQ(european.codes, std::vector<std::string>{});
    // "Grüße": CP437 (in force after ESC @) has ü (81) and ß (E1); no GBK.
    EXPECT_TRUE(Holds(european.bytes, "Gr\x81\xE1" "e aus K\x94ln"));
    // "Preis €": € from CP858 (ESC t 19, D5), the first Western page after CP437 in
    // epson's order; "Crème brûlée" then stays in CP858.
    EXPECT_TRUE(Holds(european.bytes, "Preis \x1Bt\x13\xD5"));
    // The literal is split before the last e because a hexadecimal escape takes in every hex digit
    // that follows: "\x82e" would be read as one escape. Other patterns here are split for the
    // same reason.
    EXPECT_TRUE(Holds(european.bytes, "Cr\x8Ame br\x96l\x82" "e"));
    // Pictures and codes as the library prints them, but GS w and no ESC r to a printer without red.
    EXPECT_FALSE(Holds(european.bytes, "\x1Br"));
    // At most 60 percent of the size without a printer, in whole numbers: against 1000 bytes, 600
    // passes (6000 <= 6000) and 601 does not.
    EXPECT_LE(european.bytes.size() * 10, RenderExample("receipt_european", nullptr).bytes.size() * 6);

    // Two kinds of switching in one line of text. The Kanji are two bytes each (93 8C and 8B 9E)
    // and the space is still sent in Kanji mode. FS . has to come before ESC t, so that the
    // Cyrillic bytes are taken singly from the page just chosen.
    const ExampleRendering mixed = RenderExample("receipt_mixed", "epson");
    ASSERT_EQ(mixed.status, 0);
    EXPECT_EQ(mixed.codes, std::vector<std::string>{});
    // Kanji through FS C 1 and FS &, left with FS . for Cyrillic from CP866 (ESC t 17): "東京 Москва".
    EXPECT_TRUE(Holds(mixed.bytes, "\x1C" "C\x01\x1C&\x93\x8C\x8B\x9E \x1C.\x1Bt\x11\x8C\xAE\xE1\xAA\xA2\xA0"));
}

// orva_pos_printer_profile's text of id_or_path, or its reason after "reason: ".
std::string ProfileText(const char* idOrPath) {
    // Must hold the longest reason a test compares in full, which includes the whole built-in
    // list.
    char reason[512];
    // The first of two calls: without a buffer it only tells the size needed, counting the closing
    // NUL. 0 means failure, and only then is there a reason to return.
    const size_t needed = orva_pos_printer_profile(idOrPath, nullptr, 0, reason, sizeof reason);
    if (needed == 0) return std::string("reason: ") + reason;
    std::vector<char> json(needed);
    // The second call has exactly the room asked for and must name the same size again. Success
    // also empties the reason, checked next.
    EXPECT_EQ(orva_pos_printer_profile(idOrPath, json.data(), json.size(), reason, sizeof reason), needed);
    EXPECT_STREQ(reason, "");
    return json.data();
}

TEST(EnginePrinterProfile, NullListsEveryBuiltIn) {
    const auto list = ParseJson(ProfileText(nullptr));
    ASSERT_TRUE(cJSON_IsArray(list.get()));
    std::string ids;
    // Follows cJSON's linked list of array items. The ids are joined as in kBuiltInList, so one
    // comparison catches a missing, extra, repeated or misplaced profile.
    for (const cJSON* profile = list->child; profile != nullptr; profile = profile->next) {
        ids += std::string(ids.empty() ? "" : ", ") + cJSON_GetObjectItem(profile, "id")->valuestring;
        EXPECT_TRUE(cJSON_IsObject(cJSON_GetObjectItem(profile, "converters")));
        // The listing shows finished profiles: what a profile took from another stands in it as
        // its own, with no "inherits" left to follow.
        EXPECT_EQ(cJSON_GetObjectItem(profile, "inherits"), nullptr);
    }
    EXPECT_EQ(ids, kBuiltInList);
}

TEST(EnginePrinterProfile, AProfileWithTheSystemsTablesAndTheirConverters) {
    const auto epson = ParseJson(ProfileText("epson"));
    ASSERT_TRUE(cJSON_IsObject(epson.get()));
    const cJSON* pages = cJSON_GetObjectItem(epson.get(), "codePages");
    // Every page of the table decodes here: none is left out.
    EXPECT_EQ(cJSON_GetArraySize(pages), 31);
    // One page followed through two tables: the printer's page number, as a string key, leads to
    // the page's name in "codePages", and that name leads to the system's converter in
    // "converters". For example "19" gives "CP858", which gives "cp858".
    struct Case {
        const char* number;
        const char* name;
        const char* converter;
    };
    for (const Case& c : {Case{"0", "CP437", "cp437"}, Case{"2", "CP850", "cp850"}, Case{"16", "CP1252", "cp1252"},
                          Case{"17", "CP866", "cp866"}, Case{"19", "CP858", "cp858"}, Case{"46", "CP1251", "cp1251"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_STREQ(cJSON_GetObjectItem(pages, c.number)->valuestring, c.name);
        EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(epson.get(), "converters"), c.name)->valuestring,
                     c.converter);
    }
    // The double-byte set has its entry in the same table, under a converter name that is not just
    // its own name in small letters.
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(epson.get(), "converters"), "Shift_JIS")->valuestring,
                 "cp932");

    // A file inheriting it, resolved.
    ScratchDir dir;
    const std::string path = (dir.path() / "back-till.json").string();
    // The file gives no id, so the profile takes the file's name without ".json". Its own dpi of
    // 180 is kept, and the 31 code pages come from epson.
    std::ofstream(path) << R"({"inherits":"epson","dpi":180})";
    const auto file = ParseJson(ProfileText(path.c_str()));
    ASSERT_TRUE(cJSON_IsObject(file.get()));
    EXPECT_STREQ(cJSON_GetObjectItem(file.get(), "id")->valuestring, "back-till");
    EXPECT_EQ(cJSON_GetObjectItem(file.get(), "dpi")->valueint, 180);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(file.get(), "codePages")), 31);
}

TEST(EnginePrinterProfile, TheTextIsWrittenWholeOrNotAtAll) {
    // Starts with a text so that the empty string below proves that success clears the reason.
    char reason[16] = "untouched";
    const size_t needed = orva_pos_printer_profile("zj-5870", nullptr, 0, reason, sizeof reason);
    ASSERT_GT(needed, 100u);
    EXPECT_STREQ(reason, "");

    // Eight bytes more than needed, all 'x', so that any byte written shows up, even one past the
    // end.
    std::vector<char> json(needed + 8, 'x');
    // One byte too few: the call still returns the full size but writes nothing, not even a
    // shortened text. A caller therefore has to compare the returned size with its buffer before
    // reading it.
    EXPECT_EQ(orva_pos_printer_profile("zj-5870", json.data(), needed - 1, nullptr, 0), needed);
    EXPECT_TRUE(std::all_of(json.begin(), json.end(), [](char c) { return c == 'x'; }));
    EXPECT_EQ(orva_pos_printer_profile("zj-5870", json.data(), needed, nullptr, 0), needed);
    // The size includes the NUL, so the text is one shorter, and the byte just after it is still
    // 'x'.
    EXPECT_EQ(std::strlen(json.data()), needed - 1);
    EXPECT_EQ(json[needed], 'x');
    EXPECT_NE(std::string(json.data()).find("\"id\":\t\"zj-5870\""), std::string::npos) << json.data();

    // An unknown id: 0, the buffer as it was, the reason cut to fit.
    std::vector<char> kept(64, 'y');
    // A failure has to leave the caller's buffer alone even though it has room.
    EXPECT_EQ(orva_pos_printer_profile("nosuch", kept.data(), kept.size(), reason, sizeof reason), 0u);
    EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](char c) { return c == 'y'; }));
    EXPECT_STREQ(reason, "no built-in pri");  // 15 bytes and the NUL
    // The reason is optional: a null pointer with size 0 is accepted on failure too.
    EXPECT_EQ(orva_pos_printer_profile("", nullptr, 0, nullptr, 0), 0u);
    EXPECT_EQ(ProfileText(""), std::string("reason: no printer profile given: an empty id (built-in: ") +
                                   kBuiltInList + ")");
}

// get_command under the ORVA_POS_PRINTER setting, read at each call.
class SdkPrinter : public ::testing::Test {
protected:
    // The record is stored under the name "R#N", which is how get_command's arguments "R" and "N"
    // appear joined, also in its log lines.
    void SetUp() override {
        setenv("ORVA_POS_RULE_OUTPUT", "off", 1);
        dir.Put("R#N", Example("receipt_80mm.record.json"));
    }
    // Both settings belong to the whole process, so they are removed here; otherwise later tests
    // in the same run would inherit them.
    void TearDown() override {
        unsetenv("ORVA_POS_PRINTER");
        unsetenv("ORVA_POS_RULE_OUTPUT");
    }

    // The status and the hexadecimal text get_command wrote ("untouched" when none).
    std::pair<int, std::string> Command() {
        const std::string data = Example("receipt_80mm.data.json");
        std::vector<char> out(size_t(1) << 20, '\0');
        // The marker tells a call that wrote nothing from one that wrote an empty text. The
        // returned pair copies the buffer up to its NUL, so it stays valid after the buffer is
        // gone.
        std::strcpy(out.data(), "untouched");
        const int status = get_command("R", data.data(), int(data.size()), "N", out.data(), int(out.size()));
        return {status, out.data()};
    }

    ScratchDir dir;
};

TEST_F(SdkPrinter, UnsetAndClassicGiveTheSameBytes) {
    // The environment the tests are started from may already have the setting.
    unsetenv("ORVA_POS_PRINTER");
    const auto plain = Command();
    ASSERT_EQ(plain.first, 0);
    // Makes sure that real output is compared below, not the marker of a call that wrote nothing.
    ASSERT_GT(plain.second.size(), 100u);
    setenv("ORVA_POS_PRINTER", "classic", 1);
    EXPECT_EQ(Command(), plain);
    // A setting that is present but empty counts as unset.
    setenv("ORVA_POS_PRINTER", "", 1);
    EXPECT_EQ(Command(), plain);
    // Another profile renders too (its bytes are its own).
    setenv("ORVA_POS_PRINTER", "epson", 1);
    EXPECT_EQ(Command().first, 0);
}

TEST_F(SdkPrinter, AnUnknownIdOrBrokenFileGivesNothingAndAnErrorLine) {
    const std::string broken = (dir.path() / "broken.json").string();
    // Complete but for "dots" being 0, so the reason has to point at that member of the first
    // paper.
    std::ofstream(broken) << R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":80,"dots":0,"columnsFontA":48}]})";
    struct Case {
        const char* name;
        std::string setting;
        std::string logged;
    };
    // Each expected text starts at "ERROR]", leaving out whatever the log line has before it, and
    // ends with the line's CR LF, so nothing may follow the reason.
    const Case cases[] = {
        {"unknown id", "nosuch",
         "ERROR] get_command R#N: ORVA_POS_PRINTER: no built-in printer profile has the id \"nosuch\" and no profile "
         "file can be read at that path (built-in: " +
             std::string(kBuiltInList) + ")\r\n"},
        {"broken file", broken,
         "ERROR] get_command R#N: ORVA_POS_PRINTER: printer profile \"" + broken +
             "\": \"papers\"[0] \"dots\" is 0, not a positive whole number\r\n"},
    };
    // For the shell command below, which passes the file's content as one argument; the double
    // quotes keep its spaces from splitting it.
    std::ofstream(dir.path() / "data.json") << Example("receipt_80mm.data.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("ORVA_POS_PRINTER", c.setting.c_str(), 1);
        // Checked in this process first: the status is the error and the output buffer keeps its
        // marker.
        EXPECT_EQ(Command(), std::make_pair(int(ORVA_STATUS_UNKNOWN_ERROR), std::string("untouched")));
        // The run-time log is the process's first directory's: a fresh process logs here.
        std::filesystem::remove(dir.work() / "orva_log.log");
        // The child process inherits ORVA_POS_PRINTER from the setenv above. The old log was
        // removed first, so a line found in it was written for this case.
        EXPECT_EQ(CommandOutput(std::string(ORVA_PROBE_PATH) + " command R N \"$(cat data.json)\" 1000000"),
                  "status=999\nout=\n");
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

}  // namespace
