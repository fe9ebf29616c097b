// A receipt "Time" with a "format": the rendering's clock written out in the
// printer's local time, conversion by conversion, and the bytes it prints.
#include "render/receipt/time_text.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/receipt/parse_esc.h"
#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;
using orva::receipt::TimeText;
using orva::receipt::WriteTime;

TEST(TimeFormat, EachConversionWritesItsPartOfTheCalendarTime) {
    struct Case {
        const char* name;
        const char* format;
        int64_t seconds;
        int64_t offset;
        const char* text;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        /* 0 */ {"date and time", "%Y-%m-%d %H:%M", kRenderingTime, 0, "2026-12-22 12:30", {}},
        /* 1 */ {"seconds", "%F %T", kRenderingTime + 7, 0, "2026-12-22 12:30:07", {}},
        /* 2 */ {"an hour east", "%R %z", kRenderingTime, 3600, "13:30 +0100", {}},
        /* 3 */ {"west across midnight", "%d.%m.%y %H:%M %z", 1797901200, -19800, "21.12.26 19:30 -0530", {}},
        /* 4 */ {"leap day, last second", "%Y-%m-%d %T %j", 1709251199, 0, "2024-02-29 23:59:59 060", {}},
        /* 5 */ {"after the leap day", "%j %e", 1709251200, 0, "061  1", {}},
        /* 6 */ {"century leap day at noon", "%F %I %p", 951825600, 0, "2000-02-29 12 PM", {}},
        /* 7 */ {"midnight on twelve", "%I:%M %p", 1797897600, 0, "12:00 AM", {}},
        /* 8 */ {"before 1970", "%F %T", -1, 0, "1969-12-31 23:59:59", {}},
        /* 9 */ {"a percent sign", "100%% %H", kRenderingTime, 0, "100% 12", {}},
        /* 10 */ {"text only", "Printed", kRenderingTime, 0, "Printed", {}},
        /* 11 */ {"names need a language", "%a %d %b %a", kRenderingTime, 0, "%a 22 %b %a", {"%a", "%b"}},
        /* 12 */ {"a percent sign at the end", "%H%", kRenderingTime, 0, "12%", {"%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeText written = WriteTime(c.format, c.seconds, c.offset);
        EXPECT_EQ(written.text, c.text);
        EXPECT_EQ(written.unknown, c.unknown);
    }
}

// A receipt of one "Time" keyed "k" with the rendering clock at kRenderingTime
// and the printer offsetSeconds east of UTC (none: no offset given).
ByteList TimeReceipt(const std::string& members, const std::function<int64_t(int64_t)>& offset) {
    orva::RenderContext context = TestContext();
    context.utcOffsetSeconds = offset;
    const std::string styles = "{\"k\":" + Style() + "}";
    return orva::parseEsc(ParseJson("[" + Element("k", "Time", "default", members) + "]").get(),
                          ParseJson(styles).get(), ParseJson("{}").get(), 80, context);
}

TEST(TimeFormat, AFormattedTimePrintsTheClockInThePrintersLocalTime) {
    const std::function<int64_t(int64_t)> utc;  // the edge gave no time zone: UTC
    const std::function<int64_t(int64_t)> east = [](int64_t) { return int64_t(3600); };
    const std::function<int64_t(int64_t)> west = [](int64_t) { return int64_t(-13 * 3600); };
    struct Case {
        const char* name;
        std::string members;
        std::function<int64_t(int64_t)> offset;
        ByteList printed;
    };
    const Case cases[] = {
        {"UTC", R"("value":"2020-01-01 00:00","format":"%Y-%m-%d %H:%M")", utc, Ascii("2026-12-22 12:30")},
        {"an hour east", R"("format":"%H:%M:%S")", east, Ascii("13:30:00")},
        {"the day before, west", R"("format":"%d.%m.%Y")", west, Ascii("21.12.2026")},
        // Without "format" the stored value, as before, whatever the clock.
        {"no format", R"("value":"2020-01-01 00:00")", east, Ascii("2020-01-01 00:00")},
        // A format that is not a text is no format.
        {"format not a text", R"("value":"9","format":1)", east, Ascii("9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spacing: trunc((0 - 21.5) / 0.5625) of a row height of 0, as a byte.
        EXPECT_EQ(TimeReceipt(c.members, c.offset),
                  Cat({kInit, Bold(0), Red(0), Spacing(0xDA), Align(0), Reverse(0), c.printed, kCrLf, kCr}));
    }
}

}  // namespace
