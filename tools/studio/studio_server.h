// The designer's HTTP server: the page, and the JSON requests it makes to
// render, check, open, save, store, download and print a template record,
// and to list the printers it can render for.
//
// It listens on 127.0.0.1 alone. Every request must carry the session token
// (the "token" query parameter or the X-Orva-Token header) and a loopback
// Host header naming its port (AccessGuard); any other is refused with 403.
// Request bodies are bounded (kMaxRequestBytes; 413 beyond, whatever their
// transfer or content coding), and so are the time a request may take to
// arrive and the connections read at once (BoundedServer).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orva::studio {

// A record over the engine's own limit for records is refused anyway; the
// bound keeps a runaway request from filling the memory of the till.
constexpr size_t kMaxRequestBytes = 8 * 1024 * 1024;

struct StudioFinding {
    int severity;  // an orva_pos_severity
    std::string code;
    std::string key;
    std::string location;
    std::string message;
};

// One rendering of a record with data, as the page shows it.
struct StudioRendering {
    int status = 0;
    std::string reason;                 // empty after a success
    std::string bytes;                  // the printer commands
    std::vector<StudioFinding> findings;
    std::string png;                    // the preview of the bytes; empty when none was asked for
    bool label = false;                 // the bytes are a label program
    std::vector<std::string> warnings;  // of the preview: commands it skipped
};

// A status and its reason in words (empty after a success).
struct StudioOutcome {
    int status = 0;
    std::string reason;
};

// A built-in printer profile, as the page offers it.
struct StudioProfile {
    std::string id;             // what render takes as its printer ("epson", "tm-t88v")
    std::string vendor;
    std::string model;
    std::vector<int> papersMm;  // the paper widths it takes, in millimetres, the usual one first
};

// What the server does its work with: the engine, the previews and the
// print system, as the host provides them. Each may throw std::exception;
// the request then fails with 500 and the exception's text.
struct StudioBackend {
    // The record (its stored text) rendered with data for printer (the id
    // of a printer profile; empty for none, the library's own bytes); the
    // preview drawn when withPreview, as that printer prints it, a receipt
    // on a roll of paperMm (58 or 80; 0 for the width the record names). A
    // printer the engine does not know is a failed rendering (its status and
    // reason), not an exception.
    std::function<StudioRendering(const std::string& record, const std::string& data, const std::string& printer,
                                  bool withPreview, int paperMm)>
        render;
    // The engine's built-in printer profiles, in its order.
    std::function<std::vector<StudioProfile>()> profiles;
    // The names of the print system's queues.
    std::function<std::vector<std::string>()> printers;
    // bytes sent to queue (a queue name or socket://HOST[:PORT]) as one raw job.
    std::function<StudioOutcome(const std::string& queue, const std::string& bytes)> print;
    // The files: the text of the record file at path; record saved to the
    // file at path (returns its absolute path); record stored as GROUP#NAME
    // where get_command finds it (returns the file's absolute path). Each
    // throws StudioRefusal with the answer's status and the reason when it
    // cannot be done (record_files.h has the designer's own open and save).
    std::function<std::string(const std::string& path)> open;
    std::function<std::string(const std::string& path, const std::string& record)> save;
    std::function<std::string(const std::string& group, const std::string& name, const std::string& record)> store;
};

// What a request asks that cannot be done: answered with status (an HTTP
// status: 400 a bad request, 404 nothing there, 409 refused by the system,
// 413 too large, 422 a rendering that failed) and {"error": what()}.
class StudioRefusal : public std::runtime_error {
public:
    StudioRefusal(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// What the page opens with.
struct StudioStart {
    std::string record;
    std::string data;
    std::string recordPath;  // where the record came from; empty for a new one
    std::string dataPath;
};

// Serves the designer on 127.0.0.1:port (0: a free port the system picks)
// until SIGINT or SIGTERM arrives, then stops and returns 0. The URL to open
// (with the token) is written to out as one line, once the port is bound.
// SIGINT and SIGTERM are blocked in the calling thread and in those it
// starts. Throws std::runtime_error when the port cannot be bound.
int RunStudio(const StudioBackend& backend, const StudioStart& start, int port, std::ostream& out);

}  // namespace orva::studio
