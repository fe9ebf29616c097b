#include "platform/clock.h"

namespace orva::platform {

std::time_t NowSeconds() { return std::time(nullptr); }

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);  // the C runtime's thread-safe localtime
    return local;
}

long UtcOffsetSeconds(std::time_t when) {
    // The local calendar time read back as if it were UTC differs from the time by the offset.
    std::tm local = LocalTime(when);
    return long(_mkgmtime(&local) - when);
}

std::tm LocalNow() { return LocalTime(NowSeconds()); }

}  // namespace orva::platform
