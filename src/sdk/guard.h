// The one frame every export runs its work in: nothing thrown inside crosses
// the C boundary.
#pragma once

#include <exception>

namespace orva::sdk {

template <class Result, class Work>
Result Guarded(Result failure, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::exception&) {
    } catch (...) {
    }
    return failure;
}

}  // namespace orva::sdk
