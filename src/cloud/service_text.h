// The outcome of a service operation whose text goes to the host.
#pragma once

#include <optional>
#include <string>

#include "orva_pos_sdk.h"

namespace orva::cloud {

// A status and the text that goes with it. Without a text nothing is handed
// to the host; a text may come with a status other than success (the list
// of a query reply whose last entry lacks its items).
struct ServiceText {
    int status = ORVA_STATUS_SUCCESS;
    std::optional<std::string> text;
};

}  // namespace orva::cloud
