// The failures of the tool itself: each carries the exit code it ends with.
#pragma once

#include <stdexcept>
#include <string>

#include "exit_status.h"

namespace orva::cli {

// A failure that ends the subcommand with exitCode; what() is the message for standard error.
class ToolError : public std::runtime_error {
public:
    ToolError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// Arguments the subcommand cannot work with; the message is followed by a pointer to --help.
class UsageError : public ToolError {
public:
    explicit UsageError(const std::string& message) : ToolError(kExitUsage, message) {}
};

}  // namespace orva::cli
