// orva-pos studio through its HTTP interface: the real tool on a free port
// of 127.0.0.1, a real CUPS scheduler for printing, and the tool's own
// render command (get_command for stored records) to hold the bytes against.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include "support/cups_server.h"
#include "tools/studio/studio_process.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Lets a unique_ptr release a whole cJSON tree. unique_ptr does not call its deleter for a null
// pointer, so the result of a failed parse can be held as well.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// {"name": text, ...} as JSON text.
std::string Object(const std::vector<std::pair<std::string, std::string>>& members) {
    // Building the text through cJSON escapes quotes, backslashes and newlines in the values. The
    // tests need this, because whole records, themselves JSON, travel as string members.
    Json json(cJSON_CreateObject());
    for (const auto& [name, text] : members) cJSON_AddStringToObject(json.get(), name.c_str(), text.c_str());
    // cJSON allocates the printed text and leaves it to the caller, so it is copied into a string
    // before being freed.
    char* printed = cJSON_PrintUnformatted(json.get());
    std::string text(printed);
    cJSON_free(printed);
    return text;
}

// A member that is missing or not a string gives a marker with its name, so a comparison fails
// with a readable text instead of reading a null pointer. This also holds when json itself is
// null.
std::string Text(const Json& json, const char* name) {
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(json.get(), name);
    return cJSON_IsString(member) ? member->valuestring : "<no text " + std::string(name) + ">";
}

// The fallback -1000 is none of the statuses expected in these tests, so a missing number cannot
// pass as 0 or 4.
int Number(const Json& json, const char* name) {
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(json.get(), name);
    return cJSON_IsNumber(member) ? member->valueint : -1000;
}

std::string FromBase64(const std::string& text) {
    // Every four characters decode to three bytes, which is the room the decoder needs. For "TQ=="
    // that is 3 bytes.
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    // Text that is not base64, such as the marker from Text, becomes a second marker and so fails
    // the comparison.
    if (length < 0) return "<not base64>";
    bytes.resize(size_t(length));
    // The decoder counts the padding as bytes.
    for (size_t at = text.size(); at > 0 && text[at - 1] == '='; --at) bytes.pop_back();
    return bytes;
}

// The findings as "CODE KEY LOCATION" lines, in order.
std::string FindingLines(const cJSON* findings) {
    // A null array gives an empty text. Each finding must hold all three members as strings,
    // because valuestring is read without a check.
    std::string lines;
    const cJSON* finding = nullptr;
    cJSON_ArrayForEach(finding, findings) {
        // Every part is followed by a space, the last one too, so expected lines end in a space
        // before the newline.
        for (const char* part : {"code", "key", "location"})
            lines += std::string(cJSON_GetObjectItemCaseSensitive(finding, part)->valuestring) + " ";
        lines += "\n";
    }
    return lines;
}

// The bytes orva-pos render writes with these arguments.
std::string ToolBytes(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), args.begin(), args.end());
    // The file goes to the current directory under a fixed name, so each call overwrites the one
    // before, and the caller needs a ScratchDir in place.
    all.insert(all.end(), {"-o", "tool.bin"});
    const ToolRun run = RunTool(all);
    // A failed run is reported with the tool's own message but does not end the calling test.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ScratchDir::ReadFile("tool.bin");
}

// A TCP connection to 127.0.0.1:port made by hand, for clients that send as
// no HTTP library would: slowly, or more than any body may hold.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // Whether all of bytes were sent (false once the server closed).
    bool Send(const std::string& bytes) const {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t wrote = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += size_t(wrote);
        }
        return true;
    }
    // Whether the server has sent something (or closed) within ms milliseconds.
    bool Answered(int ms) const {
        pollfd polled{fd_, POLLIN, 0};
        return poll(&polled, 1, ms) > 0;
    }
    // What the server sends until it closes, or until seconds pass without a byte.
    std::string Receive(int seconds) const {
        std::string got;
        char buffer[4096];
        while (Answered(seconds * 1000)) {
            const ssize_t read = recv(fd_, buffer, sizeof buffer, 0);
            if (read <= 0) break;
            got.append(buffer, size_t(read));
        }
        return got;
    }

private:
    int fd_;
    bool connected_ = false;
};

// The kB of a line ("VmHWM:   123 kB") of /proc/PID/status; -1 when missing.
long StatusKb(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

class Studio : public ::testing::Test {
protected:
    httplib::Result Post(const std::string& path, const std::string& body,
                         const httplib::Headers& headers = {}) const {
        httplib::Headers sent = headers;
        // The token is added just when the caller gave none. Headers is a multimap, so adding it
        // regardless would send two; a case that passes an empty or wrong token gets exactly that
        // one sent.
        if (sent.count("X-Orva-Token") == 0) sent.emplace("X-Orva-Token", studio->token());
        // The client lives for this one request. The returned Result owns its response, so it
        // stays valid afterwards.
        return Client().Post(path.c_str(), sent, body, "application/json");
    }
    Json PostJson(const std::string& path, const std::string& body) const {
        const httplib::Result result = Post(path, body);
        // With no reply at all the caller gets an empty object, and Text and Number then return
        // their markers, which fail the caller's expectations.
        if (!result) return Json(cJSON_CreateObject());
        EXPECT_EQ(result->status, 200) << path << ": " << result->body;
        return Json(cJSON_Parse(result->body.c_str()));
    }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", studio->port());
        client.set_read_timeout(60);
        return client;
    }
    // Declared before studio on purpose: the child inherits the scratch directory as its current
    // one, and since members are destroyed in reverse order, it is stopped before the directory
    // object goes.
    ScratchDir dir;
    std::unique_ptr<StudioProcess> studio = std::make_unique<StudioProcess>();
};

// The page's rendering and check of the bundled examples: the very bytes
// orva-pos render writes, a PNG preview, the findings orva-pos check lists.
TEST_F(Studio, RenderAndCheckGiveTheToolsBytesAndFindings) {
    for (const char* example : {"receipt_80mm", "label_60x40"}) {
        SCOPED_TRACE(example);
        const std::string record = ExampleRecord(example);
        const std::string data = ExampleData(example);
        const std::string expected = ToolBytes({ExampleFile(example, "record"), ExampleFile(example, "data")});
        ASSERT_FALSE(expected.empty());

        const Json rendered = PostJson("/api/render", Object({{"record", record}, {"data", data}}));
        EXPECT_EQ(Number(rendered, "status"), 0);
        EXPECT_EQ(FromBase64(Text(rendered, "bytes")), expected);
        EXPECT_EQ(FromBase64(Text(rendered, "png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(cJSON_IsTrue(cJSON_GetObjectItem(rendered.get(), "label")), std::string(example) == "label_60x40");

        const ToolRun check = RunTool({"check", ExampleFile(example, "record"), ExampleFile(example, "data"), "--json"});
        const Json toolFindings(cJSON_Parse(check.out.c_str()));
        const Json checked = PostJson("/api/check", Object({{"record", record}, {"data", data}}));
        EXPECT_EQ(FindingLines(cJSON_GetObjectItem(checked.get(), "findings")), FindingLines(toolFindings.get()));
        EXPECT_EQ(cJSON_GetObjectItem(checked.get(), "bytes"), nullptr);
    }
    // A misspelt style member is found at its style entry, with the member meant, and at its element.
    std::string record = ExampleRecord("receipt_80mm");
    const std::string bold = "\\\"shopName\\\": {\\\"bold\\\"";
    ASSERT_NE(record.find(bold), std::string::npos);
    record.replace(record.find(bold), bold.size(), "\\\"shopName\\\": {\\\"bld\\\"");
    const Json checked = PostJson("/api/check", Object({{"record", record}, {"data", ExampleData("receipt_80mm")}}));
    EXPECT_EQ(FindingLines(cJSON_GetObjectItem(checked.get(), "findings")),
              "member.unknown shopName innerStyleJson.shopName \n"
              "element.style_member_missing shopName innerJson[1] \ntime.fixed printTime innerJson[3] \n");
}

// A record saved to a file and stored as GROUP#NAME: the file holds the
// record as sent, and get_command renders the stored one to the page's bytes.
TEST_F(Studio, SavedAndStoredRecordsRenderToThePagesBytes) {
    for (const char* example : {"receipt_80mm", "label_60x40"}) {
        SCOPED_TRACE(example);
        const std::string record = ExampleRecord(example);
        const std::string data = ExampleData(example);
        const Json rendered = PostJson("/api/render", Object({{"record", record}, {"data", data}}));
        const std::string bytes = FromBase64(Text(rendered, "bytes"));
        ASSERT_FALSE(bytes.empty());

        const std::string file = std::string(example) + ".saved.json";
        // An older file is put there first, so the save has to replace existing content. The text
        // is shorter than a record, and the exact comparison below would show any remains of it.
        std::ofstream(file) << "the old file";
        const Json saved = PostJson("/api/save", Object({{"path", file}, {"record", record}}));
        EXPECT_EQ(Text(saved, "path"), (dir.path() / file).string());
        EXPECT_EQ(ScratchDir::ReadFile(file), record);
        EXPECT_EQ(ToolBytes({file, ExampleFile(example, "data")}), bytes);

        const Json stored = PostJson("/api/store", Object({{"group", "studio"}, {"name", example}, {"record", record}}));
        // The reply names the full path, and the file name is group, "#" and name:
        // studio#receipt_80mm for the first example.
        EXPECT_EQ(Text(stored, "path"), (dir.work() / (std::string("studio#") + example)).string());
        EXPECT_EQ(dir.Get(std::string("studio#") + example), record);
        // Renders the stored record by group and name, the lookup a program would use, instead of
        // by its file path.
        EXPECT_EQ(ToolBytes({"--group", "studio", "--name", example, ExampleFile(example, "data")}), bytes);

        const Json opened = PostJson("/api/open", Object({{"path", file}}));
        EXPECT_EQ(Text(opened, "text"), record);
        const httplib::Result download = Post("/api/download", Object({{"record", record}, {"data", data}}));
        ASSERT_TRUE(download);
        EXPECT_EQ(download->status, 200);
        // The download's body is the raw bytes, with no JSON or base64 around them, so it is
        // compared directly.
        EXPECT_EQ(download->body, bytes);
        EXPECT_EQ(download->get_header_value("Content-Type"), "application/octet-stream");
    }
    // Each save left its file alone beside it, no temporary one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    // directory_iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    // The list is exact: the two saved files, the stored records' directory, and the tool.bin that
    // ToolBytes leaves. A further file written in this test has to be added here in sorted order.
    EXPECT_EQ(names, (std::vector<std::string>{"label_60x40.saved.json", "pos_sdk_temp", "receipt_80mm.saved.json",
                                               "tool.bin"}));
    const httplib::Result missing = Post("/api/open", Object({{"path", "no_such.record.json"}}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("no_such.record.json"), std::string::npos) << missing->body;
    // A directory that does not exist: refused with the system's reason, nothing written.
    const httplib::Result refused = Post("/api/save", Object({{"path", "no/such/dir/r.json"}, {"record", "{}"}}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find("no/such/dir/r.json"), std::string::npos) << refused->body;
}

// Names the library would not look up are refused, and nothing is written.
TEST_F(Studio, StoreRefusesUnsafeNames) {
    const struct {
        const char* group;
        const char* name;
    } cases[] = {{"..", "x"}, {".", "x"}, {"a/b", "x"}, {"a\\b", "x"}, {"g", ".."}, {"g", "../../etc"}, {"g", "a\\b"}};
    const auto before = Contents(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "#" + c.name);
        const httplib::Result result = Post("/api/store", Object({{"group", c.group}, {"name", c.name}, {"record", "{}"}}));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        EXPECT_NE(result->body.find("cannot be a group or name"), std::string::npos) << result->body;
    }
    // Has to come before the request below, which does write a file.
    EXPECT_EQ(Contents(dir.path()), before);
    // The group alone (GROUP#, no name) is as get_command reads it.
    const httplib::Result groupOnly = Post("/api/store", Object({{"group", "g"}, {"record", "{}"}}));
    ASSERT_TRUE(groupOnly);
    EXPECT_EQ(groupOnly->status, 200) << groupOnly->body;
    EXPECT_EQ(dir.Get("g#"), "{}");
}

// A member of the wrong kind is the request's fault, named in the answer;
// nothing is written.
TEST_F(Studio, MembersThatAreNoTextsAreNamed) {
    const struct {
        const char* path;
        const char* body;
        const char* member;
    } cases[] = {
        {"/api/store", R"({"group": 5, "name": "n", "record": "{}"})", "group"},
        {"/api/store", R"({"group": "g", "name": true, "record": "{}"})", "name"},
        {"/api/store", R"({"group": "g", "name": "n", "record": null})", "record"},
        {"/api/store", R"({"group": ["g"], "record": "{}"})", "group"},
        {"/api/store", R"({"group": "g", "record": {"command": "ESC"}})", "record"},
        {"/api/save", R"({"path": "r.json", "record": 7})", "record"},
        {"/api/save", R"({"path": {}, "record": "{}"})", "path"},
        {"/api/open", R"({"path": 1})", "path"},
    };
    const auto before = Contents(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const httplib::Result result = Post(c.path, c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        EXPECT_NE(result->body.find(std::string("\\\"") + c.member + "\\\" is not a text"), std::string::npos)
            << result->body;
    }
    EXPECT_EQ(Contents(dir.path()), before);
}

// Forty connections that each send their request line and then a byte of
// their headers a second, for ever, take no reader for longer than the head's
// deadline: the page is answered while they go on (where it was not answered
// at all).
TEST_F(Studio, SlowClientsDoNotStopThePage) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(studio->port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    std::atomic<bool> done{false};
    std::thread trickle([&slow, &done, this] {
        const std::string line = "GET /?token=" + studio->token() + " HTTP/1.1\r\n";
        const std::string headers = "Host: 127.0.0.1:" + std::to_string(studio->port()) + "\r\nX-Slow: ";
        for (const auto& connection : slow) connection->Send(line);
        for (size_t at = 0; !done; ++at) {
            for (const auto& connection : slow) connection->Send(at < headers.size() ? headers.substr(at, 1) : "a");
            for (int tenth = 0; tenth < 10 && !done; ++tenth) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Every slow connection has been accepted and has begun its head.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    httplib::Client client("127.0.0.1", studio->port());
    client.set_connection_timeout(20);
    client.set_read_timeout(20);
    const httplib::Result page = client.Get("/api/start", {{"X-Orva-Token", studio->token()}});
    done = true;
    trickle.join();
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("\"record\""), std::string::npos) << page->body;
}

// A chunked body with the token is refused once it passes 8 MiB, as a body
// of a declared length is: the server holds no more of it than that.
TEST_F(Studio, ChunkedBodiesAreBoundedAsOthers) {
    const auto upload = [this](size_t bytes) {
        RawConnection connection(studio->port());
        EXPECT_TRUE(connection.connected());
        connection.Send("POST /api/render HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(studio->port()) +
                        "\r\nX-Orva-Token: " + studio->token() +
                        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A JSON object, so that only its size can be refused.
        const std::string opening = "{\"record\": \"";
        connection.Send("c\r\n" + opening + "\r\n");  // 12 bytes
        const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
        // A client that stops sending once it has an answer, as a browser does.
        for (size_t sent = opening.size(); sent < bytes && !connection.Answered(0); sent += 0x10000)
            if (!connection.Send(chunk)) break;
        connection.Send("2\r\n\"}\r\n0\r\n\r\n");
        return connection.Receive(20);
    };
    const std::string answer = upload(20 * 1024 * 1024);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 300);
    EXPECT_NE(answer.find("larger than 8 MiB"), std::string::npos) << answer.substr(0, 300);

    // The memory the server ever held grows by less than half of a 128 MiB body.
    const long before = StatusKb(studio->pid(), "VmHWM");
    ASSERT_GT(before, 0);
    const std::string large = upload(128 * 1024 * 1024);
    EXPECT_EQ(large.rfind("HTTP/1.1 413", 0), 0u) << large.substr(0, 300);
    EXPECT_LT(StatusKb(studio->pid(), "VmHWM") - before, 64 * 1024);
    // A small body that expands past the bound: 20 MiB of blanks in some 20 kB of deflate.
    const std::string expanded = "{\"record\": \"" + std::string(20 * 1024 * 1024, ' ') + "\"}";
    std::string deflated(compressBound(uLong(expanded.size())), '\0');
    uLongf deflatedSize = uLongf(deflated.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                        reinterpret_cast<const Bytef*>(expanded.data()), uLong(expanded.size()), 9),
              Z_OK);
    deflated.resize(deflatedSize);
    const httplib::Result compressed = Post("/api/render", deflated, {{"Content-Encoding", "deflate"}});
    ASSERT_TRUE(compressed);
    EXPECT_EQ(compressed->status, 413) << compressed->body.substr(0, 300);
    // The page is still answered.
    EXPECT_EQ(Number(PostJson("/api/check", Object({{"record", ExampleRecord("receipt_80mm")}})), "status"), 0);
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Store writes as the library writes its own files: into no pos_sdk_temp
// that is a link or that others may write into (409 with the reason,
// nothing written), and each record for its owner alone.
TEST_F(Studio, StoreKeepsTheLibrarysRulesForItsDirectory) {
    const std::string store = Object({{"group", "g"}, {"name", "n"}, {"record", "{}"}});
    namespace fs = std::filesystem;
    fs::remove(dir.work());
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.work());
    const httplib::Result linked = Post("/api/store", store);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 409);
    EXPECT_NE(linked->body.find("pos_sdk_temp is not used: it is a symbolic link"), std::string::npos) << linked->body;
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));

    fs::remove(dir.work());
    fs::create_directory(dir.work());
    fs::permissions(dir.work(), fs::perms::all);
    const httplib::Result open = Post("/api/store", store);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->status, 409);
    EXPECT_NE(open->body.find("others may write into it (mode 0777)"), std::string::npos) << open->body;
    EXPECT_TRUE(fs::is_empty(dir.work()));

    // A record an older designer left readable by all is replaced by a private one.
    fs::permissions(dir.work(), fs::perms::owner_all);
    dir.Put("g#n", "old");
    fs::permissions(dir.work() / "g#n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read);
    const Json stored = PostJson("/api/store", store);
    EXPECT_EQ(Text(stored, "path"), (dir.work() / "g#n").string());
    EXPECT_EQ(dir.Get("g#n"), "{}");
    EXPECT_EQ(ModeOf(dir.work() / "g#n"), 0600u);
}

// Under a umask of 000 the directory Store makes and the record are the user's alone.
TEST(StudioStore, AnOpenUmaskLeavesTheRecordPrivate) {
    ScratchDir dir;
    std::filesystem::remove(dir.work());
    const mode_t previous = umask(0);
    std::unique_ptr<StudioProcess> studio = std::make_unique<StudioProcess>();
    umask(previous);
    httplib::Client client("127.0.0.1", studio->port());
    client.set_read_timeout(60);
    const httplib::Result result = client.Post("/api/store", {{"X-Orva-Token", studio->token()}},
                                               Object({{"group", "g"}, {"name", "n"}, {"record", "{}"}}),
                                               "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(ModeOf(dir.work()), 0700u);
    EXPECT_EQ(ModeOf(dir.work() / "g#n"), 0600u);
    EXPECT_EQ(dir.Get("g#n"), "{}");
}

// The printers the page offers: every built-in profile of the engine, the
// library's own ("classic") among them, with the papers each takes.
TEST_F(Studio, ProfilesListTheEnginesPrinters) {
    const httplib::Result result = Client().Get("/api/profiles", {{"X-Orva-Token", studio->token()}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    const Json json(cJSON_Parse(result->body.c_str()));
    const cJSON* profiles = cJSON_GetObjectItemCaseSensitive(json.get(), "profiles");
    ASSERT_TRUE(cJSON_IsArray(profiles)) << result->body;
    std::vector<std::string> ids;
    const cJSON* profile = nullptr;
    cJSON_ArrayForEach(profile, profiles) {
        ids.push_back(cJSON_GetObjectItemCaseSensitive(profile, "id")->valuestring);
        if (ids.back() != "epson") continue;
        EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(profile, "vendor")->valuestring, "Epson");
        EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(profile, "model")->valuestring, "ESC/POS standard");
        char* papers = cJSON_PrintUnformatted(cJSON_GetObjectItemCaseSensitive(profile, "papers"));
        EXPECT_STREQ(papers, "[80,58]");
        cJSON_free(papers);
    }
    EXPECT_NE(std::find(ids.begin(), ids.end(), "classic"), ids.end()) << result->body;
    EXPECT_NE(std::find(ids.begin(), ids.end(), "epson"), ids.end()) << result->body;
}

// A render or check for a printer: its bytes, its findings; none (absent or
// "") is the library's own bytes; an unknown one is the engine's failure,
// answered as any rendering's, not as a failed request.
TEST_F(Studio, RenderAndCheckFollowThePrinter) {
    // One line of text with a letter GBK lacks: "ß" prints as "?" in the library's own bytes.
    const std::string record =
        "{\"command\": \"ESC\", \"width\": \"80\", \"outerJson\": \"{}\", \"innerJson\": \"[{\\\"id\\\": 1, "
        "\\\"title\\\": \\\"Greeting\\\", \\\"type\\\": \\\"Text\\\", \\\"key\\\": \\\"greeting\\\", "
        "\\\"action\\\": \\\"default\\\", \\\"value\\\": \\\"Grüße\\\"}]\", \"innerStyleJson\": \"{\\\"greeting\\\": "
        "{\\\"bold\\\": 0, \\\"row_height\\\": \\\"1.2\\\", \\\"fontSize\\\": 0, \\\"scale\\\": 1, \\\"color\\\": 0, "
        "\\\"align\\\": 0, \\\"width\\\": 1, \\\"reverse\\\": 0, \\\"backgroundColor\\\": \\\"#ffffff\\\", "
        "\\\"fontFamily\\\": \\\"SimSun\\\"}}\"}";
    const Json none = PostJson("/api/render", Object({{"record", record}}));
    ASSERT_EQ(Number(none, "status"), 0) << Text(none, "reason");
    const std::string ownBytes = FromBase64(Text(none, "bytes"));
    ASSERT_NE(ownBytes.find("Gr\xa8\xb9?e"), std::string::npos);  // ü in GBK, ß as "?"
    const Json empty = PostJson("/api/render", Object({{"record", record}, {"printer", ""}}));
    EXPECT_EQ(FromBase64(Text(empty, "bytes")), ownBytes);

    const Json epson = PostJson("/api/render", Object({{"record", record}, {"printer", "epson"}}));
    EXPECT_EQ(Number(epson, "status"), 0) << Text(epson, "reason");
    EXPECT_EQ(Text(epson, "reason"), "");
    const std::string epsonBytes = FromBase64(Text(epson, "bytes"));
    EXPECT_FALSE(epsonBytes.empty());
    EXPECT_NE(epsonBytes, ownBytes);
    EXPECT_EQ(FromBase64(Text(epson, "png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
    const httplib::Result download = Post("/api/download", Object({{"record", record}, {"printer", "epson"}}));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->body, epsonBytes);

    // The library's own code page cannot print "ß"; the printer's can.
    const Json ownCheck = PostJson("/api/check", Object({{"record", record}}));
    EXPECT_EQ(FindingLines(cJSON_GetObjectItem(ownCheck.get(), "findings")),
              "text.unprintable greeting innerJson[0] \n");
    const Json epsonCheck = PostJson("/api/check", Object({{"record", record}, {"printer", "epson"}}));
    EXPECT_EQ(Number(epsonCheck, "status"), 0);
    EXPECT_EQ(FindingLines(cJSON_GetObjectItem(epsonCheck.get(), "findings")), "");

    for (const char* path : {"/api/render", "/api/check"}) {
        SCOPED_TRACE(path);
        const Json unknown = PostJson(path, Object({{"record", record}, {"printer", "no-such-printer"}}));
        EXPECT_EQ(Number(unknown, "status"), 999);
        EXPECT_NE(Text(unknown, "reason").find("\"no-such-printer\""), std::string::npos) << Text(unknown, "reason");
        EXPECT_EQ(Text(unknown, "bytes"), path == std::string("/api/render") ? "" : "<no text bytes>");
    }
    const httplib::Result notText = Post("/api/render", "{\"record\": \"{}\", \"printer\": 7}");
    ASSERT_TRUE(notText);
    EXPECT_EQ(notText->status, 400);
    EXPECT_NE(notText->body.find("\\\"printer\\\""), std::string::npos) << notText->body;
}

// Requests without the token, with another one, for another host, or too
// large are refused before any work.
TEST_F(Studio, RequestsThatAreNotThePagesAreRefused) {
    const std::string good = Object({{"record", ExampleRecord("receipt_80mm")}, {"data", "{}"}});
    // As long as the real token, so a comparison of lengths alone would not refuse it; the row
    // "token cut short" covers a differing length.
    const std::string wrongToken = std::string(studio->token().size(), '0');
    const std::string hostPort = ":" + std::to_string(studio->port());
    const struct Case {
        const char* name;
        std::string target;
        httplib::Headers headers;
        std::string body;
        // The rows for token and host send the good body, so their 403 comes from the headers
        // alone. The large body is 8388609 spaces, which is not JSON either: 413 instead of 400
        // shows that the size is judged first.
        int status;
    } cases[] = {
        {"the token", "/api/render", {}, good, 200},
        {"localhost", "/api/render", {{"Host", "localhost" + hostPort}}, good, 200},
        {"no token", "/api/render", {{"X-Orva-Token", ""}}, good, 403},
        {"wrong token", "/api/render", {{"X-Orva-Token", wrongToken}}, good, 403},
        {"token cut short", "/api/render", {{"X-Orva-Token", studio->token().substr(1)}}, good, 403},
        {"foreign host", "/api/render", {{"Host", "evil.example"}}, good, 403},
        {"foreign host, our port", "/api/render", {{"Host", "evil.example" + hostPort}}, good, 403},
        {"other port", "/api/render", {{"Host", "127.0.0.1:1"}}, good, 403},
        {"8 MiB and one byte", "/api/render", {}, std::string(8 * 1024 * 1024 + 1, ' '), 413},
        {"not JSON", "/api/render", {}, "record=x", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const httplib::Result result = Post(c.target, c.body, c.headers);
        // A Result without a response must not be dereferenced, so this ends the test with the
        // transport's error.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status) << result->body.substr(0, 200);
    }
    // The page itself: with the token in its address, and without.
    httplib::Client client = Client();
    // The page takes its token from the address, as a browser opening a link cannot add a header
    // of its own.
    const httplib::Result page = client.Get(("/?token=" + studio->token()).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page must carry the token, because the requests to the API need it in the X-Orva-Token
    // header.
    EXPECT_NE(page->body.find(studio->token()), std::string::npos);
    EXPECT_EQ(page->get_header_value("Content-Security-Policy").rfind("default-src 'self'", 0), 0u);
    // This client sends no token header, so the script and the API path are refused just like the
    // page itself.
    for (const std::string& target : std::vector<std::string>{"/", "/?token=" + wrongToken, "/studio.js", "/api/start"}) {
        SCOPED_TRACE(target);
        const httplib::Result refused = client.Get(target.c_str());
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403);
        EXPECT_EQ(refused->body.find("<html"), std::string::npos);
    }
}

// Arguments it cannot serve with end it before it listens.
TEST(StudioArguments, BadArgumentsEndItBeforeItListens) {
    ScratchDir dir;
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"studio", "--port", "x"}, 64, "--port takes a port number"},
        {{"studio", "--port", "65536"}, 64, "--port takes a port number"},
        {{"studio", "--port", "-1"}, 64, "--port takes a port number"},
        {{"studio", "a", "b", "c"}, 64, "orva-pos studio"},
        {{"studio", "no_such.record.json"}, 66, "no_such.record.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // A started studio prints its address on standard output, so empty output shows that it
        // did not get that far.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Studio, InterruptOrTerminateStopsWithExit0) {
    // Stop returns -1 for a process that the signal killed, so 0 shows that the tool caught the
    // signal and exited by itself.
    EXPECT_EQ(studio->Stop(SIGINT), 0);
    // A second process is needed for the other signal, as the fixture's one has ended.
    StudioProcess second;
    EXPECT_EQ(second.Stop(SIGTERM), 0);
}

// Printing through a private CUPS scheduler: the job holds the rendered
// bytes; a queue that does not exist gives the engine's reason.
TEST(StudioPrint, PrintsToACupsQueueAndShowsWhyPrintingFailed) {
    ScratchDir dir;
    CupsServer server;
    SocketPrinter printer;
    server.AddRawQueue("orva_studio_receipt", printer.port());
    // Started last, since it needs the scheduler's socket path in its environment, and therefore
    // destroyed first, while the scheduler and printer still exist.
    StudioProcess studio({}, {"CUPS_SERVER=" + server.socketPath()});
    httplib::Client client("127.0.0.1", studio.port());
    client.set_read_timeout(60);
    const httplib::Headers headers = {{"X-Orva-Token", studio.token()}};

    const httplib::Result printers = client.Get("/api/printers", headers);
    ASSERT_TRUE(printers);
    // The whole reply is compared: the private scheduler has this one queue, and printers of the
    // machine must not show up.
    EXPECT_EQ(printers->body, "{\"printers\":[\"orva_studio_receipt\"]}");

    const std::string expected = ToolBytes({ExampleFile("receipt_80mm", "record"), ExampleFile("receipt_80mm", "data")});
    const struct {
        const char* queue;
        int status;
        const char* reasonPart;
    } cases[] = {
        {"orva_studio_receipt", 0, ""},
        {"orva_no_such_queue", 4, "no printer queue \"orva_no_such_queue\" could be opened"},
        {"socket://127.0.0.1:99999", 4, "not a network printer address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const httplib::Result result = client.Post(
            "/api/print", headers,
            Object({{"queue", c.queue}, {"record", ExampleRecord("receipt_80mm")}, {"data", ExampleData("receipt_80mm")}}),
            "application/json");
        ASSERT_TRUE(result);
        // A print that fails is still HTTP 200. The engine's status and reason are in the JSON
        // body.
        EXPECT_EQ(result->status, 200);
        const Json outcome(cJSON_Parse(result->body.c_str()));
        EXPECT_EQ(Number(outcome, "status"), c.status);
        // find with an empty text matches everything, so the successful row needs its own check
        // that the reason is empty.
        if (*c.reasonPart == '\0') {
            EXPECT_EQ(Text(outcome, "reason"), "");
        } else {
            EXPECT_NE(Text(outcome, "reason").find(c.reasonPart), std::string::npos) << result->body;
        }
    }
    // Read after all rows have run: one job in total means that the two failing rows sent nothing
    // to this printer.
    const std::vector<std::string> jobs = printer.WaitForJobs(1);
    // The scheduler's error log is shown on failure, since the job passes through it on its way to
    // the printer.
    ASSERT_EQ(jobs.size(), 1u) << server.ErrorLog();
    EXPECT_EQ(jobs[0], expected);
}

}  // namespace
