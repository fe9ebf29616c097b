// A printer on the network, reached at its raw port, as a printer queue.
#pragma once

#include "platform/spooler.h"
#include "spool/socket_address.h"

namespace orva::spool {

// Opens a queue whose one document goes over TCP to the address: the
// connection is made when the document starts (a job of no bytes contacts
// nothing), each byte goes straight to the printer, and finishing closes the
// connection. There is no spooler in between: bytes sent before a failure
// may already have printed, so a failed job cannot be called back.
// Connecting waits at most connectTimeoutSeconds, each send timeoutSeconds.
platform::PrinterQueuePtr OpenSocketQueue(const SocketAddress& address, long connectTimeoutSeconds,
                                          long timeoutSeconds);

}  // namespace orva::spool
