#include "sdk/print_request.h"

#include <string>

#include "log/easy_log.h"
#include "orva_pos_sdk.h"
#include "spool/print_to_driver.h"

namespace orva::sdk {

int PrintHexCommands(const char* printerName, const char* commandHex) {
    const spool::RawJobOutcome outcome = spool::SendHexJob(spool::SystemQueues(), printerName, commandHex);
    if (outcome.status != ORVA_STATUS_SUCCESS) {
        // A queue name is the host's text: control characters cannot start log lines of their own.
        std::string reason = outcome.reason;
        for (char& c : reason)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        EasyLog::GetInstance()->LogAt(kLogError, "print", "print_to_driver", __LINE__,
                                      ("nothing printed: " + reason).c_str());
    }
    return outcome.status;
}

}  // namespace orva::sdk
