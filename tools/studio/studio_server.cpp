#include "studio/studio_server.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "studio/access_guard.h"
#include "studio/bounded_server.h"
#include "studio/page_assets.h"
#include "studio/studio_requests.h"

namespace orva::studio {

namespace {

// The methods the page uses; any other is refused before its body is read.
const char* const kMethods[] = {"GET", "HEAD", "POST"};

void ReplyText(httplib::Response& response, int status, const char* text) {
    response.status = status;
    response.set_content(text, "text/plain; charset=utf-8");
}

void Reply(httplib::Response& response, const StudioAnswer& answer) {
    response.status = answer.status;
    if (!answer.attachment.empty())
        response.set_header("Content-Disposition", "attachment; filename=\"" + answer.attachment + "\"");
    response.set_content(answer.body, answer.contentType.c_str());
}

// How reading a request's body ended.
enum class BodyRead { kWhole, kTooLarge, kBroken };

// The request's body into body, at most kMaxRequestBytes of it as the
// request means it (a chunked body decoded, a compressed one expanded): the
// reading stops at the first byte beyond, so no more is ever held.
BodyRead ReadBody(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader,
                  std::string& body) {
    // A declared length over the bound is refused before a byte is read.
    if (request.has_header("Content-Length")) {
        const std::string declared = request.get_header_value("Content-Length");
        char* end = nullptr;
        const unsigned long long length = std::strtoull(declared.c_str(), &end, 10);
        if (end != declared.c_str() && *end == '\0') {
            if (length > kMaxRequestBytes) return BodyRead::kTooLarge;
            body.reserve(size_t(length));
        }
    }
    bool tooLarge = false;
    const bool read = reader([&body, &tooLarge](const char* data, size_t length) {
        if (length > kMaxRequestBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (read) return BodyRead::kWhole;
    // cpp-httplib's own bound gives 413 too.
    return tooLarge || response.status == 413 ? BodyRead::kTooLarge : BodyRead::kBroken;
}

// The server with its routes; one per RunStudio.
class Studio {
public:
    Studio(const StudioBackend& backend, const StudioStart& start) : requests_(backend, start) {
        server_.set_payload_max_length(kMaxRequestBytes);
        // The token travels in the page's URL: it must not leave in a Referer.
        server_.set_default_headers({
            {"Content-Security-Policy",
             "default-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"},
        });
        // After the head, before any byte of the body.
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            return Admit(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                            : httplib::Server::HandlerResponse::Handled;
        });
        server_.Get(R"(/[a-z_]*(\.[a-z]+)?)", [this](const httplib::Request& request, httplib::Response& response) {
            ServeAsset(request, response);
        });
        server_.Get(R"(/api/[a-z]+)", [this](const httplib::Request& request, httplib::Response& response) {
            if (StudioRequests::TakesBody(request.path)) return ReplyText(response, 404, "no such page\n");
            Reply(response, requests_.Answer(request.path, std::string()));
        });
        // Every POST, so that no body is ever read whole by cpp-httplib itself.
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) { Posted(request, response, reader); });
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
        // Built from bound, not port: HostAllowed compares against this number, and after a
        // request for port 0 the browser names the port the system chose.
        guard_ = std::make_unique<AccessGuard>(bound);
        return bound;
    }

    const std::string& Token() const { return guard_->Token(); }
    void Listen() { server_.listen_after_bind(); }
    bool Running() const { return server_.is_running(); }
    void Stop() { server_.stop(); }

private:
    // A refused request's connection ends with the answer: its body, if
    // any, is never read.
    bool Admit(const httplib::Request& request, httplib::Response& response) {
        const std::string token = request.has_header("X-Orva-Token") ? request.get_header_value("X-Orva-Token")
                                                                      : request.get_param_value("token");
        if (!guard_->HostAllowed(request.get_header_value("Host")) || !guard_->TokenMatches(token)) {
            ReplyText(response, 403, "refused: this designer answers only its own page\n");
            server_.CloseAfterAnswer(request, response);
            return false;
        }
        for (const char* method : kMethods)
            if (request.method == method) return true;
        ReplyText(response, 405, "the designer takes GET and POST requests only\n");
        server_.CloseAfterAnswer(request, response);
        return false;
    }

    void Posted(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
        if (!StudioRequests::TakesBody(request.path)) {
            ReplyText(response, 404, "no such request\n");
            return server_.CloseAfterAnswer(request, response);
        }
        std::string body;
        switch (ReadBody(request, response, reader, body)) {
            case BodyRead::kWhole:
                return Reply(response, requests_.Answer(request.path, body));
            case BodyRead::kTooLarge:
                Reply(response, StudioRequests::Refusal(413, "the request is larger than 8 MiB"));
                break;
            case BodyRead::kBroken:
                Reply(response, StudioRequests::Refusal(400, "the request's body did not arrive whole in time"));
                break;
        }
        server_.CloseAfterAnswer(request, response);
    }

    void ServeAsset(const httplib::Request& request, httplib::Response& response) const {
        const PageAsset* asset = FindPageAsset(request.path);
        if (asset == nullptr) return ReplyText(response, 404, "no such page\n");
        std::string content(reinterpret_cast<const char*>(asset->bytes), asset->size);
        // The page asks for its scripts and styles, and makes its requests,
        // with the token it was opened with.
        if (request.path == "/")
            for (size_t at = content.find("@TOKEN@"); at != std::string::npos; at = content.find("@TOKEN@", at))
                content.replace(at, 7, guard_->Token());
        response.set_content(content, asset->contentType);
    }

    StudioRequests requests_;
    BoundedServer server_;
    std::unique_ptr<AccessGuard> guard_;
};

// Blocks SIGINT and SIGTERM in this thread (and so in every thread it
// starts) while it lives; Wait takes the first that arrives.
class StopSignals {
public:
    // sigwait needs the signals blocked. One that arrives before Wait stays pending and is taken
    // there, so an early Ctrl-C still ends the tool in order once it is up.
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
    // Comes first so that the listener and the server's own threads inherit the blocked mask;
    // declared before studio, it is also destroyed after it, and the old mask returns last.
    const StopSignals signals;
    Studio studio(backend, start);
    const int bound = studio.Bind(port);
    // Set when Listen returns. Without it, a listener that fails at once would leave the loop
    // below waiting for Running for ever.
    std::atomic<bool> ended{false};
    std::thread listener([&studio, &ended] {
        studio.Listen();
        ended = true;
    });
    // Stopping a server that is not yet running would not stop it: the
    // address (and so the first request or signal) comes once it runs.
    while (!studio.Running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended) {
        // Destroying a thread that is still joinable calls std::terminate, so it is joined before
        // the throw.
        listener.join();
        throw std::runtime_error("the server on 127.0.0.1:" + std::to_string(bound) + " stopped at once");
    }
    out << "http://127.0.0.1:" << bound << "/?token=" << studio.Token() << std::endl;
    signals.Wait();
    // Stop makes Listen return, which lets the join finish; the join must come before studio goes,
    // because the listener uses it by reference.
    studio.Stop();
    listener.join();
    return 0;
}

}  // namespace orva::studio
