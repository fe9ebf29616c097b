// print_to_driver's decoding of hexadecimal command text, on a fake printer
// queue: the bytes sent are exactly the digit pairs of the text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "spool/hex_decode.h"
#include "spool/print_to_driver.h"

namespace {

using orva::platform::PrinterQueue;
using orva::platform::PrinterQueuePtr;

// A queue that keeps what it is sent and refuses nothing.
class RecordingQueue final : public PrinterQueue {
public:
    explicit RecordingQueue(std::vector<uint8_t>& sent) : sent_(sent) {}
    bool StartRawDocument(const std::string&) override { return true; }
    bool Write(const uint8_t* data, size_t size) override {
        sent_.insert(sent_.end(), data, data + size);
        return true;
    }
    bool FinishDocument() override { return true; }

private:
    std::vector<uint8_t>& sent_;
};

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The digits of the text taken two by two, everything else skipped.
std::vector<uint8_t> Pairs(const std::string& text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        const int nibble = Nibble(c);
        if (nibble < 0) continue;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(uint8_t(high * 16 + nibble));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Expect(orva::spool::DecodeHexText(text) == Pairs(text), "DecodeHexText differs from the digit pairs");

    // The export passes a zero-terminated text: everything from the first NUL on is not part of it.
    const std::string terminated = text.substr(0, text.find('\0'));
    std::vector<uint8_t> sent;
    const int status = orva::spool::PrintToDriver(
        [&sent](const std::string&) -> PrinterQueuePtr { return std::make_unique<RecordingQueue>(sent); }, "Q",
        terminated.c_str());
    Expect(status == 0, "a queue that refuses nothing gave a failure");
    Expect(sent == Pairs(terminated), "the bytes sent differ from the digit pairs");
    return 0;
}
