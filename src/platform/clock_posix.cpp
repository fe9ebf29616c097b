/*
 * Takes both local time and UTC offset from one localtime_r conversion, which fills the caller's
 * own buffer, not shared storage.
 */
#include "platform/clock.h"

namespace orva::platform {

std::time_t NowSeconds() { return std::time(nullptr); }

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

long UtcOffsetSeconds(std::time_t when) { return LocalTime(when).tm_gmtoff; }

std::tm LocalNow() { return LocalTime(NowSeconds()); }

}  // namespace orva::platform
