/*
 * Turns a moment and a UTC offset into text by walking a format once from left to right. WriteTime
 * moves the moment by the offset, has ToCivil split it into calendar fields, and lets Convert
 * append the text of each conversion letter. A letter that Convert refuses stays in the text as
 * written and is noted once in the result. The arithmetic is all on integers and nothing is kept
 * between calls.
 */
#include "render/receipt/time_text.h"

#include <algorithm>

namespace orva::receipt {

namespace {

// A calendar time of the proleptic Gregorian calendar.
struct Civil {
    int64_t year;
    int month;      // 1-12
    int day;        // 1-31
    int yearDay;    // 1-366
    int hour;       // 0-23
    int minute;     // 0-59
    int second;     // 0-59
};

// Rounds down where C++ division rounds toward zero, so moments before 1970 land on the right day:
// second -1 gives day -1 and 86399 seconds into it, 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days since 1970-01-01 to the civil date, by 400-year eras of 146,097 days
// counted from 0000-03-01 (so that the leap day ends its year).
Civil ToCivil(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t inDay = seconds - days * 86400;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For second 0 this gives era 4, day 135080
    // of it, year 369 and day 306 from March 1, which come out as 1970-01-01.
    const int64_t fromEra = days + 719468;
    const int64_t era = FloorDiv(fromEra, 146097);
    const int64_t dayOfEra = fromEra - era * 146097;                                              // 0-146096
    // Takes the leap days out before dividing by 365. The last term matters only on day 146096,
    // the era's last, which would otherwise fall into year 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0-399
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);    // from March 1
    // From March on, month lengths repeat every five months, 153 days in all, so a linear formula
    // finds the month without a table.
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                     // 0-11
    Civil civil{};
    civil.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    civil.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close a year that began in March, so their calendar year is one higher.
    civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    civil.yearDay = kDaysBefore[civil.month - 1] + civil.day + (civil.month > 2 && IsLeap(civil.year) ? 1 : 0);
    civil.hour = int(inDay / 3600);
    civil.minute = int(inDay / 60 % 60);
    civil.second = int(inDay % 60);
    return civil;
}

// The sign stands before the padding and is not counted in width: -5 at width 4 gives "-0005".
// Longer numbers are never cut.
std::string Padded(int64_t value, int width, char pad = '0') {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), pad);
    return value < 0 ? "-" + digits : digits;
}

// The sign is taken from the seconds, not the hours, so -1800 gives "-0030". Seconds beyond a
// whole minute are dropped.
std::string Offset(int64_t offsetSeconds) {
    const int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    return (offsetSeconds < 0 ? "-" : "+") + Padded(minutes / 60, 2) + Padded(minutes % 60, 2);
}

// The text of one conversion letter; false for a letter that is not one.
bool Convert(char letter, const Civil& c, int64_t offsetSeconds, std::string& out) {
    switch (letter) {
    case 'Y': out += Padded(c.year, 4); return true;
    // The second remainder keeps years below zero within 00-99: -1 gives 99.
    case 'y': out += Padded(((c.year % 100) + 100) % 100, 2); return true;
    case 'm': out += Padded(c.month, 2); return true;
    case 'd': out += Padded(c.day, 2); return true;
    case 'e': out += Padded(c.day, 2, ' '); return true;
    case 'j': out += Padded(c.yearDay, 3); return true;
    case 'H': out += Padded(c.hour, 2); return true;
    case 'I': out += Padded(c.hour % 12 == 0 ? 12 : c.hour % 12, 2); return true;
    case 'p': out += c.hour < 12 ? "AM" : "PM"; return true;
    case 'M': out += Padded(c.minute, 2); return true;
    case 'S': out += Padded(c.second, 2); return true;
    case 'z': out += Offset(offsetSeconds); return true;
    case 'F': out += Padded(c.year, 4) + "-" + Padded(c.month, 2) + "-" + Padded(c.day, 2); return true;
    case 'T': out += Padded(c.hour, 2) + ":" + Padded(c.minute, 2) + ":" + Padded(c.second, 2); return true;
    case 'R': out += Padded(c.hour, 2) + ":" + Padded(c.minute, 2); return true;
    case '%': out += '%'; return true;
    // Nothing has been appended to out here, so the caller can still write the conversion as it
    // stood.
    default: return false;
    }
}

}  // namespace

TimeText WriteTime(const std::string& format, int64_t epochSeconds, int64_t utcOffsetSeconds) {
    const Civil civil = ToCivil(epochSeconds + utcOffsetSeconds);
    TimeText written;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            written.text += format[at];
            continue;
        }
        // One character long when the "%" ends the format, otherwise two.
        const std::string conversion = format.substr(at, 2);
        if (at + 1 < format.size() && Convert(format[at + 1], civil, utcOffsetSeconds, written.text)) {
            ++at;
            continue;
        }
        written.text += conversion;
        if (std::find(written.unknown.begin(), written.unknown.end(), conversion) == written.unknown.end())
            written.unknown.push_back(conversion);
        // Passes the letter after an unknown "%" but stays put on a final "%"; the loop's own step
        // does the rest.
        at += conversion.size() - 1;
    }
    return written;
}

}  // namespace orva::receipt
