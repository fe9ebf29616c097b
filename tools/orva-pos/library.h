// The tool's calls into liborva_pos_sdk and the engine liborva_pos, through
// their public headers only.
//
// The nine exports write diagnostic lines (rule and formula traces) to the
// process's standard output. Every call of them here runs with standard
// output sent to standard error, so that only what a subcommand was asked for
// reaches standard output, even when that is a binary stream. The engine
// hands those lines to the tool, which writes them to standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orva::cli {

// While it lives, file descriptor 1 is a copy of descriptor 2; the original
// standard output comes back when it goes. Both C and C++ buffers are flushed
// on the way in and on the way out, so no byte crosses to the wrong stream.
class StdoutToStderr {
public:
    StdoutToStderr();
    ~StdoutToStderr();
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_;  // the original standard output; -1 when it could not be kept (then nothing was moved)
};

// A library status and the text the call wrote (empty unless the status is 0);
// for a failure, its cause as the library wrote it to the run-time log
// (RunLogTail), empty when it wrote none.
struct TextResult {
    int status;
    std::string text;
    std::string cause = std::string();
};

// get_command for the stored record GROUP#NAME in pos_sdk_temp of the current
// directory: the hexadecimal command text.
TextResult RenderStoredRecordHex(const std::string& group, const std::string& name, const std::string& data);

// A status, and the reason in words when it is not 0.
struct Outcome {
    int status;
    std::string reason;
};

// The engine's rendering of a record text with data: the command bytes, or
// the status and the reason. No file is read or written.
struct BytesResult {
    Outcome outcome;
    std::string bytes;
};
// printer: a printer profile's id or file (empty: none, the library's own
// bytes). The rules' diagnostic lines go to standard error with ruleLines.
BytesResult RenderRecordBytes(const std::string& record, const std::string& data,
                              const std::string& printer = std::string(), bool ruleLines = false);

// The engine's raw print of bytes to a queue.
Outcome PrintBytes(const std::string& queue, const std::string& bytes);

// The engine's store of record as the stored record GROUP#NAME in
// pos_sdk_temp of the current directory, with the library's checks and
// modes; ORVA_STATUS_TEMPLATE_NOT_EXIST for a group or name that cannot
// name one.
Outcome StoreRecord(const std::string& group, const std::string& name, const std::string& record);

// The engine's status request to a printer on the network.
struct PrinterStatus {
    Outcome outcome;
    bool reached = false;
    bool answered = false;
    bool online = false;
    bool coverOpen = false;
    bool paperNearEnd = false;
    bool paperOut = false;
    bool drawerOpen = false;
    bool error = false;
    unsigned char answers[4] = {0, 0, 0, 0};  // to DLE EOT 1-4
};
PrinterStatus AskPrinterStatus(const std::string& printer);

// orva_pos_label_printer_status: a ZPL label printer's answer to ~HS.
struct LabelPrinterStatus {
    Outcome outcome;
    bool reached = false;
    bool answered = false;
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
};
LabelPrinterStatus AskLabelPrinterStatus(const std::string& printer);

// The engine's printer profile idOrPath (a built-in id or the path of a
// profile file) as its JSON text; for an unknown id or a file that is not a
// profile, a status that is not 0 and the engine's reason as the cause.
TextResult PrinterProfileJson(const std::string& idOrPath);
// Every built-in printer profile of the engine: one JSON array of profile
// objects, each as PrinterProfileJson gives it, "classic" among them.
TextResult PrinterProfilesJson();

// What lists of printers show of a built-in profile.
struct ProfileSummary {
    struct Paper {
        int widthMm = 0;
        int dots = 0;
        int columns = 0;  // of font A
    };
    std::string id;
    std::string vendor;
    std::string model;
    std::vector<Paper> papers;  // the usual one first
};
// The built-in profiles, read from PrinterProfilesJson. Throws
// std::runtime_error with the engine's reason when there is no list.
std::vector<ProfileSummary> BuiltInProfiles();

// The names of the print system's queues, as orva_pos_printers lists them.
std::vector<std::string> QueueNames();

// A printer on a cable, as orva_pos_cable_printers lists it.
struct CablePrinter {
    std::string name;  // usb:///dev/usb/lp0, serial:///dev/ttyUSB0
    std::string maker;
    std::string model;
    std::string deviceId;  // IEEE 1284; empty for a serial port
};
std::vector<CablePrinter> CablePrinters();

TextResult GetTemplateTypes();
// types and codes: JSON arrays as text, or nullopt for none.
TextResult GetTemplatesByCondition(const std::optional<std::string>& types, const std::optional<std::string>& codes);
// The status, and the cause of a failure from the run-time log as TextResult's.
Outcome SetAppInfos(const std::string& appId, const std::string& appSecret, const std::string& grantType);
Outcome SetToken(const std::string& token);
TextResult GetToken();
std::string VersionText();
// The engine's version, "MAJOR.MINOR.PATCH" (orva_pos_version).
std::string EngineVersion();

// Writes "orva-pos: FUNCTION: status N: MESSAGE" to standard error, the
// message being get_error_msg's, and returns the exit code for the status.
int ReportFailure(const char* function, int status);
// The same naming the cause of the failure (a file, a path looked for, the
// library's own log lines): in place of get_error_msg's fixed text of 1, 2,
// 3, 4 and 999, after the service's message of the service's codes. No cause
// is the line above.
int ReportFailure(const char* function, int status, const std::string& cause);
// ReportFailure of the result's status with its cause.
int ReportFailure(const char* function, const TextResult& result);
// The same with the engine's reason in place of get_error_msg's message.
int ReportFailure(const char* function, const Outcome& outcome);

}  // namespace orva::cli
