#include "cloud/template_retrieval.h"

#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "cloud/service_status.h"
#include "platform/file_io.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::cloud;
using orva::testing::ScratchDir;

TEST(BuildConditionBody, SelectionsInsertedVerbatim) {
    struct Case {
        const char* types;
        const char* codes;
        const char* body;
    };
    const Case cases[] = {
        {nullptr, nullptr, R"({"template_types":[],"template_codes":[]})"},
        {"", "", R"({"template_types":[],"template_codes":[]})"},
        {R"(["1"])", nullptr, R"({"template_types":["1"],"template_codes":[]})"},
        {nullptr, R"(["A", "B"])", R"({"template_types":[],"template_codes":["A", "B"]})"},
        {"not json", "[", R"({"template_types":not json,"template_codes":[})"},  // the host's to get right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(buildConditionBody(c.types, c.codes), c.body);
    }
}

// Documents named after their URLs; every call remembered. A layout URL
// "fail" fails the download; "big" gives three documents of 11 MiB each.
struct FakeFetch {
    std::vector<std::string> calls;
    DocumentFetcher fetcher() {
        return [this](const char* layout, const char* style, const char* outer) {
            auto name = [](const char* url) { return url != nullptr ? std::string(url) : std::string("(none)"); };
            calls.push_back(name(layout) + " " + name(style) + " " + name(outer));
            if (name(layout) == "fail") return TemplateDocuments{{}, {}, {}, "layout document at fail: refused"};
            if (name(layout) == "big") {
                const std::string big(size_t(11) << 20, 'b');
                return TemplateDocuments{big, big, big, {}};
            }
            return TemplateDocuments{layout ? "L:" + name(layout) : "", style ? "S:" + name(style) : "",
                                     outer ? "O:" + name(outer) : "", {}};
        };
    }
};

std::string Member(const std::string& record, const char* key) {
    cJSON* root = cJSON_Parse(record.c_str());
    const cJSON* item = cJSON_GetObjectItem(root, key);
    std::string text = cJSON_IsString(item) ? item->valuestring : cJSON_IsNull(item) ? "(null)" : "(missing)";
    cJSON_Delete(root);
    return text;
}

constexpr const char* kUrls = R"("innerJson":"l","innerStyleJson":"s","outerJson":"o")";

TEST(ParseConditionReply, StatusStoredRecordsAndTheList) {
    const std::string urls = kUrls;
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::string out;
        std::vector<std::string> records;  // stored record names
        size_t fetches;
    };
    const Case cases[] = {
        {"one template with empty items", R"({"code":200,"result":[{"id":"T","command":"ESC",)" + urls + R"(,"items":[]}]})",
         0, R"([{"id":"T","command":"ESC","outerJson":"O:o","items":[]}])", {"T#"}, 1},
        {"no items: stored, yet status 1", R"({"code":0,"result":[{"id":"T","command":"ESC",)" + urls + "}]}", 1,
         R"([{"id":"T","command":"ESC","outerJson":"O:o"}])", {"T#"}, 1},
        {"no command: not stored", R"({"code":200,"result":[{"id":"T",)" + urls + R"(,"items":[]}]})", 0,
         R"([{"id":"T",)" + urls + R"(,"items":[]}])", {}, 0},
        {"an id that is not a text: not stored",
         R"({"code":200,"result":[{"id":7,"command":"ESC",)" + urls + R"(,"items":[]}]})", 0,
         R"([{"id":7,"command":"ESC",)" + urls + R"(,"items":[]}])", {}, 0},
        {"a URL missing: not stored",
         R"({"code":200,"result":[{"id":"T","command":"ESC","innerJson":"l","outerJson":"o","items":[]}]})", 0,
         R"([{"id":"T","command":"ESC","innerJson":"l","outerJson":"o","items":[]}])", {}, 0},
        {"inner entries: with a code stored, without one left as it is",
         R"({"code":200,"result":[{"id":"T","items":[{"id":"I","code":"C","command":"TSC",)" + urls +
             R"(},{"id":"J","command":"TSC",)" + urls + "}]}]}",
         0, R"([{"id":"T","items":[{"id":"I","code":"C","command":"TSC","outerJson":"O:o"},{"id":"J","command":"TSC",)" +
                urls + "}]}]",
         {"I#C"}, 1},
        {"the last entry decides: no items last",
         R"({"code":200,"result":[{"id":"A","items":[]},{"id":"B"}]})", 1, R"([{"id":"A","items":[]},{"id":"B"}])",
         {}, 0},
        {"the last entry decides: items last",
         R"({"code":200,"result":[{"id":"B"},{"id":"A","items":[]}]})", 0, R"([{"id":"B"},{"id":"A","items":[]}])",
         {}, 0},
        {"items that are not an array", R"({"code":200,"result":[{"id":"A","items":{}}]})", 1,
         R"([{"id":"A","items":{}}])", {}, 0},
        {"an empty result", R"({"code":200,"result":[]})", 1, "", {}, 0},
        {"a result that is not an array", R"({"code":200,"result":{"id":"A"}})", 1, "", {}, 0},
        {"no code", R"({"result":[{"id":"A","items":[]}]})", 1, "", {}, 0},
        {"not JSON", "<html>", 1, "", {}, 0},
        {"nothing", "", 1, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        FakeFetch fetch;
        std::string out = "unchanged";
        const int status = parseConditionReply(c.reply, out, fetch.fetcher());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.out.empty() ? "unchanged" : c.out);
        EXPECT_EQ(fetch.calls.size(), c.fetches);
        std::vector<std::string> stored;
        for (const auto& entry : std::filesystem::directory_iterator(dir.work()))
            if (entry.path().filename() != "orva_log.log") stored.push_back(entry.path().filename().string());
        EXPECT_EQ(stored, c.records);
    }
}

TEST(ParseConditionReply, RecordMembers) {
    ScratchDir dir;
    FakeFetch fetch;
    std::string out;
    const std::string reply =
        R"({"code":200,"result":[)"
        R"({"id":"A","command":"ESC","width":"80",)" + std::string(kUrls) + R"(,"items":[)"
        R"({"id":"A","code":"\u5c0f","command":5,"height":"40","innerJson":"l2","innerStyleJson":3,"outerJson":null}]}]})";
    ASSERT_EQ(parseConditionReply(reply, out, fetch.fetcher()), 0);
    EXPECT_EQ(fetch.calls, (std::vector<std::string>{"l s o", "l2 (none) (none)"}));

    const std::string top = dir.Get("A#");
    EXPECT_TRUE(std::regex_match(top, std::regex("\\{\n\t\"innerJson\":\t\"L:l\",\n\t\"innerStyleJson\":\t\"S:s\",\n"
                                                 "\t\"outerJson\":\t\"O:o\",\n\t\"command\":\t\"ESC\",\n"
                                                 "\t\"width\":\t\"80\",\n\t\"height\":\tnull\n\\}")))
        << top;
    // The inner name in the ANSI code page; members that are not texts give null or empty documents.
    const std::string inner = dir.Get("A#\xD0\xA1");
    EXPECT_EQ(Member(inner, "innerJson"), "L:l2");
    EXPECT_EQ(Member(inner, "innerStyleJson"), "");
    EXPECT_EQ(Member(inner, "outerJson"), "");
    EXPECT_EQ(Member(inner, "command"), "(null)");
    EXPECT_EQ(Member(inner, "width"), "(null)");
    EXPECT_EQ(Member(inner, "height"), "40");
    EXPECT_EQ(out, R"([{"id":"A","command":"ESC","width":"80","outerJson":"O:o","items":[)"
                   "{\"id\":\"A\",\"code\":\"\xE5\xB0\x8F\",\"command\":5,\"height\":\"40\",\"outerJson\":\"\"}]}]");
}

TEST(ParseConditionReply, UnusableDocumentsKeepTheStoredRecord) {
    struct Case {
        const char* name;
        const char* layoutUrl;
        const char* logged;
    };
    const Case cases[] = {
        {"a failed download", "fail", "template \"A#\" not stored, its record kept: layout document at fail: refused"},
        {"33 MiB together", "big",
         "template \"A#\" not stored, its record kept: the documents together hold 34603008 bytes, more than a "
         "record may (33554432)"},
    };
    ScratchDir dir;  // one for all cases: the run-time log stays where it was first opened
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.work() / "B#");
        dir.Put("A#", "the record that works");
        FakeFetch fetch;
        std::string out;
        const std::string entry = std::string(R"({"id":"A","command":"ESC","innerJson":")") + c.layoutUrl +
                                  R"(","innerStyleJson":"s","outerJson":"o","items":[]})";
        // The failure decides the status, whatever the last entry holds; the others are stored.
        const std::string reply = R"({"code":200,"result":[)" + entry +
                                  R"(,{"id":"B","command":"ESC","innerJson":"l","innerStyleJson":"s","outerJson":"o","items":[]}]})";
        EXPECT_EQ(parseConditionReply(reply, out, fetch.fetcher()), 999);
        EXPECT_EQ(dir.Get("A#"), "the record that works");
        EXPECT_EQ(Member(dir.Get("B#"), "innerJson"), "L:l");
        EXPECT_EQ(out, "[" + entry + R"(,{"id":"B","command":"ESC","outerJson":"O:o","items":[]}])");
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST(FetchTemplateDocuments, EmptyOrNoUrlsDownloadNothing) {
    const TemplateDocuments documents = fetchTemplateDocuments(nullptr, "", nullptr);
    EXPECT_EQ(documents.layout, "");
    EXPECT_EQ(documents.style, "");
    EXPECT_EQ(documents.outer, "");
    EXPECT_EQ(documents.failure, "");
}

TEST(ParseConditionReply, ServiceFailureBecomesTheLastStatus) {
    ScratchDir dir;
    FakeFetch fetch;
    std::string out;
    EXPECT_EQ(parseConditionReply("{\"code\":402,\"message\":\"\xE6\xA8\xA1\",\"result\":[{\"id\":\"A\"}]}", out,
                                  fetch.fetcher()),
              402);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ServiceStatus::Instance().Take(402), std::string("\xC4\xA3"));
}

// Templates fetched while others render them: a record read at any moment is
// a whole record, the one before or the one after, never cut or empty.
TEST(WriteTemplateRecord, ReplacedWholeWhileRead) {
    ScratchDir dir;
    const std::string layouts[] = {std::string(150000, 'x'), std::string(40000, 'y')};
    std::string stored[2];
    for (int i = 0; i < 2; ++i) {
        writeTemplateRecord("T#", layouts[i], "{}", "{}", "ESC", "80", nullptr);
        stored[i] = dir.Get("T#");
        ASSERT_EQ(Member(stored[i], "innerJson"), layouts[i]);
    }
    std::atomic<bool> fetching{true};
    std::atomic<int> broken{0};
    std::vector<std::thread> fetchers;
    for (int f = 0; f < 8; ++f)
        fetchers.emplace_back([&, f] {
            for (int i = 0; i < 40; ++i)
                writeTemplateRecord("T#", layouts[(i + f) % 2], "{}", "{}", "ESC", "80", nullptr);
        });
    std::vector<std::thread> renderers;
    for (int r = 0; r < 4; ++r)
        renderers.emplace_back([&] {
            while (fetching) {
                const std::string text = orva::platform::ReadWholeFile(dir.work() / "T#");
                if (text != stored[0] && text != stored[1]) ++broken;
            }
        });
    for (std::thread& thread : fetchers) thread.join();
    fetching = false;
    for (std::thread& thread : renderers) thread.join();
    EXPECT_EQ(broken, 0);
}

}  // namespace
