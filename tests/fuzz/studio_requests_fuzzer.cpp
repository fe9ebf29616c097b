// The designer's request handling on any body: the first byte picks the
// request (every one the page makes, and one it does not), the rest is the
// body, JSON members of any kind. The backend is a stand-in that renders,
// prints and files nothing: its answers are made of what it was handed, so
// that the replies carry the members' texts back. Whatever the body, the
// answer is one of the statuses the page is told of, a JSON object (or the
// download's bytes), and nothing throws.
#include <cstdint>
#include <memory>
#include <string>

#include <cjson/cJSON.h>

#include "fuzz_support.h"
#include "studio/studio_requests.h"

namespace {

using orva::fuzz::Expect;
namespace studio = orva::studio;

const char* const kPaths[] = {"/api/start",  "/api/printers", "/api/profiles", "/api/render", "/api/check",
                              "/api/open",   "/api/save",     "/api/store",    "/api/download", "/api/print",
                              "/api/unknown"};

studio::StudioBackend StandIn() {
    studio::StudioBackend backend;
    backend.render = [](const std::string& record, const std::string& data, const std::string& printer,
                        bool withPreview, int paperMm) {
        Expect(paperMm == 0 || paperMm == 58 || paperMm == 80, "a paper width the page does not offer");
        studio::StudioRendering rendering;
        // A record that says so fails, as a rendering that did would.
        rendering.status = record.rfind("fail", 0) == 0 ? 1 : 0;
        rendering.reason = rendering.status != 0 ? printer : std::string();
        rendering.bytes = rendering.status == 0 ? record : std::string();
        rendering.findings.push_back({2, data, printer, record.substr(0, 16), data + printer});
        if (withPreview) {
            rendering.png = data;
            rendering.warnings.push_back(printer);
        }
        return rendering;
    };
    backend.profiles = [] { return std::vector<studio::StudioProfile>{{"epson", "Epson", "ESC/POS", {80, 58}}}; };
    backend.printers = [] { return std::vector<std::string>{"receipt", "label"}; };
    backend.print = [](const std::string& queue, const std::string&) { return studio::StudioOutcome{4, queue}; };
    backend.open = [](const std::string& path) {
        if (path.empty()) throw studio::StudioRefusal(404, "cannot read " + path);
        return path;
    };
    backend.save = [](const std::string& path, const std::string&) { return "/saved/" + path; };
    backend.store = [](const std::string& group, const std::string& name, const std::string&) {
        if (group == "..") throw studio::StudioRefusal(400, "\"..\" cannot be a group or name of a stored record");
        return "/stored/" + group + "#" + name;
    };
    return backend;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const studio::StudioBackend backend = StandIn();
    static const studio::StudioStart start{"{}", "{}", "", ""};
    static studio::StudioRequests requests(backend, start);
    const std::string path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    const studio::StudioAnswer answer = requests.Answer(path, body);
    switch (answer.status) {
        case 200:
        case 400:
        case 404:
        case 422:
            break;
        default:
            Expect(false, "a status the page is not told of (500: something threw)");
    }
    Expect(studio::StudioRequests::IsRequest(path) == (path != "/api/unknown"), "an unknown request is known");
    if (answer.status == 404) Expect(path == "/api/unknown" || path == "/api/open", "404 for a known request");
    if (answer.contentType == "application/octet-stream") {
        Expect(path == "/api/download" && answer.status == 200 && answer.attachment == "commands.bin",
               "bytes for another request than download");
        return 0;
    }
    struct JsonDeleter {
        void operator()(cJSON* json) const { cJSON_Delete(json); }
    };
    const std::unique_ptr<cJSON, JsonDeleter> json(cJSON_ParseWithLength(answer.body.data(), answer.body.size()));
    Expect(cJSON_IsObject(json.get()), "an answer that is not a JSON object");
    const cJSON* error = cJSON_GetObjectItemCaseSensitive(json.get(), "error");
    Expect((answer.status == 200) == (error == nullptr), "an error without its status, or a status without its error");
    Expect(error == nullptr || cJSON_IsString(error), "an error that is not a text");
    return 0;
}
