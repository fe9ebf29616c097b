// A printer on a cable (USB, serial, a file) as a printer queue.
#pragma once

#include "platform/device_printer.h"
#include "platform/job_deadline.h"
#include "platform/spooler.h"

namespace orva::spool {

// Opens a queue whose one document goes straight to the device: the device
// is opened when the document starts (a job of no bytes opens nothing),
// each byte is written to it, and finishing succeeds once a serial line has
// sent every byte (a capture file: once it is on disk), then closes it.
// There is no spooler in between: bytes written before a failure may
// already have printed. Each write and the end wait at most timeoutSeconds,
// and all of it ends by deadline.
platform::PrinterQueuePtr OpenDeviceQueue(const platform::DeviceTarget& target, long timeoutSeconds,
                                          platform::JobDeadline deadline);

}  // namespace orva::spool
