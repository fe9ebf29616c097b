#include "studio/studio_server.h"

#include <pthread.h>
#include <signal.h>

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <cjson/cJSON.h>
#include <httplib.h>

#include "studio/access_guard.h"
#include "studio/page_assets.h"
#include "studio/record_files.h"

namespace orva::studio {

namespace {

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// What a request asks that cannot be done: answered with its HTTP status and
// {"error": message}.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

std::string Base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(size_t(length));
    return text;
}

std::string Printed(const Json& json) {
    char* text = cJSON_PrintUnformatted(json.get());
    if (text == nullptr) throw std::runtime_error("out of memory");
    std::string printed(text);
    cJSON_free(text);
    return printed;
}

// The request's body as a JSON object.
Json Body(const httplib::Request& request) {
    Json body(cJSON_ParseWithLength(request.body.data(), request.body.size()));
    if (!cJSON_IsObject(body.get())) throw RequestError(400, "the request is not a JSON object");
    return body;
}

// The text member name of body; fallback when it is absent, and absent is
// refused when there is no fallback.
std::string TextMember(const Json& body, const char* name, const char* fallback = nullptr) {
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(body.get(), name);
    if (member == nullptr && fallback != nullptr) return fallback;
    if (!cJSON_IsString(member)) throw RequestError(400, std::string("the request's \"") + name + "\" is not a text");
    return member->valuestring;
}

void AddText(cJSON* object, const char* name, const std::string& text) {
    cJSON_AddItemToObject(object, name, cJSON_CreateString(text.c_str()));
}

void Reply(httplib::Response& response, const Json& json, int status = 200) {
    response.status = status;
    response.set_content(Printed(json), "application/json; charset=utf-8");
}

void ReplyError(httplib::Response& response, int status, const std::string& message) {
    Json json(cJSON_CreateObject());
    AddText(json.get(), "error", message);
    Reply(response, json, status);
}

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

// The engine refuses records over 32 MiB; a larger file is no record.
constexpr std::uintmax_t kMaxOpenedBytes = 32 * 1024 * 1024;

int PaperMember(const Json& body) {
    const cJSON* paper = cJSON_GetObjectItemCaseSensitive(body.get(), "paper");
    if (paper == nullptr || cJSON_IsNull(paper)) return 0;
    if (!cJSON_IsNumber(paper) || (paper->valueint != 0 && paper->valueint != 58 && paper->valueint != 80))
        throw RequestError(400, "\"paper\" is 58 or 80 (millimetres), or 0 for the record's own width");
    return paper->valueint;
}

// The printer the bytes are for: the id of a printer profile, or "" (also
// when absent or null) for none, the library's own bytes. An id the engine
// does not know is its rendering's failure, answered as every other.
std::string PrinterMember(const Json& body) {
    const cJSON* printer = cJSON_GetObjectItemCaseSensitive(body.get(), "printer");
    if (printer == nullptr || cJSON_IsNull(printer)) return std::string();
    if (!cJSON_IsString(printer))
        throw RequestError(400, "\"printer\" is the id of a printer profile, or \"\" for none");
    return printer->valuestring;
}

// The server with its routes; one per RunStudio.
class Studio {
public:
    Studio(const StudioBackend& backend, const StudioStart& start) : backend_(backend), start_(start) {
        server_.set_payload_max_length(kMaxRequestBytes);
        // The token travels in the page's URL: it must not leave in a Referer.
        server_.set_default_headers({
            {"Content-Security-Policy",
             "default-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"},
        });
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            return Admit(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                            : httplib::Server::HandlerResponse::Handled;
        });
        server_.Get(R"(/[a-z_]*(\.[a-z]+)?)", [this](const httplib::Request& request, httplib::Response& response) {
            ServeAsset(request, response);
        });
        Route("/api/start", false, [this](const Json&, httplib::Response& response) { Start(response); });
        Route("/api/printers", false, [this](const Json&, httplib::Response& response) { Printers(response); });
        Route("/api/profiles", false, [this](const Json&, httplib::Response& response) { Profiles(response); });
        Route("/api/render", true, [this](const Json& body, httplib::Response& response) { Render(body, response, true); });
        Route("/api/check", true, [this](const Json& body, httplib::Response& response) { Render(body, response, false); });
        Route("/api/open", true, [this](const Json& body, httplib::Response& response) { Open(body, response); });
        Route("/api/save", true, [this](const Json& body, httplib::Response& response) { Save(body, response); });
        Route("/api/store", true, [this](const Json& body, httplib::Response& response) { Store(body, response); });
        Route("/api/download", true, [this](const Json& body, httplib::Response& response) { Download(body, response); });
        Route("/api/print", true, [this](const Json& body, httplib::Response& response) { Print(body, response); });
    }

    // Binds 127.0.0.1:port; returns the port bound.
    int Bind(int port) {
        int bound = port;
        if (port == 0) {
            bound = server_.bind_to_any_port("127.0.0.1");
        } else if (!server_.bind_to_port("127.0.0.1", port)) {
            bound = -1;
        }
        if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
        guard_ = std::make_unique<AccessGuard>(bound);
        return bound;
    }

    const std::string& Token() const { return guard_->Token(); }
    void Listen() { server_.listen_after_bind(); }
    bool Running() const { return server_.is_running(); }
    void Stop() { server_.stop(); }

private:
    using Handler = std::function<void(const Json& body, httplib::Response& response)>;

    bool Admit(const httplib::Request& request, httplib::Response& response) const {
        const std::string token = request.has_header("X-Orva-Token") ? request.get_header_value("X-Orva-Token")
                                                                      : request.get_param_value("token");
        if (guard_->HostAllowed(request.get_header_value("Host")) && guard_->TokenMatches(token)) return true;
        response.status = 403;
        response.set_content("refused: this designer answers only its own page\n", "text/plain; charset=utf-8");
        return false;
    }

    // A JSON request: POST with a body when withBody, else GET.
    void Route(const char* path, bool withBody, Handler handler) {
        auto run = [handler, withBody](const httplib::Request& request, httplib::Response& response) {
            try {
                handler(withBody ? Body(request) : Json(), response);
            } catch (const RequestError& error) {
                ReplyError(response, error.status(), error.what());
            } catch (const std::exception& error) {
                ReplyError(response, 500, error.what());
            }
        };
        if (withBody) {
            server_.Post(path, run);
        } else {
            server_.Get(path, run);
        }
    }

    void ServeAsset(const httplib::Request& request, httplib::Response& response) const {
        const PageAsset* asset = FindPageAsset(request.path);
        if (asset == nullptr) {
            response.status = 404;
            response.set_content("no such page\n", "text/plain; charset=utf-8");
            return;
        }
        std::string content(reinterpret_cast<const char*>(asset->bytes), asset->size);
        // The page asks for its scripts and styles, and makes its requests,
        // with the token it was opened with.
        if (request.path == "/")
            for (size_t at = content.find("@TOKEN@"); at != std::string::npos; at = content.find("@TOKEN@", at))
                content.replace(at, 7, guard_->Token());
        response.set_content(content, asset->contentType);
    }

    void Start(httplib::Response& response) const {
        Json json(cJSON_CreateObject());
        AddText(json.get(), "record", start_.record);
        AddText(json.get(), "data", start_.data);
        AddText(json.get(), "recordPath", start_.recordPath);
        AddText(json.get(), "dataPath", start_.dataPath);
        Reply(response, json);
    }

    void Printers(httplib::Response& response) const {
        Json json(cJSON_CreateObject());
        cJSON* names = cJSON_AddArrayToObject(json.get(), "printers");
        for (const std::string& name : backend_.printers()) cJSON_AddItemToArray(names, cJSON_CreateString(name.c_str()));
        Reply(response, json);
    }

    void Profiles(httplib::Response& response) const {
        Json json(cJSON_CreateObject());
        cJSON* profiles = cJSON_AddArrayToObject(json.get(), "profiles");
        for (const StudioProfile& profile : backend_.profiles()) {
            cJSON* item = cJSON_CreateObject();
            cJSON_AddItemToArray(profiles, item);
            AddText(item, "id", profile.id);
            AddText(item, "vendor", profile.vendor);
            AddText(item, "model", profile.model);
            cJSON* papers = cJSON_AddArrayToObject(item, "papers");
            for (const int widthMm : profile.papersMm) cJSON_AddItemToArray(papers, cJSON_CreateNumber(widthMm));
        }
        Reply(response, json);
    }

    StudioRendering Rendered(const Json& body, bool withPreview) {
        const std::string record = TextMember(body, "record");
        const std::string data = TextMember(body, "data", "{}");
        const std::string printer = PrinterMember(body);
        const int paper = PaperMember(body);
        // The previews share one glyph font.
        std::lock_guard<std::mutex> lock(renderMutex_);
        return backend_.render(record, data, printer, withPreview, paper);
    }

    void Render(const Json& body, httplib::Response& response, bool withPreview) {
        const StudioRendering rendering = Rendered(body, withPreview);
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
        Reply(response, json);
    }

    void Open(const Json& body, httplib::Response& response) const {
        const std::string path = TextMember(body, "path");
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) throw RequestError(404, "cannot read " + path + ": no such file");
        if (std::filesystem::file_size(path, error) > kMaxOpenedBytes)
            throw RequestError(413, path + " is larger than any record the engine renders");
        std::ifstream file(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) throw RequestError(404, "cannot read " + path);
        Json json(cJSON_CreateObject());
        AddText(json.get(), "text", text);
        Reply(response, json);
    }

    void Save(const Json& body, httplib::Response& response) const {
        const std::string path = TextMember(body, "path");
        if (path.empty()) throw RequestError(400, "give the file to save the record in");
        try {
            WriteFileAtomically(path, TextMember(body, "record"));
        } catch (const std::runtime_error& error) {
            throw RequestError(409, error.what());
        }
        Json json(cJSON_CreateObject());
        AddText(json.get(), "path", std::filesystem::absolute(path).lexically_normal().string());
        Reply(response, json);
    }

    void Store(const Json& body, httplib::Response& response) const {
        std::string path;
        try {
            path = StoreRecord(TextMember(body, "group"), TextMember(body, "name", ""), TextMember(body, "record"));
        } catch (const std::invalid_argument& error) {
            throw RequestError(400, error.what());
        } catch (const std::runtime_error& error) {
            throw RequestError(409, error.what());
        }
        Json json(cJSON_CreateObject());
        AddText(json.get(), "path", std::filesystem::absolute(path).lexically_normal().string());
        Reply(response, json);
    }

    void Download(const Json& body, httplib::Response& response) {
        const StudioRendering rendering = Rendered(body, false);
        if (rendering.status != 0)
            throw RequestError(422, "status " + std::to_string(rendering.status) + ": " + rendering.reason);
        response.set_header("Content-Disposition", "attachment; filename=\"commands.bin\"");
        response.set_content(rendering.bytes, "application/octet-stream");
    }

    void Print(const Json& body, httplib::Response& response) {
        const std::string queue = TextMember(body, "queue");
        const StudioRendering rendering = Rendered(body, false);
        StudioOutcome outcome{rendering.status, rendering.reason};
        if (rendering.status == 0) outcome = backend_.print(queue, rendering.bytes);
        Json json(cJSON_CreateObject());
        cJSON_AddNumberToObject(json.get(), "status", outcome.status);
        AddText(json.get(), "reason", outcome.reason);
        Reply(response, json);
    }

    const StudioBackend& backend_;
    const StudioStart& start_;
    httplib::Server server_;
    std::unique_ptr<AccessGuard> guard_;
    std::mutex renderMutex_;
};

// Blocks SIGINT and SIGTERM in this thread (and so in every thread it
// starts) while it lives; Wait takes the first that arrives.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void Wait() const {
        int signal = 0;
        while (sigwait(&set_, &signal) != 0) {
        }
    }

private:
    sigset_t set_;
    sigset_t previous_;
};

}  // namespace

int RunStudio(const StudioBackend& backend, const StudioStart& start, int port, std::ostream& out) {
    const StopSignals signals;
    Studio studio(backend, start);
    const int bound = studio.Bind(port);
    std::atomic<bool> ended{false};
    std::thread listener([&studio, &ended] {
        studio.Listen();
        ended = true;
    });
    // Stopping a server that is not yet running would not stop it: the
    // address (and so the first request or signal) comes once it runs.
    while (!studio.Running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended) {
        listener.join();
        throw std::runtime_error("the server on 127.0.0.1:" + std::to_string(bound) + " stopped at once");
    }
    out << "http://127.0.0.1:" << bound << "/?token=" << studio.Token() << std::endl;
    signals.Wait();
    studio.Stop();
    listener.join();
    return 0;
}

}  // namespace orva::studio
