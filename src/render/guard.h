// The one frame every C entry point of the libraries (the nine exports and
// the engine's functions) runs its work in: nothing thrown inside crosses the
// C boundary.
#pragma once

#include <exception>

namespace orva {

// work(), or failure when it throws anything.
template <class Result, class Work>
Result Guarded(Result failure, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::exception&) {
    } catch (...) {
    }
    return failure;
}

}  // namespace orva
