// Raw printing: command bytes as one raw job to a printer queue.
#pragma once

namespace orva::spool {

// Decodes the hexadecimal command text and sends it to the named queue.
// 0 when the job was accepted, 4 when the printer could not be used.
int PrintToDriver(const char* printerName, const char* commandHex);

}  // namespace orva::spool
