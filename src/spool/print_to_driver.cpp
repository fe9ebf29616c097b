#include "spool/print_to_driver.h"

namespace orva::spool {

namespace {
constexpr int kStatusDriverError = 4;
}

int PrintToDriver(const char*, const char*) {
    // No print system is connected yet: every queue is unusable.
    return kStatusDriverError;
}

}  // namespace orva::spool
