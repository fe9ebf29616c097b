// The finding of a code page name that the conversion of printer text does
// not know, given by the host or the ORVA_POS_CODEPAGE setting.
#pragma once

#include <string>

#include "render/finding.h"

namespace orva {

// code_page.unknown, an error at location (the option or setting that named
// it): codePage is converted with defaultCodePage instead.
Finding UnknownCodePageFinding(const std::string& codePage, const std::string& location,
                               const std::string& defaultCodePage);

}  // namespace orva
