// The one copy of a result into a buffer that the host passed.
#pragma once

#include <cstddef>

#include "cloud/service_text.h"
#include "command/bytes.h"

namespace orva::sdk {

// The room a host's buffer must offer for a text of L bytes. Each export
// keeps the rule it has always had.
enum class BufferRoom {
    kTextAndNul,           // L + 1: get_template_by_condition, get_command
    kTextNulAndSpareByte,  // L + 2: get_token, get_template_type
};

// Whether a text of length bytes fits into a buffer of size bytes (any int:
// 0 and below hold nothing) under room. Never overflows.
bool Fits(size_t length, int size, BufferRoom room);

// Hands result to the host's buffer of size bytes, whole or not at all:
// without a text, result.status and nothing written; a text that does not
// fit, ORVA_STATUS_MEMORY_NOT_ENOUGH and nothing written; else the text and
// its NUL written and result.status returned, whatever it is.
int CopyOut(const cloud::ServiceText& result, char* buffer, int size, BufferRoom room);

// The same for printer commands, handed over as hexadecimal text (WriteHexText,
// 3n + 1 bytes for n bytes): only when status is a success.
int CopyOutHex(int status, const Bytes& commands, char* buffer, int size);

}  // namespace orva::sdk
