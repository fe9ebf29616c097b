// The list of template types that the service offers.
#pragma once

namespace orva::cloud {

// Fetches the type list with the access token in use, records the raw reply
// as "template_type", and writes its "result" as compact JSON (UTF-8, as the
// service sent it) into buffer. The text of L bytes needs a size of at least
// L + 2. Status: 0; 1 when the reply is not JSON, has no "code", or is a
// success without "result"; 2 when the text does not fit (buffer untouched);
// the reply's "code" when it is neither 200 nor 0 (then the last service status).
int getTemplateType(char* buffer, int size);

}  // namespace orva::cloud
