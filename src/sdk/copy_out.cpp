/*
 * Both copiers settle the status first and the room second, so the buffer is touched only once the
 * whole text and its NUL are known to fit.
 */
#include "sdk/copy_out.h"

#include <cstring>

#include "sdk/hex_text.h"

namespace orva::sdk {

bool Fits(size_t length, int size, BufferRoom room) {
    // A 10-byte text needs size 11 under kTextAndNul and 12 under the other rule. A negative size
    // must fail first: cast to size_t it would look huge.
    const size_t needed = room == BufferRoom::kTextAndNul ? 1 : 2;
    // length + needed <= size, written so that neither side overflows.
    return size > 0 && size_t(size) >= needed && length <= size_t(size) - needed;
}

int CopyOut(const cloud::ServiceText& result, char* buffer, int size, BufferRoom room) {
    if (!result.text) return result.status;
    if (!Fits(result.text->size(), size, room)) return ORVA_STATUS_MEMORY_NOT_ENOUGH;
    std::memcpy(buffer, result.text->c_str(), result.text->size() + 1);
    return result.status;
}

int CopyOutHex(int status, const Bytes& commands, char* buffer, int size) {
    if (status != ORVA_STATUS_SUCCESS) return status;
    if (!WriteHexText(commands.data(), commands.size(), buffer, size)) return ORVA_STATUS_MEMORY_NOT_ENOUGH;
    return ORVA_STATUS_SUCCESS;
}

}  // namespace orva::sdk
