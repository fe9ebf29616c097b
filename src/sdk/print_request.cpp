#include "sdk/print_request.h"

#include <string>

#include "log/easy_log.h"
#include "orva_pos_sdk.h"
#include "spool/print_to_driver.h"

namespace orva::sdk {

int PrintHexCommands(const char* printerName, const char* commandHex) {
    const spool::RawJobOutcome outcome = spool::SendHexJob(spool::SystemQueues(), printerName, commandHex);
    // The reason may quote the host's queue name: the log escapes its control bytes.
    if (outcome.status != ORVA_STATUS_SUCCESS)
        EasyLog::GetInstance()->LogAt(kLogError, "print", "print_to_driver", __LINE__,
                                      ("nothing printed: " + outcome.reason).c_str());
    return outcome.status;
}

}  // namespace orva::sdk
