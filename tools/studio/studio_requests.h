// The designer's JSON requests answered apart from HTTP: what the server does
// with the path and body of each, the page's token and Host already checked.
// The server hands it every request it admits; the fuzz target drives it with
// a backend of its own.
#pragma once

#include <mutex>
#include <string>

#include "studio/studio_server.h"

namespace orva::studio {

// An answer: its HTTP status, content type and body, and the headers it adds.
struct StudioAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string attachment;  // the file name a download is saved as; empty for none
};

class StudioRequests {
public:
    // backend and start must outlive the object.
    StudioRequests(const StudioBackend& backend, const StudioStart& start);

    // Whether path is one of the requests ("/api/render"), and whether it is
    // posted with a JSON body (else asked for with GET).
    static bool IsRequest(const std::string& path);
    static bool TakesBody(const std::string& path);

    // The answer to the request for path with body (the text of a POST body;
    // ignored by the GET requests): a JSON text, or {"error": reason} with a
    // status of StudioRefusal's; 500 when the backend throws anything else;
    // 404 for a path that is no request. Safe to call from several threads.
    StudioAnswer Answer(const std::string& path, const std::string& body);

    // The answer {"error": reason} with status, as Answer gives a refusal.
    static StudioAnswer Refusal(int status, const std::string& reason);

private:
    const StudioBackend& backend_;
    const StudioStart& start_;
    std::mutex renderMutex_;  // the previews share one glyph font
};

}  // namespace orva::studio
