/*
 * Stores a host's record as a file of the working directory and turns each refusal into a status
 * and a reason. StoreRecord checks the names and the size before it touches the disk, so those
 * refusals leave nothing behind.
 */
#include "engine/record_store.h"

#include "model/template_record.h"
#include "orva_pos_sdk.h"
#include "platform/work_dir.h"

namespace orva::engine {

StoreOutcome StoreRecord(const std::string& group, const std::string& name, const std::string& record) {
    for (const std::string* part : {&group, &name})
        if (!platform::IsSafeNamePart(*part))
            return {ORVA_STATUS_TEMPLATE_NOT_EXIST,
                    "\"" + *part + "\" cannot be a group or name of a stored record: it is \".\" or \"..\" or holds \"/\" or \"\\\""};
    if (record.size() > model::kMaxRecordBytes) return {ORVA_STATUS_UNKNOWN_ERROR, "the record is over 32 MiB"};
    // As the library's load creates it: a single level, for the user alone, never over anything of that name.
    platform::CreateWorkDirectory();
    // Group "shop" and name "sale" give "shop#sale"; neither holds a separator by now, so the file
    // stays directly in the directory.
    const std::string file = group + "#" + name;
    const platform::WriteOutcome written = platform::WriteWorkFile(file, record);
    if (written.written) return {ORVA_STATUS_SUCCESS, std::string()};
    return {ORVA_STATUS_UNKNOWN_ERROR, std::string("the record ") + file + " was not stored in " +
                                           platform::kWorkDirName + ": " + written.reason};
}

}  // namespace orva::engine
