// A printer on the network, reached at its raw port, as a printer queue.
#pragma once

#include "platform/job_deadline.h"
#include "platform/spooler.h"
#include "spool/socket_address.h"

namespace orva::spool {

// Opens a queue whose one document goes over TCP to the address: the
// connection is made when the document starts (a job of no bytes contacts
// nothing), each byte goes straight to the printer, and finishing succeeds
// only once the printer has acknowledged every byte, then closes the
// connection. There is no spooler in between: bytes sent before a failure
// may already have printed, so a failed job cannot be called back.
// Resolving and connecting wait at most connectTimeoutSeconds together, each
// send and the last acknowledgement timeoutSeconds, and all of it ends by
// deadline.
platform::PrinterQueuePtr OpenSocketQueue(const SocketAddress& address, long connectTimeoutSeconds,
                                          long timeoutSeconds, platform::JobDeadline deadline);

}  // namespace orva::spool
