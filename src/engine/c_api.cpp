// The engine's C functions (include/orva_pos.h): check the pointers, call the
// work, catch everything. The opaque objects are defined here and nowhere
// else; what they hold is plain C++ values, freed by their one *_free call.
#include "orva_pos.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/record_form.h"
#include "engine/record_store.h"
#include "engine/render_request.h"
#include "platform/code_page_table.h"
#include "platform/device_printer.h"
#include "platform/file_io.h"
#include "frame/guard.h"
#include "render/input_limits.h"
#include "render/printer_profiles.h"
#include "spool/host_status.h"
#include "spool/printer_status.h"
#include "spool/raw_job.h"

#ifndef ORVA_POS_VERSION
#error "ORVA_POS_VERSION (the project's version) is defined by the build"
#endif

using orva::Guarded;
namespace engine = orva::engine;
namespace platform = orva::platform;
namespace spool = orva::spool;

// Holds the settings behind the pointer a host gets from orva_pos_options_new. The setters below
// change them; orva_pos_render takes the object as const, so one set of options can serve several
// renderings.
struct orva_pos_options {
    engine::RenderOptions options;
};

// Owns the outcome of one call. The accessors hand out pointers into its strings and bytes, so a
// text or byte pointer a host got from it ends with orva_pos_result_free.
struct orva_pos_result {
    engine::Rendering rendering;
};

namespace {

// Joins the null check and the range check for the finding accessors. The index is unsigned, so
// one comparison covers it: with 3 findings, 0 to 2 are found and 3 gives null, as any index does
// when there are none.
const engine::Finding* FindingAt(const orva_pos_result* result, size_t index) {
    if (result == nullptr || index >= result->rendering.findings.size()) return nullptr;
    return &result->rendering.findings[index];
}

// A text member of finding index, or null for an index out of range.
const char* FindingText(const orva_pos_result* result, size_t index, std::string engine::Finding::*member) {
    // The member pointer picks which text is wanted, so the four text accessors share one range
    // check. The pointer returned belongs to the result, not to the caller.
    const engine::Finding* finding = FindingAt(result, index);
    return finding != nullptr ? (finding->*member).c_str() : nullptr;
}

// reason cut to fit size bytes with its NUL; nothing when there is no room.
void CopyReason(const std::string& reason, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    // A size of 0 has returned above, so size - 1 cannot wrap round. The cut counts bytes: "out of
    // memory" (13) into a size of 8 gives a length of 7, "out of " and the NUL at index 7.
    const size_t length = reason.size() < size - 1 ? reason.size() : size - 1;
    std::memcpy(out, reason.data(), length);
    out[length] = '\0';
}

// A result of a rendering that failed by throwing: no bytes, status 999 and
// what was thrown; null when it cannot be allocated.
orva_pos_result* FailedResult(const std::string& thrown) noexcept {
    // Building the failed result allocates again and may itself throw, so it runs under a guard of
    // its own, with null as the value for that case.
    return Guarded<orva_pos_result*>(nullptr, [&] {
        auto failed = std::make_unique<orva_pos_result>();
        failed->rendering.status = ORVA_STATUS_UNKNOWN_ERROR;
        // An exception without a text leaves thrown empty; the fixed words of kUnknownThrow then
        // keep the reason from ending after its colon.
        failed->rendering.reason = "the rendering failed: " + (thrown.empty() ? std::string(orva::kUnknownThrow) : thrown);
        return failed.release();
    });
}

// The printer profile id_or_path, a file read from the disk, its tables
// decoded by the system.
orva::ProfileChoice ChoosePrinter(const std::string& idOrPath) {
    return orva::ChoosePrinter(
        idOrPath,
        [](const std::string& path) { return orva::platform::ReadPresentFileUpTo(path, orva::kMaxProfileFileBytes); },
        orva::platform::CodePageCharacters);
}

// The profile files of id_or_path (one) or, for null, of every built-in profile (a JSON array).
std::optional<std::string> ProfileText(const char* idOrPath, std::string& reason) {
    // Null alone asks for the whole list. An empty text is not null, so it goes to ChoosePrinter
    // like any other id.
    if (idOrPath != nullptr) {
        const orva::ProfileChoice choice = ChoosePrinter(idOrPath);
        if (!choice.profile) {
            reason = choice.error;
            return std::nullopt;
        }
        return orva::ProfileJson(*choice.profile);
    }
    std::string list = "[";
    for (const std::string& id : orva::BuiltInProfileIds()) {
        const orva::ProfileChoice choice = ChoosePrinter(id);
        // One built-in profile that cannot be chosen fails the whole list, so a caller never gets
        // an array that silently lacks an entry.
        if (!choice.profile) {
            reason = choice.error;
            return std::nullopt;
        }
        // The opening bracket alone makes a size of 1, which marks the first entry; later ones get
        // a comma before their line end. Profiles A and B come out as "[", "A,", "B" and "]" on
        // four lines.
        list += (list.size() > 1 ? ",\n" : "\n") + orva::ProfileJson(*choice.profile);
    }
    return list + "\n]";
}

}  // namespace

extern "C" {

ORVA_POS_API const char* orva_pos_version(void) { return ORVA_POS_VERSION; }

ORVA_POS_API orva_pos_options* orva_pos_options_new(void) {
    // The object is released to the caller, who gives it back through orva_pos_options_free. Null
    // means it could not be made.
    return Guarded<orva_pos_options*>(nullptr, [] { return std::make_unique<orva_pos_options>().release(); });
}

ORVA_POS_API void orva_pos_options_free(orva_pos_options* options) {
    Guarded<int>(0, [&] {
        // Taking the pointer into a unique_ptr deletes the object at the end of the scope; for
        // null there is nothing to delete. The 0 returned merely satisfies the guard, which needs
        // a value.
        std::unique_ptr<orva_pos_options> owned(options);
        return 0;
    });
}

ORVA_POS_API int orva_pos_options_set_code_page(orva_pos_options* options, const char* code_page) {
    if (options == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        // The name is copied, so the host's buffer may go afterwards. It is not checked here:
        // success says only that it was kept, and a name the conversion does not know shows up as
        // a finding of the rendering. Null or empty falls back to the ORVA_POS_CODEPAGE setting.
        options->options.codePage = code_page != nullptr ? code_page : "";
        return int(ORVA_STATUS_SUCCESS);
    });
}

ORVA_POS_API int orva_pos_options_set_printer(orva_pos_options* options, const char* id_or_path) {
    if (options == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        // Null or empty goes back to the library's own bytes. Clearing the whole choice also drops
        // the error of an earlier failed one, which would otherwise go on failing each rendering.
        if (id_or_path == nullptr || *id_or_path == '\0') {
            options->options.printer = {};
            return int(ORVA_STATUS_SUCCESS);
        }
        // Stands when the reading throws: the renderings fail rather than give the library's own bytes.
        options->options.printer = {nullptr,
                                    "printer profile \"" + std::string(id_or_path) + "\": not read (out of memory)"};
        // A choice that fails is kept with its error, not undone to the previous printer:
        // RenderFromMemory refuses to render with these options until another choice succeeds or
        // the printer is reset.
        options->options.printer = ChoosePrinter(id_or_path);
        return options->options.printer.profile ? int(ORVA_STATUS_SUCCESS) : int(ORVA_STATUS_UNKNOWN_ERROR);
    });
}

ORVA_POS_API int orva_pos_options_set_rule_output(orva_pos_options* options, orva_pos_line_sink sink, void* user) {
    if (options == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        // The old callback goes first, so that if storing the new one throws, no rendering calls
        // the old sink with a user pointer the host may have dropped. The user pointer is only
        // stored and must stay valid as long as renderings use these options.
        options->options.ruleLine = nullptr;
        if (sink != nullptr)
            options->options.ruleLine = [sink, user](const std::string& line) { sink(user, line.data(), line.size()); };
        return int(ORVA_STATUS_SUCCESS);
    });
}

ORVA_POS_API int orva_pos_options_set_clock(orva_pos_options* options, orva_pos_clock clock, void* user) {
    if (options == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        // Cleared before the new clock is stored, as with the rule output; a null clock thus
        // leaves it empty and renderings read the system clock. The host's clock is called during
        // a rendering, not here.
        options->options.clock = nullptr;
        if (clock != nullptr) options->options.clock = [clock, user] { return int64_t(clock(user)); };
        return int(ORVA_STATUS_SUCCESS);
    });
}

ORVA_POS_API int orva_pos_render(const char* record, size_t record_length, const char* data, size_t data_length,
                                 const orva_pos_options* options, orva_pos_result** result) {
    // Without a place for the result nothing could be handed back or freed, so no work starts.
    // Otherwise the pointer found there is overwritten, not freed: a host that reuses the variable
    // frees the earlier result first.
    if (result == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    *result = nullptr;
    // Declared outside the guarded work so that the text of the exception outlives it and can go
    // into the failed result.
    std::string thrown;
    const int status = Guarded<int>(
        ORVA_STATUS_UNKNOWN_ERROR,
        [&] {
        // Held by a unique_ptr until the work is done, so an exception in the rendering frees it
        // and *result stays null, which is how the code after the guard knows that the work threw.
        auto made = std::make_unique<orva_pos_result>();
        // A null text with length 0 counts as an empty text. An empty record then fails in
        // RenderFromMemory with its own status and reason; only a null with a length is refused
        // here.
        if ((record == nullptr && record_length != 0) || (data == nullptr && data_length != 0)) {
            made->rendering.status = ORVA_STATUS_UNKNOWN_ERROR;
            made->rendering.reason = "a text is null but its length is not 0";
        } else {
            // Built once, on the first call that gets here, and const, so concurrent renderings
            // can share it. It stands for null options: no printer profile, no rule output, the
            // system clock.
            static const engine::RenderOptions kDefaults;
            made->rendering = engine::RenderFromMemory(std::string(record != nullptr ? record : "", record_length),
                                                       std::string(data != nullptr ? data : "", data_length),
                                                       options != nullptr ? options->options : kDefaults);
        }
        // Copied before the release, which leaves made null; reading the status through it
        // afterwards would dereference a null pointer.
        const int status = made->rendering.status;
        *result = made.release();
        return status;
        },
        &thrown);
    // What the work threw is handed back as a failed result with the reason;
    // no result only when not even that can be made.
    if (*result == nullptr) *result = FailedResult(thrown);
    // Agrees with the status inside the result in either case: a failed result carries
    // ORVA_STATUS_UNKNOWN_ERROR, the value the guard gives when the work throws.
    return status;
}

namespace {

// orva_pos_pack_record and orva_pos_unpack_record: the record in its other form as the result's bytes.
int ConvertRecordInto(const char* record, size_t record_length, bool readable, orva_pos_result** result) {
    if (result == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    *result = nullptr;
    // Unlike orva_pos_render, an exception here leaves *result null and the caller has the status
    // alone; orva_pos_result_reason then answers "no result".
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        auto made = std::make_unique<orva_pos_result>();
        if (record == nullptr && record_length != 0) {
            made->rendering.status = ORVA_STATUS_UNKNOWN_ERROR;
            made->rendering.reason = "a text is null but its length is not 0";
        } else {
            made->rendering = engine::ConvertRecord(std::string(record != nullptr ? record : "", record_length), readable);
        }
        const int status = made->rendering.status;
        *result = made.release();
        return status;
    });
}

}  // namespace

ORVA_POS_API int orva_pos_pack_record(const char* record, size_t record_length, orva_pos_result** result) {
    return ConvertRecordInto(record, record_length, /*readable=*/false, result);
}

ORVA_POS_API int orva_pos_unpack_record(const char* record, size_t record_length, orva_pos_result** result) {
    return ConvertRecordInto(record, record_length, /*readable=*/true, result);
}

ORVA_POS_API void orva_pos_result_free(orva_pos_result* result) {
    Guarded<int>(0, [&] {
        std::unique_ptr<orva_pos_result> owned(result);
        return 0;
    });
}

ORVA_POS_API int orva_pos_result_status(const orva_pos_result* result) {
    // Null counts as a failure, so a host may ask for the status without first checking that it
    // got a result.
    return result != nullptr ? result->rendering.status : int(ORVA_STATUS_UNKNOWN_ERROR);
}

ORVA_POS_API const uint8_t* orva_pos_result_bytes(const orva_pos_result* result, size_t* length) {
    // Gives an empty rendering a non-null address with length 0, so null means only that there is
    // no result. It is static because the pointer outlives the call.
    static const uint8_t kNoByte = 0;
    if (result == nullptr) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    const orva::Bytes& bytes = result->rendering.commands;
    if (length != nullptr) *length = bytes.size();
    return bytes.empty() ? &kNoByte : bytes.data();
}

ORVA_POS_API const char* orva_pos_result_reason(const orva_pos_result* result) {
    // Never null, so a host can print it unchecked. The fallback is a literal and needs no
    // freeing.
    return result != nullptr ? result->rendering.reason.c_str() : "no result";
}

ORVA_POS_API size_t orva_pos_result_finding_count(const orva_pos_result* result) {
    return result != nullptr ? result->rendering.findings.size() : 0;
}

ORVA_POS_API int orva_pos_result_finding_severity(const orva_pos_result* result, size_t index) {
    const engine::Finding* finding = FindingAt(result, index);
    // The -1 stands for a null result or an index past the last finding.
    return finding != nullptr ? finding->severity : -1;
}

ORVA_POS_API const char* orva_pos_result_finding_code(const orva_pos_result* result, size_t index) {
    return FindingText(result, index, &engine::Finding::code);
}

ORVA_POS_API const char* orva_pos_result_finding_key(const orva_pos_result* result, size_t index) {
    return FindingText(result, index, &engine::Finding::key);
}

ORVA_POS_API const char* orva_pos_result_finding_location(const orva_pos_result* result, size_t index) {
    return FindingText(result, index, &engine::Finding::location);
}

ORVA_POS_API const char* orva_pos_result_finding_message(const orva_pos_result* result, size_t index) {
    return FindingText(result, index, &engine::Finding::message);
}

ORVA_POS_API size_t orva_pos_printer_profile(const char* id_or_path, char* json, size_t room, char* reason,
                                             size_t reason_size) {
    // Stands when the work throws.
    CopyReason("the printer profile could not be read (out of memory)", reason, reason_size);
    // Returns the room the text needs with its NUL, or 0 on failure. A host calls once with null
    // json for the size and again with a buffer: a text of 1200 bytes needs 1201, and a room of
    // 1200 gets nothing written. The profile is chosen anew on each call, so the second return
    // value has to be compared with the room too.
    return Guarded<size_t>(0, [&]() -> size_t {
        std::string why;
        const std::optional<std::string> text = ProfileText(id_or_path, why);
        // Replaces the text set before the work: with the cause on failure, with an empty text on
        // success.
        CopyReason(why, reason, reason_size);
        if (!text) return 0;
        const size_t needed = text->size() + 1;
        // Written whole or not at all.
        if (json != nullptr && room >= needed) std::memcpy(json, text->c_str(), needed);
        return needed;
    });
}

ORVA_POS_API int orva_pos_print(const char* queue, const uint8_t* bytes, size_t length, char* reason,
                                size_t reason_size) {
    CopyReason("", reason, reason_size);
    // No bytes with a length of 0 pass this check and go on to the print system's code. Null
    // arguments are the caller's mistake and give the unknown error; an empty name is treated like
    // a queue that cannot be used and gives the driver error.
    if (queue == nullptr || (bytes == nullptr && length != 0)) {
        CopyReason("no printer queue name, or no bytes with a length", reason, reason_size);
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    if (*queue == '\0') {
        CopyReason("the printer queue name is empty", reason, reason_size);
        return ORVA_STATUS_DRIVER_ERROR;
    }
    return Guarded<int>(ORVA_STATUS_DRIVER_ERROR, [&] {
        const spool::RawJobOutcome job = spool::SendRawJob(spool::SystemQueues(), queue, bytes, length);
        CopyReason(job.reason, reason, reason_size);
        return job.status;
    });
}

ORVA_POS_API int orva_pos_store_record(const char* group, const char* name, const char* record, size_t record_length,
                                       char* reason, size_t reason_size) {
    CopyReason("", reason, reason_size);
    if (group == nullptr || name == nullptr || (record == nullptr && record_length != 0)) {
        CopyReason("no group or name, or no record with a length", reason, reason_size);
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    // Set ahead of the work because copying the record may run out of memory, when no outcome
    // exists to take a reason from. A success overwrites it with an empty text.
    CopyReason("the record could not be stored (out of memory)", reason, reason_size);
    return Guarded<int>(ORVA_STATUS_UNKNOWN_ERROR, [&] {
        // The record is copied by its length, so NUL bytes in it do not end it, while group and
        // name end at their first NUL. The copies are made inside the guard, so a failed
        // allocation becomes a status.
        const engine::StoreOutcome stored =
            engine::StoreRecord(group, name, record_length != 0 ? std::string(record, record_length) : std::string());
        CopyReason(stored.reason, reason, reason_size);
        return stored.status;
    });
}

ORVA_POS_API size_t orva_pos_printers(char* list, size_t room) {
    // The fallback of 1 is the size of an empty list, its NUL alone. Queues "A" and "Bar" make 6
    // bytes with their line ends, so 7 are needed.
    return Guarded<size_t>(1, [&] {
        std::string names;
        for (const std::string& name : spool::SystemQueueNames()) names += name + '\n';
        const size_t needed = names.size() + 1;
        // Written whole or not at all.
        if (list != nullptr && room >= needed) std::memcpy(list, names.c_str(), needed);
        return needed;
    });
}

ORVA_POS_API size_t orva_pos_cable_printers(char* list, size_t room) {
    return Guarded<size_t>(1, [&] {
        // A field's own tab or line end would break the lines: a device id is the printer's text.
        const auto field = [](std::string text) {
            // The cast matters where char is signed: a UTF-8 byte of 80 or above would be negative
            // there, compare below 20 hexadecimal and be blanked.
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            return text;
        };
        // One line a device with four fields and three tabs. An empty field keeps its tab, so a
        // reader can split by position.
        std::string lines;
        for (const platform::CableDevice& device : platform::CableDevices())
            lines += field(device.name) + '\t' + field(device.maker) + '\t' + field(device.model) + '\t' +
                     field(device.deviceId) + '\n';
        const size_t needed = lines.size() + 1;
        // Written whole or not at all.
        if (list != nullptr && room >= needed) std::memcpy(list, lines.c_str(), needed);
        return needed;
    });
}

ORVA_POS_API int orva_pos_printer_status(const char* printer, orva_pos_printer_state* state, char* reason,
                                         size_t reason_size) {
    CopyReason("", reason, reason_size);
    // Cleared before the checks and the query, so a call that fails leaves zeros rather than the
    // state of an earlier printer.
    if (state != nullptr) *state = orva_pos_printer_state{};
    if (printer == nullptr || state == nullptr) {
        CopyReason("no printer name, or no state to fill", reason, reason_size);
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    return Guarded<int>(ORVA_STATUS_DRIVER_ERROR, [&] {
        const spool::StatusOutcome outcome = spool::QueryPrinterStatus(printer);
        state->reached = outcome.reached ? 1 : 0;
        state->answered = outcome.answered ? 1 : 0;
        // Without an answer the flags keep the zeros set above, so a 0 in online or paper_out
        // tells something only when answered is 1.
        if (outcome.answered) {
            state->online = outcome.state.online ? 1 : 0;
            state->cover_open = outcome.state.coverOpen ? 1 : 0;
            state->paper_near_end = outcome.state.paperNearEnd ? 1 : 0;
            state->paper_out = outcome.state.paperOut ? 1 : 0;
            state->drawer_open = outcome.state.drawerOpen ? 1 : 0;
            state->error = outcome.state.error ? 1 : 0;
        }
        // Copied whether or not the printer counts as having answered. The size of outcome.answers
        // sets the loop, so the public array must hold at least as many entries; change the two
        // together.
        for (size_t i = 0; i < outcome.answers.size(); ++i) state->answers[i] = outcome.answers[i];
        CopyReason(outcome.reason, reason, reason_size);
        return outcome.status;
    });
}

ORVA_POS_API int orva_pos_label_printer_status(const char* printer, orva_pos_label_printer_state* state, char* reason,
                                               size_t reason_size) {
    CopyReason("", reason, reason_size);
    // The same order as in orva_pos_printer_status: clear first, then check, so the fields are
    // zeros whenever the query gives no outcome.
    if (state != nullptr) *state = orva_pos_label_printer_state{};
    if (printer == nullptr || state == nullptr) {
        CopyReason("no printer name, or no state to fill", reason, reason_size);
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    return Guarded<int>(ORVA_STATUS_DRIVER_ERROR, [&] {
        const spool::HostStatusOutcome outcome = spool::QueryHostStatus(printer);
        state->reached = outcome.reached ? 1 : 0;
        state->answered = outcome.answered ? 1 : 0;
        // The four flags count only with answered at 1. The host gets no raw answer bytes here,
        // just these flags and the reason.
        if (outcome.answered) {
            state->paper_out = outcome.state.paperOut ? 1 : 0;
            state->paused = outcome.state.paused ? 1 : 0;
            state->head_open = outcome.state.headOpen ? 1 : 0;
            state->ribbon_out = outcome.state.ribbonOut ? 1 : 0;
        }
        CopyReason(outcome.reason, reason, reason_size);
        return outcome.status;
    });
}

}  // extern "C"
