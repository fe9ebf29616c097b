// Raw printing: command bytes as one raw job to a printer queue.
#pragma once

#include "spool/raw_job.h"

namespace orva::spool {

// Decodes the hexadecimal command text and sends the bytes to the named queue
// of the machine's print system as one raw document (SendRawJob).
// 0 when the queue was opened and took every byte (the job was accepted, not
// necessarily printed yet); 0 as well for text without a complete digit pair
// to a queue that exists, which sends no job at all. 4 when the queue does
// not exist or refused the document or any of its bytes, or the print server
// did not answer within ORVA_POS_TIMEOUT at any step; no job of that call is
// left behind then. A name socket://HOST[:PORT] sends the bytes over TCP to
// that printer on the network instead, and a name usb://, serial://,
// file:// or COMn: writes them to that device (SystemQueues). Both texts must be
// zero-terminated, neither null.
int PrintToDriver(const char* printerName, const char* commandHex);

// The same on queues opened by openQueue.
int PrintToDriver(const QueueOpener& openQueue, const char* printerName, const char* commandHex);

// The same with the reason of a failure (SendRawJob's: the queue's name and
// the print system's own text); the reason is empty after a success.
RawJobOutcome SendHexJob(const QueueOpener& openQueue, const char* printerName, const char* commandHex);

}  // namespace orva::spool
