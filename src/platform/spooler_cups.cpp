// PrinterQueue on CUPS, through libcups. The server is the one libcups itself
// would use: CUPS_SERVER, then client.conf, then the local scheduler; the
// encryption likewise (CUPS_ENCRYPTION, client.conf).
#include "platform/spooler.h"

#include <utility>

#include <cups/cups.h>

namespace orva::platform {

namespace {

// How long a connection to the print server may take: libcups's own
// connections wait as long.
constexpr int kConnectTimeoutMs = 30000;

struct HttpCloser {
    void operator()(http_t* http) const noexcept { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpCloser>;

struct DestFreer {
    void operator()(cups_dest_t* dest) const noexcept { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFreer>;

// One queue on one private connection to the server, so no connection
// outlives the call that opened the queue. job_ is the job this handle still
// answers for: created and not yet accepted by the server.
class CupsQueue final : public PrinterQueue {
public:
    CupsQueue(HttpPtr http, std::string name) : http_(std::move(http)), name_(std::move(name)) {}
    ~CupsQueue() override {
        if (job_ != 0) CancelJob();
    }
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    bool StartRawDocument(const std::string& documentName) override {
        if (job_ != 0) return false;
        job_ = cupsCreateJob(http_.get(), name_.c_str(), documentName.c_str(), 0, nullptr);
        if (job_ == 0) return false;
        // The one and only document of the job (last_document 1), streamed;
        // the raw format keeps every filter away from the bytes.
        if (cupsStartDocument(http_.get(), name_.c_str(), job_, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE)
            return false;
        sending_ = true;
        return true;
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (!sending_) return false;
        return cupsWriteRequestData(http_.get(), reinterpret_cast<const char*>(data), size) == HTTP_STATUS_CONTINUE;
    }

    bool FinishDocument() override {
        if (!sending_) return false;
        sending_ = false;
        // The server checks the document only once it has all of it (a
        // request too large is refused here).
        if (cupsFinishDocument(http_.get(), name_.c_str()) > IPP_STATUS_OK_CONFLICTING) return false;
        job_ = 0;
        return true;
    }

private:
    void CancelJob() noexcept {
        // The connection may be stuck in the middle of a request: cancel on a
        // fresh one. A failure leaves nothing more to do.
        if (httpReconnect2(http_.get(), kConnectTimeoutMs, nullptr) != 0) return;
        cupsCancelJob2(http_.get(), name_.c_str(), job_, 0);
    }

    HttpPtr http_;
    std::string name_;
    int job_ = 0;
    bool sending_ = false;
};

}  // namespace

PrinterQueuePtr OpenPrinterQueue(const std::string& name) {
    if (name.empty()) return nullptr;
    HttpPtr http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                              nullptr));
    if (!http) return nullptr;
    // Asked first: a job for a missing queue fails with a misleading error
    // after the server has taken the request.
    DestPtr dest(cupsGetNamedDest(http.get(), name.c_str(), nullptr));
    if (!dest) return nullptr;
    return std::make_unique<CupsQueue>(std::move(http), dest->name);
}

std::string PrintSystemErrorText() {
    if (cupsLastError() == IPP_STATUS_OK) return std::string();
    const char* text = cupsLastErrorString();
    return text != nullptr ? text : std::string();
}

}  // namespace orva::platform
