#include "sdk/command_request.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "log/easy_log.h"
#include "model/template_record.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/work_dir.h"
#include "render/parse_template.h"
#include "render/record_cache.h"

namespace orva::sdk {

namespace {

constexpr const char* kParseLogName = "orva_template_parse.log";
// The parse log is started afresh once it reaches this size.
constexpr std::uintmax_t kParseLogLimit = 102400000;

// Appends one record to the parse log in workDir: the name, LF, the name
// again, LF, the data, LF.
void AppendParseLog(const std::filesystem::path& workDir, const std::string& name, const std::string& data) {
    if (workDir.empty()) return;
    const std::filesystem::path path = workDir / kParseLogName;
    platform::RemoveIfAtLeast(path, kParseLogLimit);
    platform::FilePtr file = platform::OpenFile(path, "ab+");
    if (!file) return;
    std::string record;
    record.reserve(name.size() * 2 + data.size() + 3);
    record.append(name).append("\n").append(name).append("\n").append(data).append("\n");
    std::fwrite(record.data(), 1, record.size(), file.get());
}

// The largest data text taken: 16 MiB, far beyond any ticket. Its parsed tree
// takes up to some forty times its size (a text of small numbers), so a
// larger one would put the till's memory at the data's mercy.
constexpr size_t kMaxDataBytes = size_t(16) << 20;

// The code page is read once per rendering: a changed setting applies from
// the next call on, and no text pays for reading it.
RenderContext LibraryContext() {
    RenderContext context;
    context.utf8ToAnsi = platform::PrinterTextConverter();
    context.log = [](int level, const std::string& message) {
        EasyLog::GetInstance()->Log(LogLevel(level), "%s", message.c_str());
    };
    context.epochSeconds = [] { return int64_t(std::time(nullptr)); };
    context.console = &std::cout;
    return context;
}

// Records parsed lately, shared by every rendering of the process: a till
// renders the same few templates all day. Sixteen records of up to 4 MB each.
RecordCache& RecordCacheOfProcess() {
    static RecordCache cache(16, 4u << 20);
    return cache;
}

}  // namespace

RenderedCommands RenderStoredRecord(const char* group, const char* data, int dataLength, const char* name) {
    if (dataLength < 0 || size_t(dataLength) > kMaxDataBytes) return {ORVA_STATUS_UNKNOWN_ERROR, {}};
    const std::string groupText(group);
    const std::string nameText(name);
    const std::string dataText(data, size_t(dataLength));

    // The current directory is asked once: both files of the call lie in it.
    const std::filesystem::path workDir = platform::WorkDirectory();
    AppendParseLog(workDir, nameText, dataText);

    if (!platform::IsSafeNamePart(groupText) || !platform::IsSafeNamePart(nameText))
        return {ORVA_STATUS_TEMPLATE_NOT_EXIST, {}};
    if (workDir.empty()) {
        const std::string refusal = platform::WorkDirectoryRefusal();
        if (!refusal.empty()) EasyLog::GetInstance()->Log(kLogError, "get_command: %s", refusal.c_str());
        return {ORVA_STATUS_TEMPLATE_NOT_EXIST, {}};
    }
    const std::filesystem::path recordFile = workDir / platform::FileNamePath(groupText + "#" + nameText);
    // A missing or empty record file, or one that is no regular file (a
    // symbolic link, a FIFO, a device), reads as an empty text, which
    // parse_template refuses as no such template.
    const std::optional<std::string> recordText = platform::ReadWholeFileUpTo(recordFile, model::kMaxRecordBytes);
    if (!recordText) return {ORVA_STATUS_UNKNOWN_ERROR, {}};
    RenderedCommands rendered;
    rendered.status =
        parse_template(*RecordCacheOfProcess().Get(*recordText), dataText, LibraryContext(), rendered.commands);
    return rendered;
}

}  // namespace orva::sdk
