#include "platform/clock.h"

namespace orva::platform {

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);  // the C runtime's thread-safe localtime
    return local;
}

}  // namespace orva::platform
