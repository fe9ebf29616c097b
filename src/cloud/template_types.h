// The list of template types that the service offers.
#pragma once

#include "cloud/service_text.h"

namespace orva::cloud {

// Fetches the type list with the access token in use, records the raw reply
// as "template_type", and gives its "result" as compact JSON (UTF-8, as the
// service sent it). Status: 0 with the text; without a text, 1 when the reply
// is not JSON, has no "code", or is a success without "result", and the
// reply's "code" when it is neither 200 nor 0 (then the last service status),
// and 999 for a success whose type file could not be written whole (a full
// disk; the old file stays). Without a working directory the list is given.
ServiceText getTemplateType();

}  // namespace orva::cloud
