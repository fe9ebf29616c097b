// The messages of the status codes (enum orva_status of the public header).
#pragma once

namespace orva::sdk {

// The message of a status code. For the service's codes (201, 401, 402, 404,
// 500) it is the service's own message (at most 1023 bytes): taken over from
// the last failed reply when the code is that reply's, else the message taken
// over last, by any thread. The pointer stays valid while the library is
// loaded; for a service code it points to the calling thread's own copy,
// which only that thread's next call for a service code rewrites, and which
// ends with the thread.
const char* ErrorMessage(int code);

}  // namespace orva::sdk
