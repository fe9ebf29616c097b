// The engine's store of template records: a record a host holds, written as
// GROUP#NAME into the working directory, where get_command finds it, with
// the library's own checks and modes (those of its stored templates).
#pragma once

#include <string>

namespace orva::engine {

// A status and, when it is not 0, the reason in plain words.
struct StoreOutcome {
    int status;
    std::string reason;
};

// Writes record as the working directory's file GROUP#NAME, whole or not at
// all (0600), creating the working directory first (0700) when nothing of
// its name exists. Status: 0; ORVA_STATUS_TEMPLATE_NOT_EXIST when group or
// name cannot name a stored record (platform::IsSafeNamePart), nothing
// written; ORVA_STATUS_UNKNOWN_ERROR for a record over model::kMaxRecordBytes,
// a working directory that is refused (a symbolic link, another user's, one
// others may write into) or cannot be made, or a write the system refuses.
StoreOutcome StoreRecord(const std::string& group, const std::string& name, const std::string& record);

}  // namespace orva::engine
