// print_to_driver's work: the raw job, and the run-time log line of a failure.
#pragma once

namespace orva::sdk {

// Sends the hexadecimal command text to the named queue of the machine's
// print system (or to socket://HOST[:PORT], or to a printer on a cable:
// usb://, serial://, file://, COMn:) as one raw job, with the status
// of spool::PrintToDriver. A failure writes one ERROR line to the run-time
// log with its reason: the queue's name and the print system's own text
// ("no printer queue \"Q\" could be opened: The printer or class does not
// exist."). Neither text may be null.
int PrintHexCommands(const char* printerName, const char* commandHex);

}  // namespace orva::sdk
