// The text of a receipt "Time" element's "format": the rendering's time,
// written out by strftime-style conversions without a locale or a time-zone
// database of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orva::receipt {

// A format written out: its text, and the conversions it does not know, as
// written ("%a"), once each in the order met; empty when all were known.
struct TimeText {
    std::string text;
    std::vector<std::string> unknown;
};

// Writes format with the calendar time of epochSeconds (seconds since
// 1970-01-01 00:00:00 UTC) moved by utcOffsetSeconds (east of UTC, the
// printer's local time as the host knows it). The conversions:
//   %Y year (4 digits)      %y year in its century (00-99)   %m month (01-12)
//   %d day (01-31)          %e day, space padded ( 1-31)     %j day of the year (001-366)
//   %H hour (00-23)         %I hour (01-12)                  %p AM or PM
//   %M minute (00-59)       %S second (00-60)                %z offset (+hhmm)
//   %F = %Y-%m-%d           %T = %H:%M:%S                    %R = %H:%M
//   %% a "%"
// Names of days and months (%a, %b, ...) need a language, which the receipt
// does not have: they and every other conversion stay in the text as written
// and are listed in unknown; so does a "%" that ends the format.
TimeText WriteTime(const std::string& format, int64_t epochSeconds, int64_t utcOffsetSeconds);

}  // namespace orva::receipt
