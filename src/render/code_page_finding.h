// The finding of a code page name that the conversion of printer text does
// not know, given by the host or the ORVA_POS_CODEPAGE setting.
#pragma once

#include <string>

#include "command/printer_profile.h"
#include "render/finding.h"

namespace orva {

// code_page.unknown, an error at location (the option or setting that named
// it): codePage is converted with defaultCodePage instead.
Finding UnknownCodePageFinding(const std::string& codePage, const std::string& location,
                               const std::string& defaultCodePage);

// Whether a rendering of a record of command kind writes its printer text in
// the code page: not a receipt for a printer profile, which takes the
// profile's tables (labels and classic receipts do).
inline bool WritesInCodePage(const std::string& command, const PrinterProfile* printer) {
    return command != "ESC" || IsClassic(printer);
}

}  // namespace orva
