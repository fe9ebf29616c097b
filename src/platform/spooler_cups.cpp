// PrinterQueue on CUPS, through libcups. The server is the one libcups itself
// would use: CUPS_SERVER, then client.conf, then the local scheduler; the
// encryption likewise (CUPS_ENCRYPTION, client.conf).
#include "platform/spooler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <cups/cups.h>

namespace orva::platform {

namespace {

// Called by libcups when the server has been silent for the whole time-out
// of the connection: 0 ends the exchange with an error, never a longer wait.
int GiveUp(http_t* /*http*/, void* /*data*/) { return 0; }

struct HttpCloser {
    void operator()(http_t* http) const noexcept { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const noexcept { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// The name of the printer or class called name as the server spells it,
// asked on http alone; empty when there is none or the server does not
// answer. (cupsGetNamedDest would also ask the server on a connection of its
// own, which no time-out of ours bounds.)
std::string QueueNameOnServer(http_t* http, const std::string& name) {
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         name.c_str()) != HTTP_URI_STATUS_OK)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    IppPtr answer(cupsDoRequest(http, request, "/"));  // takes the request
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) return {};
    const char* spelled = ippGetString(ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME), 0, nullptr);
    return spelled != nullptr ? spelled : "";
}

// The least time a failed job's cancellation is given, even past the job's
// deadline: a server that still answers must not keep a job of a call that
// reported failure.
constexpr int kLeastCancelMs = 1000;

// The bytes of a document written between two looks at the job's deadline.
constexpr std::size_t kWriteChunk = 64 * 1024;

// Every wait on http from now on at most waitMs (at least a millisecond).
void BoundWaits(http_t* http, int waitMs) { httpSetTimeout(http, std::max(waitMs, 1) / 1000.0, GiveUp, nullptr); }

// One queue on one private connection to the server, so no connection
// outlives the call that opened the queue. job_ is the job this handle still
// answers for: created and not yet accepted by the server. Each step's waits
// are bounded by the time-out and by what is left before the deadline.
class CupsQueue final : public PrinterQueue {
public:
    CupsQueue(HttpPtr http, std::string name, int timeoutMs, JobDeadline deadline)
        : http_(std::move(http)), name_(std::move(name)), timeoutMs_(timeoutMs), deadline_(deadline) {}
    ~CupsQueue() override {
        if (job_ != 0) CancelJob();
    }
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    bool StartRawDocument(const std::string& documentName) override {
        if (job_ != 0 || !BoundStep()) return false;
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
        for (std::size_t at = 0; at < size; at += kWriteChunk) {
            const std::size_t chunk = std::min(kWriteChunk, size - at);
            if (!BoundStep() || cupsWriteRequestData(http_.get(), reinterpret_cast<const char*>(data + at), chunk) !=
                                    HTTP_STATUS_CONTINUE)
                return false;
        }
        return true;
    }

    bool FinishDocument() override {
        if (!sending_) return false;
        sending_ = false;
        if (!BoundStep()) return false;
        // The server checks the document only once it has all of it (a
        // request too large is refused here).
        // The answer itself is looked at: libcups keeps the status of the
        // last answer that came, so a server that never answers would pass
        // for one that took the job (cupsFinishDocument reports just that).
        const std::string resource = "/printers/" + name_;
        IppPtr answer(cupsGetResponse(http_.get(), resource.c_str()));
        if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) return false;
        job_ = 0;
        return true;
    }

    std::string ErrorText() const override {
        if (OutOfTime()) return "the print server had not taken the job when the job's time-out passed";
        return PrintSystemErrorText();
    }

private:
    // Bounds the waits of the next step; false when the deadline has passed.
    bool BoundStep() {
        const int waitMs = WaitWithin(timeoutMs_, deadline_);
        if (waitMs <= 0) return false;
        BoundWaits(http_.get(), waitMs);
        return true;
    }

    // Whether the job's deadline has passed, so that a step failed by it.
    bool OutOfTime() const { return WaitWithin(1, deadline_) == 0; }

    void CancelJob() noexcept {
        // The connection may be stuck in the middle of a request: cancel on a
        // fresh one. A failure leaves nothing more to do.
        const int waitMs = std::max(WaitWithin(timeoutMs_, deadline_), std::min(timeoutMs_, kLeastCancelMs));
        BoundWaits(http_.get(), waitMs);
        if (httpReconnect2(http_.get(), waitMs, nullptr) != 0) return;
        cupsCancelJob2(http_.get(), name_.c_str(), job_, 0);
    }

    HttpPtr http_;
    std::string name_;
    int timeoutMs_;
    JobDeadline deadline_;
    int job_ = 0;
    bool sending_ = false;
};

int TimeoutMs(long timeoutSeconds) {
    return int(std::clamp<long>(timeoutSeconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

// A private connection to the print server, each read and write on it
// waiting at most timeoutSeconds before it fails, and connecting and the
// waits ending by deadline; null when it cannot be made in that time.
HttpPtr ConnectToServer(long timeoutSeconds, JobDeadline deadline = kNoJobDeadline) {
    const int waitMs = WaitWithin(TimeoutMs(timeoutSeconds), deadline);
    if (waitMs <= 0) return nullptr;
    HttpPtr http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs, nullptr));
    if (http) BoundWaits(http.get(), WaitWithin(TimeoutMs(timeoutSeconds), deadline));
    return http;
}

}  // namespace

std::vector<std::string> PrinterQueueNames(long timeoutSeconds) {
    HttpPtr http = ConnectToServer(timeoutSeconds);
    if (!http) return {};
    // CUPS-Get-Printers lists printers and classes alike, on this connection
    // alone (cupsGetDests would open one of its own, unbounded by ours).
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    IppPtr answer(cupsDoRequest(http.get(), request, "/"));  // takes the request
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) return {};
    std::vector<std::string> names;
    for (ipp_attribute_t* attribute = ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME);
         attribute != nullptr; attribute = ippFindNextAttribute(answer.get(), "printer-name", IPP_TAG_NAME)) {
        const char* name = ippGetString(attribute, 0, nullptr);
        if (name != nullptr && *name != '\0') names.emplace_back(name);
    }
    return names;
}

PrinterQueuePtr OpenPrinterQueue(const std::string& name, long timeoutSeconds, JobDeadline deadline) {
    if (name.empty()) return nullptr;
    const int timeoutMs = TimeoutMs(timeoutSeconds);
    HttpPtr http = ConnectToServer(timeoutSeconds, deadline);
    if (!http) return nullptr;
    // Asked first: a job for a missing queue fails with a misleading error
    // after the server has taken the request.
    std::string queueName = QueueNameOnServer(http.get(), name);
    if (queueName.empty()) return nullptr;
    return std::make_unique<CupsQueue>(std::move(http), std::move(queueName), timeoutMs, deadline);
}

std::string PrintSystemErrorText() {
    if (cupsLastError() == IPP_STATUS_OK) return std::string();
    const char* text = cupsLastErrorString();
    return text != nullptr ? text : std::string();
}

}  // namespace orva::platform
