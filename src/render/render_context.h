// What a rendering needs from outside: the code-page conversion, the run-time
// log, the clock and the console. The renderers do no I/O of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "command/bytes.h"
#include "command/printer_profile.h"
#include "command/text_painter.h"
#include "model/text_converter.h"
#include "render/finding.h"

namespace orva {

struct RenderContext {
    // UTF-8 text of templates and data to the printer's 8-bit code page.
    model::TextConverter utf8ToAnsi;
    // The same conversion naming the characters the code page lacks, for the
    // findings; may be empty (then no such finding is made).
    model::CheckedTextConverter checkedUtf8ToAnsi;
    // One run-time log entry at a level (a LogLevel); message already formatted.
    std::function<void(int level, const std::string& message)> log;
    // The current time in whole seconds since 1970-01-01 00:00:00 UTC (rule time windows).
    std::function<int64_t()> epochSeconds;
    // The printer's local time at a moment (seconds since 1970 UTC), as seconds
    // east of UTC: what a receipt "Time" with a "format" adds to the clock.
    // The edge asks the system's time zone; empty: UTC (offset 0).
    std::function<int64_t(int64_t epochSeconds)> utcOffsetSeconds;
    // Where the rules write their diagnostic lines (the process's standard output).
    std::ostream* console = nullptr;
    // The printer the receipt is for; null (or the classic profile) for the
    // library's own bytes. Labels do not read it.
    ProfilePtr printer;
    // What draws the text the printer's tables cannot print (see
    // EscCommand::SetPainter); null: nothing is drawn. Read with a printer only.
    PainterPtr painter;
    // Where the findings go; none is kept when it is empty.
    std::function<void(Finding)> findings;

    // Hands one finding to the sink, if there is one.
    void Report(int severity, std::string code, std::string key, std::string location,
                std::string message) const {
        if (!findings) return;
        findings(Finding{severity, std::move(code), std::move(key), std::move(location), std::move(message)});
    }
    void Report(Finding finding) const {
        if (findings) findings(std::move(finding));
    }
};

}  // namespace orva
