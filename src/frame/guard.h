// The one frame every C entry point of the libraries (the nine exports and
// the engine's functions) runs its work in: nothing thrown inside crosses the
// C boundary, and what was thrown is kept in words for the frame to log or
// hand back.
#pragma once

#include <exception>
#include <string>

namespace orva {

// The reason given for something thrown that is no std::exception.
inline constexpr const char* kUnknownThrow = "an exception of an unknown kind";

// work(), or failure when it throws anything; then, when reason is given,
// the what() of the std::exception it threw (kUnknownThrow for anything
// else) is written there. Writing the reason cannot throw out of the frame:
// without the memory for it, reason is left empty.
template <class Result, class Work>
Result Guarded(Result failure, Work&& work, std::string* reason = nullptr) noexcept {
    const char* what = kUnknownThrow;
    try {
        return work();
    } catch (const std::exception& e) {
        what = e.what();
        if (reason == nullptr) return failure;
        try {
            *reason = what;
        } catch (...) {
            reason->clear();
        }
        return failure;
    } catch (...) {
    }
    if (reason != nullptr) {
        try {
            *reason = what;
        } catch (...) {
            reason->clear();
        }
    }
    return failure;
}

}  // namespace orva
