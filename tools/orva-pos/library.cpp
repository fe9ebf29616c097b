/*
 * Wraps two C interfaces in functions that return status, text and reason as C++ values. Calls
 * made through Sdk() go through Quietly, which points descriptor 1 at standard error for the
 * length of the call, and those that fill a text buffer also go through WithGrowingBuffer, which
 * retries with more room. Calls to the orva_pos_ functions run without that detour and bring their
 * reason back in a caller's array or in the result object. Failures travel as values up to
 * ReportFailure, which writes one line to standard error and turns the status into an exit code;
 * BuiltInProfiles throws instead.
 */
#include "library.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "exit_status.h"
#include "json_tree.h"
#include "orva_pos.h"
#include "orva_pos_sdk.h"
#include "run_log.h"
#include "sdk_library.h"

namespace orva::cli {

namespace {

// First buffer sizes: a receipt with pictures stays well within 1 MiB of text;
// a template list holds every template's outer document. A call that finds
// its buffer too small (status 2) is repeated with four times the size.
constexpr int kCommandBuffer = 1 << 20;
// The sizes are powers of two written as shifts: 1 << 20 is 1 MiB, 16 << 20 is 16 MiB and 64 << 10
// is 64 KiB. They are starting points and not limits, since WithGrowingBuffer raises them when
// needed.
constexpr int kTemplateListBuffer = 16 << 20;
constexpr int kSmallBuffer = 64 << 10;

// C++ streams and C stdio can each hold bytes back, so both are emptied. Bytes still buffered when
// descriptor 1 changes would come out on whichever stream it points to later.
void FlushBoth() {
    std::cout.flush();
    std::fflush(stdout);
}

// The result of call(), made with standard output sent to standard error.
template <class Call>
auto Quietly(Call&& call) {
    // The guard lives until after the return value is built, so a call that copies a library
    // string into a std::string does so before standard output is restored. The descriptor belongs
    // to the process, so output of other threads is diverted for that time too.
    StdoutToStderr quiet;
    return call();
}

// call(buffer, size) -> status; repeated with a bigger buffer while it gives
// status 2, up to the largest size an int can express. A failure comes with
// the causes the library logged during the calls.
TextResult WithGrowingBuffer(int size, const std::function<int(char*, int)>& call) {
    // The log tail is opened before the first try and kept across the retries, so Causes() covers
    // the whole run of calls.
    const RunLogTail log;
    for (;;) {
        std::vector<char> buffer(size_t(size), '\0');  // a call that writes nothing leaves empty text
        const int status = Quietly([&] { return call(buffer.data(), size); });
        // The text ends at the first NUL, which cuts off the unused rest of the buffer.
        if (status == ORVA_STATUS_SUCCESS) return {status, std::string(buffer.data())};
        if (status != ORVA_STATUS_MEMORY_NOT_ENOUGH || size == INT_MAX) return {status, std::string(), log.Causes()};
        // Testing against INT_MAX / 4 first keeps the multiplication from overflowing. From 1 MiB
        // the sizes go 4, 16, 64 and 256 MiB, then 1 GiB; that is above INT_MAX / 4, so the next
        // try uses INT_MAX, and a status 2 there ends the loop.
        size = size > INT_MAX / 4 ? INT_MAX : size * 4;
    }
}

// The status of call() with the causes the library logged during it.
Outcome WithCauses(const std::function<int()>& call) {
    // Must exist before the call, because it is what the causes are read from afterwards. On
    // success the log is not consulted and the reason stays empty.
    const RunLogTail log;
    const int status = Quietly(call);
    return {status, status == ORVA_STATUS_SUCCESS ? std::string() : log.Causes()};
}

// Statuses whose get_error_msg text is fixed, saying nothing of the cause.
bool HasFixedText(int status) {
    switch (status) {
        case ORVA_STATUS_JSON_FORMAT_ERROR:
        case ORVA_STATUS_MEMORY_NOT_ENOUGH:
        case ORVA_STATUS_TEMPLATE_NOT_EXIST:
        case ORVA_STATUS_DRIVER_ERROR:
        case ORVA_STATUS_UNKNOWN_ERROR:
            return true;
        default:
            return false;
    }
}

// orva_pos_printer_profile's text for idOrPath (NULL: the list of built-in profiles).
TextResult ProfileText(const char* idOrPath) {
    // Starts as an empty string, so the reason is valid text even if the call writes nothing into
    // it.
    char reason[ORVA_POS_REASON_SIZE] = "";
    std::string json;
    // The first call measures; a file that grows between two calls is measured again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // An empty json passes a null buffer of size 0, which makes the call a pure measurement.
        // The result counts the closing NUL: for a text of 100 characters it is 101, the second
        // call fills 101 bytes, and the resize below leaves 100.
        const size_t needed = orva_pos_printer_profile(idOrPath, json.empty() ? nullptr : json.data(), json.size(),
                                                       reason, sizeof reason);
        // Zero cannot be a size, as even an empty text needs its NUL, so it marks the failure that
        // reason explains.
        if (needed == 0) return {ORVA_STATUS_UNKNOWN_ERROR, std::string(), reason};
        if (needed <= json.size()) {
            json.resize(needed - 1);  // the text without its NUL
            return {ORVA_STATUS_SUCCESS, json};
        }
        // Reached on the first pass, and again when the text has outgrown the buffer. Three passes
        // therefore allow one measurement and two reads.
        json.assign(needed, '\0');
    }
    return {ORVA_STATUS_UNKNOWN_ERROR, std::string(), "the profile changed each time it was read"};
}

}  // namespace

// Flushing comes first so that text already written by the tool still reaches the real standard
// output. If either descriptor call fails, saved_ ends as -1 and descriptor 1 stays where it was;
// the copy is closed so that it does not leak.
StdoutToStderr::StdoutToStderr() {
    FlushBoth();
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
}

// Flushes while descriptor 1 still points to standard error, so what the library left in the
// buffers goes there. Restoring before the flush would mix those lines into the tool's output.
StdoutToStderr::~StdoutToStderr() {
    FlushBoth();
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

TextResult RenderStoredRecordHex(const std::string& group, const std::string& name, const std::string& data) {
    // The library takes the length as an int, so a longer text is refused before the cast below
    // could change its value.
    if (data.size() > size_t(INT_MAX)) return {ORVA_STATUS_UNKNOWN_ERROR, std::string(), "the data is over 2 GiB"};
    return WithGrowingBuffer(kCommandBuffer, [&](char* out, int size) {
        return Sdk().getCommand(group.c_str(), data.data(), int(data.size()), name.c_str(), out, size);
    });
}

// Builds the options, renders, then copies bytes and reason out of the engine's result object.
// Both engine objects are held by unique_ptr with the engine's own free function, so each early
// return releases them.
BytesResult RenderRecordBytes(const std::string& record, const std::string& data, const std::string& printer,
                              bool ruleLines) {
    struct ResultFree {
        void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
    };
    struct OptionsFree {
        void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
    };
    const std::unique_ptr<orva_pos_options, OptionsFree> options(orva_pos_options_new());
    if (!options) return {{ORVA_STATUS_UNKNOWN_ERROR, "no memory"}, std::string()};
    // The callback captures nothing, which is what lets it convert to a plain C function pointer.
    // Each line arrives with its length and without a line end, so it is written by count and the
    // newline is added here.
    if (ruleLines)
        orva_pos_options_set_rule_output(
            options.get(),
            [](void*, const char* line, size_t length) { std::cerr.write(line, std::streamsize(length)) << '\n'; },
            nullptr);
    // A printer that cannot be read fails the rendering with the reason.
    if (!printer.empty()) orva_pos_options_set_printer(options.get(), printer.c_str());
    // Stays null when the engine could not make a result object; that case is told apart below
    // from a failed rendering, which has a result with a reason.
    orva_pos_result* made = nullptr;
    const int status = orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &made);
    const std::unique_ptr<orva_pos_result, ResultFree> result(made);
    if (!result) return {{status, "no memory"}, std::string()};
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // Both members are copies, because the result object is freed on return. The bytes are taken
    // by length, as printer commands may contain NUL.
    return {{status, orva_pos_result_reason(result.get())}, std::string(reinterpret_cast<const char*>(bytes), length)};
}

Outcome PrintBytes(const std::string& queue, const std::string& bytes) {
    char reason[ORVA_POS_REASON_SIZE] = "";
    const int status = orva_pos_print(queue.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      reason, sizeof reason);
    return {status, reason};
}

// The record is passed with its length, group and name as C strings, so a NUL inside either of
// those would end it early.
Outcome StoreRecord(const std::string& group, const std::string& name, const std::string& record) {
    char reason[ORVA_POS_REASON_SIZE] = "";
    const int status =
        orva_pos_store_record(group.c_str(), name.c_str(), record.data(), record.size(), reason, sizeof reason);
    return {status, reason};
}

// Copies the state whatever the status is, so a caller can tell a printer that was not reached
// from one that was reached but did not answer. The C flags count as true for any value but 0.
PrinterStatus AskPrinterStatus(const std::string& printer) {
    orva_pos_printer_state state;
    char reason[ORVA_POS_REASON_SIZE] = "";
    PrinterStatus result;
    result.outcome.status = orva_pos_printer_status(printer.c_str(), &state, reason, sizeof reason);
    result.outcome.reason = reason;
    result.reached = state.reached != 0;
    result.answered = state.answered != 0;
    result.online = state.online != 0;
    result.coverOpen = state.cover_open != 0;
    result.paperNearEnd = state.paper_near_end != 0;
    result.paperOut = state.paper_out != 0;
    result.drawerOpen = state.drawer_open != 0;
    result.error = state.error != 0;
    for (int i = 0; i < 4; ++i) result.answers[i] = state.answers[i];
    return result;
}

// Works as AskPrinterStatus does, with the label printer's own flags: the copy is made for a
// failing status as well, and the reason is taken over as text.
LabelPrinterStatus AskLabelPrinterStatus(const std::string& printer) {
    orva_pos_label_printer_state state;
    char reason[ORVA_POS_REASON_SIZE] = "";
    LabelPrinterStatus result;
    result.outcome.status = orva_pos_label_printer_status(printer.c_str(), &state, reason, sizeof reason);
    result.outcome.reason = reason;
    result.reached = state.reached != 0;
    result.answered = state.answered != 0;
    result.paperOut = state.paper_out != 0;
    result.paused = state.paused != 0;
    result.headOpen = state.head_open != 0;
    result.ribbonOut = state.ribbon_out != 0;
    return result;
}

TextResult PrinterProfileJson(const std::string& idOrPath) { return ProfileText(idOrPath.c_str()); }

TextResult PrinterProfilesJson() { return ProfileText(nullptr); }

// Reads the engine's JSON list leniently: a member that is missing or of another type becomes an
// empty text or 0, and the profile is still listed. Only a missing list, or one that is not an
// array, throws.
std::vector<ProfileSummary> BuiltInProfiles() {
    const TextResult list = PrinterProfilesJson();
    if (list.status != 0) throw std::runtime_error("no printer profile list: " + list.cause);
    const JsonTree json(cJSON_ParseWithLength(list.text.data(), list.text.size()));
    // Covers text that does not parse too, since cJSON then gives a null tree and cJSON_IsArray of
    // null is false.
    if (!cJSON_IsArray(json.get())) throw std::runtime_error("the engine's printer profile list is not a JSON array");
    const auto text = [](const cJSON* object, const char* name) {
        const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
        // Copied into a std::string because valuestring belongs to the tree, which is gone when
        // the function returns.
        return cJSON_IsString(member) ? std::string(member->valuestring) : std::string();
    };
    const auto number = [](const cJSON* object, const char* name) {
        const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
        return cJSON_IsNumber(member) ? member->valueint : 0;
    };
    std::vector<ProfileSummary> profiles;
    const cJSON* profile = nullptr;
    cJSON_ArrayForEach(profile, json.get()) {
        ProfileSummary summary{text(profile, "id"), text(profile, "vendor"), text(profile, "model"), {}};
        // A profile without "papers" gives a null array here, which cJSON_ArrayForEach passes
        // over, so its list of papers stays empty.
        const cJSON* paper = nullptr;
        cJSON_ArrayForEach(paper, cJSON_GetObjectItemCaseSensitive(profile, "papers"))
            summary.papers.push_back({number(paper, "widthMm"), number(paper, "dots"), number(paper, "columnsFontA")});
        profiles.push_back(std::move(summary));
    }
    return profiles;
}

// Measures, fills, then splits the text at its newlines. A name counts only once its newline is
// found, so whatever follows the last newline, such as padding, is dropped; an empty list gives no
// names.
std::vector<std::string> QueueNames() {
    const size_t needed = orva_pos_printers(nullptr, 0);
    std::string list(needed, '\0');
    // A queue added between the two calls makes the list longer: ask again.
    const size_t filled = orva_pos_printers(list.data(), list.size());
    if (filled > list.size()) return QueueNames();
    std::vector<std::string> names;
    for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(list.substr(start, end - start));
    return names;
}

// Measures and fills as QueueNames does, then splits each line at its tabs into name, maker, model
// and device id, in that order.
std::vector<CablePrinter> CablePrinters() {
    const size_t needed = orva_pos_cable_printers(nullptr, 0);
    std::string list(needed, '\0');
    // A device plugged in between the two calls makes the list longer: ask again.
    const size_t filled = orva_pos_cable_printers(list.data(), list.size());
    if (filled > list.size()) return CablePrinters();
    std::vector<CablePrinter> printers;
    for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = list.substr(start, end - start);
        std::vector<std::string> fields;
        // Runs once more after the last tab to take the final field, so a line without tabs gives
        // one field and two tabs side by side give an empty one.
        for (size_t from = 0, tab;; from = tab + 1) {
            tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
        }
        // Makes the four indexes below valid: a line with two fields gets two empty ones added,
        // and fields past the fourth are dropped.
        fields.resize(4);
        printers.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return printers;
}

TextResult GetTemplateTypes() {
    return WithGrowingBuffer(kSmallBuffer, [](char* buffer, int size) { return Sdk().getTemplateType(buffer, size); });
}

TextResult GetTemplatesByCondition(const std::optional<std::string>& types, const std::optional<std::string>& codes) {
    return WithGrowingBuffer(kTemplateListBuffer, [&](char* buffer, int size) {
        // An absent condition goes as a null pointer, which stays distinct from an empty string
        // given by the caller.
        return Sdk().getTemplateByCondition(types ? types->c_str() : nullptr, codes ? codes->c_str() : nullptr, buffer,
                                         size);
    });
}

Outcome SetAppInfos(const std::string& appId, const std::string& appSecret, const std::string& grantType) {
    return WithCauses([&] { return Sdk().setAppInfos(appId.c_str(), appSecret.c_str(), grantType.c_str()); });
}

Outcome SetToken(const std::string& token) {
    return WithCauses([&] { return Sdk().setToken(token.c_str()); });
}

TextResult GetToken() {
    return WithGrowingBuffer(kSmallBuffer, [](char* buffer, int size) { return Sdk().getToken(buffer, size); });
}

std::string VersionText() {
    // The text is copied inside the lambda, so the returned string does not depend on the
    // library's memory.
    return Quietly([] { return std::string(SdkWithoutWorkDirectory().getPosSdkVersion()); });
}

std::string EngineVersion() { return orva_pos_version(); }

// Fetches the message quietly first and writes to std::cerr afterwards, so that lines the library
// prints during the lookup cannot land inside this one.
int ReportFailure(const char* function, int status) {
    const std::string message = Quietly([&] { return std::string(Sdk().getErrorMsg(status)); });
    std::cerr << "orva-pos: " << function << ": status " << status << ": " << message << std::endl;
    return ExitCodeFor(status);
}

// With cause "c", status 3 prints just "c", while status 401 with the library message "m" prints
// "m; c". An empty message leaves the cause alone, without a stray separator.
int ReportFailure(const char* function, int status, const std::string& cause) {
    if (cause.empty()) return ReportFailure(function, status);
    std::string text = cause;
    if (!HasFixedText(status)) {
        const std::string message = Quietly([&] { return std::string(Sdk().getErrorMsg(status)); });
        if (!message.empty()) text = message + "; " + cause;
    }
    std::cerr << "orva-pos: " << function << ": status " << status << ": " << text << std::endl;
    return ExitCodeFor(status);
}

int ReportFailure(const char* function, const TextResult& result) {
    return ReportFailure(function, result.status, result.cause);
}

// The outcome's reason is printed as it stands, without asking the library for a message.
int ReportFailure(const char* function, const Outcome& outcome) {
    std::cerr << "orva-pos: " << function << ": status " << outcome.status << ": " << outcome.reason << std::endl;
    return ExitCodeFor(outcome.status);
}

}  // namespace orva::cli
