/*
 * Answers the designer's JSON requests without knowing HTTP: a table maps each path to a handler,
 * and Answer finds the route, parses the body if the route takes one, and runs the handler.
 * Handlers read their members from the parsed body, call the host's backend and build a
 * StudioAnswer. They report a bad request by throwing StudioRefusal, which Answer alone turns into
 * an error answer, so none of them needs error handling of its own. Renderings from all threads
 * pass one at a time through a shared mutex.
 */
#include "studio/studio_requests.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include <cjson/cJSON.h>

namespace orva::studio {

namespace {

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Rendered bytes and images may hold zero bytes, which would end a cJSON string early, so they
// travel as Base64. EVP_EncodeBlock writes 4 characters for every 3 bytes begun, plus a
// terminator: 4 bytes need 4 * ((4 + 2) / 3) + 1 = 9 places, and the resize then drops the
// terminator to leave 8.
std::string Base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(size_t(length));
    return text;
}

// The printed text is cJSON's own allocation and must go back through cJSON_free once copied.
std::string Printed(const Json& json) {
    char* text = cJSON_PrintUnformatted(json.get());
    if (text == nullptr) throw std::runtime_error("out of memory");
    std::string printed(text);
    cJSON_free(text);
    return printed;
}

// The request's body as a JSON object.
Json Body(const std::string& text) {
    // A text that does not parse gives null, which cJSON_IsObject also rejects, so broken JSON and
    // a JSON array or number get the same 400.
    Json body(cJSON_ParseWithLength(text.data(), text.size()));
    if (!cJSON_IsObject(body.get())) throw StudioRefusal(400, "the request is not a JSON object");
    return body;
}

// The text member name of body; fallback when it is absent, and absent is
// refused when there is no fallback.
std::string TextMember(const Json& body, const char* name, const char* fallback = nullptr) {
    // Only an absent member takes the fallback: an explicit null is refused with 400 even where
    // there is one, unlike in PrinterMember and PaperMember.
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(body.get(), name);
    if (member == nullptr && fallback != nullptr) return fallback;
    if (!cJSON_IsString(member)) throw StudioRefusal(400, std::string("the request's \"") + name + "\" is not a text");
    return member->valuestring;
}

// The new string item belongs to object from here on and is freed with it.
void AddText(cJSON* object, const char* name, const std::string& text) {
    cJSON_AddItemToObject(object, name, cJSON_CreateString(text.c_str()));
}

StudioAnswer JsonAnswer(const Json& json, int status = 200) {
    return {status, "application/json; charset=utf-8", Printed(json), std::string()};
}

StudioAnswer ErrorAnswer(int status, const std::string& reason) {
    Json json(cJSON_CreateObject());
    AddText(json.get(), "error", reason);
    return JsonAnswer(json, status);
}

// Returns a bare pointer that nothing owns yet: the caller must attach it to an object that a Json
// holds, as Render does.
cJSON* FindingsArray(const std::vector<StudioFinding>& findings) {
    cJSON* array = cJSON_CreateArray();
    for (const StudioFinding& finding : findings) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddNumberToObject(item, "severity", finding.severity);
        AddText(item, "code", finding.code);
        AddText(item, "key", finding.key);
        AddText(item, "location", finding.location);
        AddText(item, "message", finding.message);
        cJSON_AddItemToArray(array, item);
    }
    return array;
}

int PaperMember(const Json& body) {
    const cJSON* paper = cJSON_GetObjectItemCaseSensitive(body.get(), "paper");
    if (paper == nullptr || cJSON_IsNull(paper)) return 0;
    // Compares the double, not valueint, which would cut 58.5 down to 58 and let it through.
    if (!cJSON_IsNumber(paper) || (paper->valuedouble != 0 && paper->valuedouble != 58 && paper->valuedouble != 80))
        throw StudioRefusal(400, "\"paper\" is 58 or 80 (millimetres), or 0 for the record's own width");
    return paper->valueint;
}

// The printer the bytes are for: the id of a printer profile, or "" (also
// when absent or null) for none, the library's own bytes. An id the engine
// does not know is its rendering's failure, answered as every other.
std::string PrinterMember(const Json& body) {
    const cJSON* printer = cJSON_GetObjectItemCaseSensitive(body.get(), "printer");
    if (printer == nullptr || cJSON_IsNull(printer)) return std::string();
    if (!cJSON_IsString(printer))
        throw StudioRefusal(400, "\"printer\" is the id of a printer profile, or \"\" for none");
    return printer->valuestring;
}

// What a request's answer is made with.
struct Work {
    const StudioBackend& backend;
    const StudioStart& start;
    std::mutex& renderMutex;
};

// The GET handlers get a null Json, since their routes take no body; they must not read from it.
StudioAnswer Start(Work& work, const Json&) {
    Json json(cJSON_CreateObject());
    AddText(json.get(), "record", work.start.record);
    AddText(json.get(), "data", work.start.data);
    AddText(json.get(), "recordPath", work.start.recordPath);
    AddText(json.get(), "dataPath", work.start.dataPath);
    return JsonAnswer(json);
}

StudioAnswer Printers(Work& work, const Json&) {
    Json json(cJSON_CreateObject());
    cJSON* names = cJSON_AddArrayToObject(json.get(), "printers");
    for (const std::string& name : work.backend.printers()) cJSON_AddItemToArray(names, cJSON_CreateString(name.c_str()));
    return JsonAnswer(json);
}

StudioAnswer Profiles(Work& work, const Json&) {
    Json json(cJSON_CreateObject());
    cJSON* profiles = cJSON_AddArrayToObject(json.get(), "profiles");
    for (const StudioProfile& profile : work.backend.profiles()) {
        cJSON* item = cJSON_CreateObject();
        // Attached while still empty: cJSON links the item itself, so what is added to it below
        // still shows up in the array.
        cJSON_AddItemToArray(profiles, item);
        AddText(item, "id", profile.id);
        AddText(item, "vendor", profile.vendor);
        AddText(item, "model", profile.model);
        cJSON* papers = cJSON_AddArrayToObject(item, "papers");
        for (const int widthMm : profile.papersMm) cJSON_AddItemToArray(papers, cJSON_CreateNumber(widthMm));
    }
    return JsonAnswer(json);
}

// Shared by preview, check, download and print, so that all four read the same members in the same
// way. Without "data" the record is rendered with an empty object.
StudioRendering Rendered(Work& work, const Json& body, bool withPreview) {
    const std::string record = TextMember(body, "record");
    const std::string data = TextMember(body, "data", "{}");
    const std::string printer = PrinterMember(body);
    const int paper = PaperMember(body);
    // Taken only after the members are read, so a malformed request is refused without waiting for
    // another rendering. It is released on return, so encoding the answer or sending a job to a
    // queue does not hold up other renderings.
    std::lock_guard<std::mutex> lock(work.renderMutex);
    return work.backend.render(record, data, printer, withPreview, paper);
}

// A failed rendering is still an HTTP 200: the page finds the failure in "status" and "reason",
// beside the findings that explain it. The members for bytes and preview are left out altogether
// for a check, not sent empty.
StudioAnswer Render(Work& work, const Json& body, bool withPreview) {
    const StudioRendering rendering = Rendered(work, body, withPreview);
    Json json(cJSON_CreateObject());
    cJSON_AddNumberToObject(json.get(), "status", rendering.status);
    AddText(json.get(), "reason", rendering.reason);
    cJSON_AddItemToObject(json.get(), "findings", FindingsArray(rendering.findings));
    if (withPreview) {
        AddText(json.get(), "bytes", Base64(rendering.bytes));
        AddText(json.get(), "png", Base64(rendering.png));
        cJSON_AddBoolToObject(json.get(), "label", rendering.label);
        cJSON* warnings = cJSON_AddArrayToObject(json.get(), "warnings");
        for (const std::string& warning : rendering.warnings)
            cJSON_AddItemToArray(warnings, cJSON_CreateString(warning.c_str()));
    }
    return JsonAnswer(json);
}

StudioAnswer RenderWithPreview(Work& work, const Json& body) { return Render(work, body, true); }
StudioAnswer Check(Work& work, const Json& body) { return Render(work, body, false); }

StudioAnswer PathAnswer(const std::string& path) {
    Json json(cJSON_CreateObject());
    AddText(json.get(), "path", path);
    return JsonAnswer(json);
}

StudioAnswer Open(Work& work, const Json& body) {
    const std::string text = work.backend.open(TextMember(body, "path"));
    Json json(cJSON_CreateObject());
    AddText(json.get(), "text", text);
    return JsonAnswer(json);
}

StudioAnswer Save(Work& work, const Json& body) {
    const std::string path = TextMember(body, "path");
    // TextMember lets an empty text through, so the missing file name is caught here, before the
    // backend is called.
    if (path.empty()) throw StudioRefusal(400, "give the file to save the record in");
    // Every member read before anything is written.
    const std::string record = TextMember(body, "record");
    return PathAnswer(work.backend.save(path, record));
}

StudioAnswer Store(Work& work, const Json& body) {
    // A member that is not a text is the request's fault (400), whatever the store would say.
    const std::string group = TextMember(body, "group");
    // The name may be left out; the store then gets an empty one and decides what that means.
    const std::string name = TextMember(body, "name", "");
    const std::string record = TextMember(body, "record");
    return PathAnswer(work.backend.store(group, name, record));
}

// The answer is the raw file, with no JSON to carry a status in, so here a failed rendering
// becomes a 422 with its status and reason in the error text.
StudioAnswer Download(Work& work, const Json& body) {
    const StudioRendering rendering = Rendered(work, body, false);
    if (rendering.status != 0)
        throw StudioRefusal(422, "status " + std::to_string(rendering.status) + ": " + rendering.reason);
    return {200, "application/octet-stream", rendering.bytes, "commands.bin"};
}

StudioAnswer Print(Work& work, const Json& body) {
    const std::string queue = TextMember(body, "queue");
    const StudioRendering rendering = Rendered(work, body, false);
    // Starts as the rendering's result and is replaced by the queue's only if there are bytes to
    // send: after a failed rendering nothing is printed, and the page reads the rendering's reason
    // in the same two members.
    StudioOutcome outcome{rendering.status, rendering.reason};
    if (rendering.status == 0) outcome = work.backend.print(queue, rendering.bytes);
    Json json(cJSON_CreateObject());
    cJSON_AddNumberToObject(json.get(), "status", outcome.status);
    AddText(json.get(), "reason", outcome.reason);
    return JsonAnswer(json);
}

// One request the page can make. withBody decides both the method the server accepts and whether
// answer receives a parsed object or a null Json.
struct Route {
    const char* path;
    bool withBody;  // POST with a JSON object, else GET
    StudioAnswer (*answer)(Work& work, const Json& body);
};

// The one list of requests: IsRequest, TakesBody and Answer all look here. The server passes on a
// GET only if its path matches /api/[a-z]+, so a new GET path must keep to lower-case letters
// after /api/.
const Route kRoutes[] = {
    {"/api/start", false, Start},        {"/api/printers", false, Printers}, {"/api/profiles", false, Profiles},
    {"/api/render", true, RenderWithPreview}, {"/api/check", true, Check}, {"/api/open", true, Open},
    {"/api/save", true, Save},           {"/api/store", true, Store},        {"/api/download", true, Download},
    {"/api/print", true, Print},
};

// Matches the whole path exactly. The pointer stays valid because the table is static.
const Route* FindRoute(const std::string& path) {
    for (const Route& route : kRoutes)
        if (path == route.path) return &route;
    return nullptr;
}

}  // namespace

StudioRequests::StudioRequests(const StudioBackend& backend, const StudioStart& start)
    : backend_(backend), start_(start) {}

bool StudioRequests::IsRequest(const std::string& path) { return FindRoute(path) != nullptr; }

// False for an unknown path as well as for a GET request, so the server's POST handler refuses
// both with one test, before reading the body.
bool StudioRequests::TakesBody(const std::string& path) {
    const Route* route = FindRoute(path);
    return route != nullptr && route->withBody;
}

StudioAnswer StudioRequests::Refusal(int status, const std::string& reason) { return ErrorAnswer(status, reason); }

StudioAnswer StudioRequests::Answer(const std::string& path, const std::string& body) {
    const Route* route = FindRoute(path);
    if (route == nullptr) return ErrorAnswer(404, "no such request");
    // Built anew for each call and holding only references; the mutex is the object's own, which
    // is what makes concurrent calls take turns at rendering.
    Work work{backend_, start_, renderMutex_};
    try {
        // Parsing happens inside the try, so a malformed body ends as a 400 like any other
        // refusal.
        return route->answer(work, route->withBody ? Body(body) : Json());
    } catch (const StudioRefusal& refusal) {
        // Must come before the std::exception handler: StudioRefusal derives from it, and in the
        // other order a 404 or 409 would go out as a 500.
        return ErrorAnswer(refusal.status(), refusal.what());
    } catch (const std::exception& error) {
        return ErrorAnswer(500, error.what());
    }
}

}  // namespace orva::studio
